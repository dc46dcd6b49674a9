# Checks the build of the subdirectory consumer:
#   cmake -DBUILD=... [-DREADELF=...] -P subdirectory.cmake
# Its program runs; the shared library it built is libValmeraCore.so.1.0.0 and the program names
# it libValmeraCore.so.1; installing the parent installs the program alone, nothing of the
# library.
cmake_minimum_required(VERSION 3.21)

execute_process(COMMAND ${BUILD}/consumer RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "consumer failed (${result}):\n${output}")
endif()

if(NOT EXISTS ${BUILD}/valmera-core/libValmeraCore.so.1.0.0)
  message(FATAL_ERROR "No libValmeraCore.so.1.0.0 in ${BUILD}/valmera-core")
endif()
if(READELF)
  execute_process(COMMAND ${READELF} -d ${BUILD}/consumer OUTPUT_VARIABLE dynamic
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT dynamic MATCHES "\\[libValmeraCore\\.so\\.1\\]")
    message(FATAL_ERROR "consumer does not name libValmeraCore.so.1:\n${dynamic}")
  endif()
endif()

set(prefix ${BUILD}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
if(NOT installed STREQUAL "bin/consumer")
  message(FATAL_ERROR "Installing the parent installed: ${installed}")
endif()
message("${output}")
