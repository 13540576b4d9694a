# The second step of compiling a resource script for a native module (see
# booklet_add_native_resources in plugin-module.cmake): wraps the
# preprocessed script SCRIPT into the C++ source SOURCE, a ModuleResources
# object that holds its text.
#
#   cmake -DSCRIPT=FILE.rc.i -DSOURCE=FILE.rc.cpp -P native-resources.cmake

file(READ ${SCRIPT} text)
set(delimiter "booklet_rc")
if(text MATCHES "\\)${delimiter}\"")
  message(FATAL_ERROR "${SCRIPT} holds )${delimiter}\", which ends the text early")
endif()
get_filename_component(name ${SCRIPT} NAME_WE)
file(WRITE ${SOURCE}
  "// Made by the build from the resource script ${name}.rc: the module's\n"
  "// resources, as the native stand-in Win32 layer finds them.\n"
  "#include \"module_resources.h\"\n"
  "\n"
  "namespace {\n"
  "const char kScript[] = R\"${delimiter}(${text})${delimiter}\";\n"
  "const standin::ModuleResources resources(kScript);\n"
  "}  // namespace\n")
