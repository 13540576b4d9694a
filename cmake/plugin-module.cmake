# The pieces of a plug-in module for 32-bit Windows: the import library for
# the host's services and a function that makes a module target the way the
# host and the user's machine expect it.

find_program(BOOKLET_DLLTOOL NAMES ${TOOLCHAIN_PREFIX}-dlltool i686-w64-mingw32-dlltool REQUIRED)

# The host's services come from the host's executable, by ordinal only.
set(HOST_IMPORTS_DEF ${PROJECT_SOURCE_DIR}/src/host/host_imports.def)
set(HOST_IMPORTS_LIB ${CMAKE_BINARY_DIR}/libhost_imports.a)
add_custom_command(
  OUTPUT ${HOST_IMPORTS_LIB}
  COMMAND ${BOOKLET_DLLTOOL} --input-def ${HOST_IMPORTS_DEF} --output-lib ${HOST_IMPORTS_LIB}
  DEPENDS ${HOST_IMPORTS_DEF}
  COMMENT "Making the import library for the host's services"
  VERBATIM)
add_custom_target(host_imports_lib DEPENDS ${HOST_IMPORTS_LIB})
add_library(host_imports STATIC IMPORTED GLOBAL)
set_target_properties(host_imports PROPERTIES IMPORTED_LOCATION ${HOST_IMPORTS_LIB})
add_dependencies(host_imports host_imports_lib)

# Code that ends up in a module: small, and only what is called.
set(PLUGIN_MODULE_COMPILE_OPTIONS -Os -fno-exceptions -fno-rtti -ffunction-sections
  -fdata-sections)

# booklet_add_plugin_module(TARGET OUTPUT_NAME NAME SOURCES ... [LIBRARIES ...])
#
# Makes a plug-in module NAME.fxt: the six entry points exported by name
# through src/plugin.def, the host's services imported by ordinal, the C and
# C++ run-time linked in (nothing to install at the user's but the module),
# unused code dropped and symbols stripped, and no time stamp.
function(booklet_add_plugin_module target)
  cmake_parse_arguments(PARSE_ARGV 1 MODULE "" "OUTPUT_NAME" "SOURCES;LIBRARIES")
  add_library(${target} SHARED ${MODULE_SOURCES} ${PROJECT_SOURCE_DIR}/src/plugin.def)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${MODULE_OUTPUT_NAME}
    PREFIX ""
    SUFFIX ".fxt"
    # Beside FINALE.EXE, where the stand-in host looks for its plug-in.
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    # No import library of the module: nobody links against it.
    IMPORT_PREFIX ""
    IMPORT_SUFFIX ".unused.a")
  target_compile_options(${target} PRIVATE ${PLUGIN_MODULE_COMPILE_OPTIONS})
  target_link_libraries(${target} PRIVATE ${MODULE_LIBRARIES} host_imports booklet_warnings)
  # No link time in the headers: two builds of the same sources give the same
  # file, byte for byte (and so the same checksum).
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -s
    -Wl,--gc-sections -Wl,--no-insert-timestamp)
endfunction()
