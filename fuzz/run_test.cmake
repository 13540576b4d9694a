# The test of fuzz/run.sh (fuzz/run_test.sh), for every native build: it
# builds no fuzzer, so it needs neither clang nor the preset fuzz. It is given
# the build targets of the preset fuzz, which run.sh must build when no
# target is named.
set(PRESETS_FILE ${PROJECT_SOURCE_DIR}/CMakePresets.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PRESETS_FILE})
file(READ ${PRESETS_FILE} presets)
string(JSON preset_count LENGTH "${presets}" buildPresets)
math(EXPR last_preset "${preset_count} - 1")
set(FUZZ_PRESET_TARGETS)
foreach(i RANGE ${last_preset})
  string(JSON preset_name GET "${presets}" buildPresets ${i} name)
  if(preset_name STREQUAL "fuzz")
    string(JSON target_count LENGTH "${presets}" buildPresets ${i} targets)
    math(EXPR last_target "${target_count} - 1")
    foreach(j RANGE ${last_target})
      string(JSON target GET "${presets}" buildPresets ${i} targets ${j})
      list(APPEND FUZZ_PRESET_TARGETS ${target})
    endforeach()
  endif()
endforeach()
if(NOT FUZZ_PRESET_TARGETS)
  message(FATAL_ERROR "${PRESETS_FILE}: the build preset fuzz names no targets")
endif()
add_test(NAME fuzz_run_script COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_test.sh
  ${CMAKE_CURRENT_BINARY_DIR} ${FUZZ_PRESET_TARGETS})
