# Builds consumer.cpp as a makefile would with pkg-config, and runs it:
#   COMPILER COMPILE_FLAGS -std=STANDARD $(pkg-config --cflags) SOURCE -o PROGRAM
#            LINK_FLAGS $(pkg-config --libs)
# The program is told the __cplusplus that -std=STANDARD gives on its own and fails to compile
# when pkg-config's flags changed it.
#   cmake -DPKG_CONFIG=... -DPKG_CONFIG_PATH=... -DCOMPILER=... -DSTANDARD=c++20
#         "-DCOMPILE_FLAGS=..." "-DLINK_FLAGS=..." -DSOURCE=... -DPROGRAM=... -P pkgconfig.cmake
cmake_minimum_required(VERSION 3.21)

# run(VARIABLE COMMAND...): runs the command and puts what it printed into VARIABLE; stops the
# script with the command and its output when it fails.
function(run variable)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}\nfailed (${result}):\n${output}${errors}")
  endif()
  string(STRIP "${output}" output)
  set(${variable} "${output}" PARENT_SCOPE)
endfunction()

set(ENV{PKG_CONFIG_PATH} ${PKG_CONFIG_PATH})
run(cflags ${PKG_CONFIG} --cflags valmera-core)
run(libs ${PKG_CONFIG} --libs valmera-core)
run(libdir ${PKG_CONFIG} --variable=libdir valmera-core)
# pkg-config escapes blanks as a shell would read them.
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")
separate_arguments(libdir UNIX_COMMAND "${libdir}")
separate_arguments(compile_flags UNIX_COMMAND "${COMPILE_FLAGS} -std=${STANDARD}")
separate_arguments(link_flags UNIX_COMMAND "${LINK_FLAGS}")

run(defines ${COMPILER} ${compile_flags} -dM -E -x c++ /dev/null)
if(NOT defines MATCHES "#define __cplusplus ([0-9]+L)")
  message(FATAL_ERROR "${COMPILER} -std=${STANDARD} defines no __cplusplus")
endif()
set(expected ${CMAKE_MATCH_1})

run(output ${COMPILER} ${compile_flags} -DVALMERA_CONSUMER_CPLUSPLUS=${expected} ${cflags}
    ${SOURCE} -o ${PROGRAM} ${link_flags} ${libs})
# A shared library is found where the .pc file says it is.
set(ENV{LD_LIBRARY_PATH} "${libdir}:$ENV{LD_LIBRARY_PATH}")
run(output ${PROGRAM})
string(REGEX MATCH "[^\n]*$" last_line "${output}")
message("${STANDARD}, __cplusplus ${expected}: ${last_line}")
