# The flags that build with the sanitizers named in VALMERA_SANITIZE (e.g. address,undefined or
# thread), for the library's targets, the consumer projects its tests build and a GoogleTest
# built from source: mixing instrumented and plain code gives false reports. Scripts get them
# as one line:   cmake -DVALMERA_SANITIZE=address,undefined -P cmake/Sanitizers.cmake
set(VALMERA_SANITIZE_FLAGS "")
if(VALMERA_SANITIZE)
  set(VALMERA_SANITIZE_FLAGS -fsanitize=${VALMERA_SANITIZE} -fno-sanitize-recover=all
                             -fno-omit-frame-pointer)
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  list(JOIN VALMERA_SANITIZE_FLAGS " " line)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
  return()
endif()

if(VALMERA_SANITIZE)
  add_compile_options(${VALMERA_SANITIZE_FLAGS} -g)
  add_link_options(${VALMERA_SANITIZE_FLAGS})
  # GCC's flow analysis reports uninitialised reads inside instrumented standard-library code
  # (std::regex, std::function) that the plain builds do not see.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
