# The plug-in's identity: its product name, its version and its module's
# file name, written here and nowhere else.
#
# - The module rule (cmake/plugin-module.cmake) names the module
#   PLUGIN_MODULE_NAME plus the suffix of its build.
# - src/plugin_identity.h.in makes them a header for the code (the menu
#   item) and the resource script (VERSIONINFO, the main dialog's caption).
# - The hosts and the command find the module by its target's file name, and
#   scripts read the build's plugin-identity.sh (see the top CMakeLists.txt).

# The product as its menu item names it; & marks the letter that picks it.
set(PLUGIN_MENU_NAME "Tarvik &Booklet Preparation")
# The version 1.02a: major 1, minor 2 (written with two digits), letter a.
set(PLUGIN_VERSION_MAJOR 1)
set(PLUGIN_VERSION_MINOR 2)
set(PLUGIN_VERSION_LETTER a)
# The module's file name, without the suffix that the build gives it.
set(PLUGIN_MODULE_NAME dovodiraduroz98)

string(REPLACE "&" "" PLUGIN_PRODUCT_NAME "${PLUGIN_MENU_NAME}")
if(PLUGIN_VERSION_MINOR LESS 10)
  set(PLUGIN_VERSION "${PLUGIN_VERSION_MAJOR}.0${PLUGIN_VERSION_MINOR}${PLUGIN_VERSION_LETTER}")
else()
  set(PLUGIN_VERSION "${PLUGIN_VERSION_MAJOR}.${PLUGIN_VERSION_MINOR}${PLUGIN_VERSION_LETTER}")
endif()

# They go as they are into C strings, resource strings and shell words.
foreach(value "${PLUGIN_MENU_NAME}" "${PLUGIN_VERSION}" "${PLUGIN_MODULE_NAME}")
  if(value MATCHES "[\"'\\\\$`]")
    message(FATAL_ERROR "The plug-in's identity cannot hold quotes, \\, $ or `: ${value}")
  endif()
endforeach()
