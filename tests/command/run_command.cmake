# Runs one command line for a ctest entry and prints what the entry's pattern
# matches: the command's standard output and standard error, each under its
# own heading, then its exit status.
#
#   cmake -P run_command.cmake -- PROGRAM ARGS...

# The words after "--" are the command line; cmake itself reads none of them.
math(EXPR last "${CMAKE_ARGC} - 1")
set(command "")
set(found OFF)
foreach(i RANGE ${last})
  if(found)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(found ON)
  endif()
endforeach()

execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("stdout:\n${out}stderr:\n${err}status ${status}")
