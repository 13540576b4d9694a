# Instruments every target of ours with the sanitizers named in
# BOOKLET_SANITIZE (clang only), for the presets asan and fuzz.
#
# The plug-in module is a shared object that native-host and the unit tests
# load and unload as the host loads its plug-ins, and it is linked with
# -z defs. So the sanitizer runtime is the shared one (-shared-libsan): the
# executables, the stand-in libraries and the module all resolve it from the
# one library, which outlives every reload of the module. The executables
# find it next to the compiler through their run path.
#
# The fuzzers link libFuzzer, which wants the runtime linked in whole; the
# fuzzing build makes no plug-in module, and the stand-in libraries take the
# runtime from the fuzzer that loads them.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "BOOKLET_SANITIZE needs clang++ (the presets asan and fuzz pick it)")
endif()

add_compile_options(-fsanitize=${BOOKLET_SANITIZE} -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=${BOOKLET_SANITIZE})
if(BOOKLET_FUZZ)
  return()
endif()
add_link_options(-shared-libsan)

execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so
  OUTPUT_VARIABLE BOOKLET_SANITIZER_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT IS_ABSOLUTE "${BOOKLET_SANITIZER_RUNTIME}" OR NOT EXISTS "${BOOKLET_SANITIZER_RUNTIME}")
  message(FATAL_ERROR "The shared sanitizer runtime of ${CMAKE_CXX_COMPILER} is missing "
                      "(Debian: libclang-rt-14-dev)")
endif()
get_filename_component(BOOKLET_SANITIZER_RUNTIME_DIR ${BOOKLET_SANITIZER_RUNTIME} DIRECTORY)
add_link_options(-Wl,-rpath,${BOOKLET_SANITIZER_RUNTIME_DIR})
