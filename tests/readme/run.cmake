# Runs one README program in an empty temporary folder under $TMPDIR, with VALMERA_ERROR_DIR
# inside it, removes the folder, and compares what the program printed with the lines in
# EXPECTED:   cmake -DPROGRAM=... -DEXPECTED=... -P run.cmake
cmake_minimum_required(VERSION 3.21)

set(temporary "$ENV{TMPDIR}")
if(temporary STREQUAL "")
  set(temporary /tmp)
endif()
while(TRUE)
  string(RANDOM LENGTH 12 suffix)
  set(folder ${temporary}/valmera-readme-${suffix})
  if(NOT EXISTS ${folder})
    break()
  endif()
endwhile()
file(MAKE_DIRECTORY ${folder}/work)
set(ENV{VALMERA_ERROR_DIR} ${folder}/log)
execute_process(COMMAND ${PROGRAM} WORKING_DIRECTORY ${folder}/work RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${folder})

file(READ ${EXPECTED} expected)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${result}):\n${output}${errors}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} printed\n${output}\ninstead of\n${expected}\n${errors}")
endif()
