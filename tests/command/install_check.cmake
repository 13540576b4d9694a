# Installs the native build into BUILD/install-check, as a user installs it
# with `cmake --install`, and plays a scenario through the installed
# bin/booklet link: the command must find its module and libraries there.
#
#   cmake -DBUILD=DIR -DSCENARIO=FILE -P install_check.cmake

set(prefix ${BUILD}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${prefix}: status ${status}")
endif()
# Without BOOKLET_MODULE, the command looks beside its own file only.
unset(ENV{BOOKLET_MODULE})
execute_process(COMMAND ${prefix}/bin/booklet run ${SCENARIO}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${prefix}/bin/booklet run ${SCENARIO}: status ${status}\n${out}${err}")
endif()
message("${out}")
