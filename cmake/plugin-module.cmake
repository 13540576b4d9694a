# How a plug-in module is made, in both builds: booklet_add_plugin_module()
# makes the Windows module NAME.fxt or the native module NAME.so from the
# same objects and resource script.
#
# The Windows module exports the six entry points by name through
# src/plugin.def, imports the host's services by ordinal, carries the C and
# C++ run-time (nothing to install at the user's but the module), has unused
# code dropped and symbols stripped, and no time stamp. The native module
# exports the six entry points through src/plugin.map, and carries its
# resource script as the native stand-in Win32 layer reads resources (see
# booklet_add_native_resources below).

if(WIN32)
  set(PLUGIN_MODULE_SUFFIX ".fxt")
  enable_language(RC)
  # The headers that a resource script includes (the plug-in's identity, say)
  # rebuild it when they change: windres hands these to its preprocessor.
  set(CMAKE_DEPFILE_FLAGS_RC
    "--preprocessor-arg=-MD --preprocessor-arg=-MF<DEP_FILE> --preprocessor-arg=-MT<OBJECT>")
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
else()
  set(PLUGIN_MODULE_SUFFIX ".so")
  # Unique symbols would pin the module in memory after it is unloaded.
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag(-fno-gnu-unique HAVE_NO_GNU_UNIQUE)
  if(HAVE_NO_GNU_UNIQUE)
    set(PLUGIN_MODULE_COMPILE_OPTIONS -fno-gnu-unique)
  endif()
endif()

# booklet_add_native_resources(TARGET SCRIPT...)
#
# Natively, the resource scripts of module TARGET become the object library
# TARGET_resources, the way the native stand-in Win32 layer finds resources
# (standin/win32/module_resources.h): each script is run through the C
# preprocessor with TARGET's include folders, as a resource compiler does,
# and compiled in as the text of a ModuleResources object, which hands it to
# the layer while the module that holds it is loaded.
function(booklet_add_native_resources target)
  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  file(MAKE_DIRECTORY ${folder})
  set(sources)
  foreach(script ${ARGN})
    get_filename_component(script ${script} ABSOLUTE)
    get_filename_component(name ${script} NAME)
    set(source ${folder}/${name}.cpp)
    add_custom_command(
      OUTPUT ${source}
      COMMAND ${CMAKE_CXX_COMPILER} -E -P -x c "-I$<JOIN:${includes},;-I>" -MD -MF ${name}.d
        -MT ${source} -o ${name}.i ${script}
      COMMAND ${CMAKE_COMMAND} -DSCRIPT=${folder}/${name}.i -DSOURCE=${source}
        -P ${PROJECT_SOURCE_DIR}/cmake/native-resources.cmake
      DEPENDS ${script} ${PROJECT_SOURCE_DIR}/cmake/native-resources.cmake
      DEPFILE ${folder}/${name}.d
      WORKING_DIRECTORY ${folder}
      COMMENT "Compiling the resource script ${name} of ${target}"
      COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND sources ${source})
  endforeach()
  add_library(${target}_resources OBJECT ${sources})
  target_include_directories(${target}_resources PRIVATE ${includes})
  set_target_properties(${target}_resources PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# booklet_add_plugin_module(TARGET OUTPUT_NAME NAME [OBJECTS OBJECT_LIBRARY]
#                           [SOURCES ...] [LIBRARIES ...])
#
# Makes the plug-in module NAME.fxt (Windows) or NAME.so (native) from the
# objects of OBJECT_LIBRARY, which are compiled as module code, and SOURCES;
# a .rc among them is the module's resource script (natively, the object
# library TARGET_resources). LIBRARIES are what the module runs on: the
# Win32 layer and the host's services of the build.
function(booklet_add_plugin_module target)
  cmake_parse_arguments(PARSE_ARGV 1 MODULE "" "OUTPUT_NAME;OBJECTS" "SOURCES;LIBRARIES")
  set(sources ${MODULE_SOURCES})
  if(MODULE_OBJECTS)
    set(sources $<TARGET_OBJECTS:${MODULE_OBJECTS}> ${MODULE_SOURCES})
    target_compile_options(${MODULE_OBJECTS} PRIVATE ${PLUGIN_MODULE_COMPILE_OPTIONS})
  endif()
  if(WIN32)
    add_library(${target} SHARED ${sources} ${PROJECT_SOURCE_DIR}/src/plugin.def)
    set_target_properties(${target} PROPERTIES
      # Beside FINALE.EXE, where the stand-in host looks for its plug-in.
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
      # No import library of the module: nobody links against it.
      IMPORT_PREFIX ""
      IMPORT_SUFFIX ".unused.a")
    # No link time in the headers: two builds of the same sources give the
    # same file, byte for byte (and so the same checksum).
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -s
      -Wl,--gc-sections -Wl,--no-insert-timestamp)
  else()
    # Loaded and unloaded by native-host as the host loads the Windows
    # module: a reload starts from an all-zero record.
    list(FILTER sources EXCLUDE REGEX "\\.rc$")
    set(scripts ${MODULE_SOURCES})
    list(FILTER scripts INCLUDE REGEX "\\.rc$")
    add_library(${target} MODULE ${sources})
    if(scripts)
      booklet_add_native_resources(${target} ${scripts})
      target_link_libraries(${target} PRIVATE ${target}_resources)
    endif()
    set(map ${PROJECT_SOURCE_DIR}/src/plugin.map)
    target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,-z,defs)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${MODULE_OUTPUT_NAME}
    PREFIX ""
    SUFFIX ${PLUGIN_MODULE_SUFFIX})
  target_compile_options(${target} PRIVATE ${PLUGIN_MODULE_COMPILE_OPTIONS})
  target_link_libraries(${target} PRIVATE ${MODULE_LIBRARIES} booklet_warnings)
  if(MODULE_OBJECTS)
    # The resource script includes the objects' headers.
    target_include_directories(${target} PRIVATE
      $<TARGET_PROPERTY:${MODULE_OBJECTS},INTERFACE_INCLUDE_DIRECTORIES>)
  endif()
endfunction()
