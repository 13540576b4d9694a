# Installs the native build into BUILD/install-check, as a user installs it
# with `cmake --install`, and runs the installed bin/booklet: it carries the
# plug-in's rules itself, and needs nothing beside it.
#
#   cmake -DBUILD=DIR -P install_check.cmake

set(prefix ${BUILD}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${prefix}: status ${status}")
endif()
execute_process(COMMAND ${prefix}/bin/booklet order --pages 10 --blank 10 --pass first
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "10,1,10,3,8,5\n")
  message(FATAL_ERROR "${prefix}/bin/booklet order: status ${status}\n${out}${err}")
endif()
# Nothing but the command, the booklet queues' backend, the manual page and
# the completion.
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)
set(expected bin/booklet lib/cups/backend/booklet share/bash-completion/completions/booklet
  share/man/man1/booklet.1.gz)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "cmake --install put ${installed}, not ${expected}")
endif()
message("${prefix}/bin/booklet order: ${out}")
