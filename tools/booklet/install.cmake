# `cmake --install build/native [--prefix DIR]` (DIR defaults to /usr/local):
# the booklet command, the plug-in module that `booklet run` loads and the
# stand-in libraries that both use go together into DIR/libexec/booklet/,
# each finding the others beside itself; DIR/bin/booklet is a link to the
# command, so that DIR/bin on the PATH is all a user needs.
set(BOOKLET_INSTALL_DIR libexec/booklet)
set_target_properties(booklet plugin_module standin_win32 standin_host PROPERTIES
  INSTALL_RPATH "$ORIGIN")
install(TARGETS booklet plugin_module standin_win32 standin_host
  RUNTIME DESTINATION ${BOOKLET_INSTALL_DIR}
  LIBRARY DESTINATION ${BOOKLET_INSTALL_DIR})
install(CODE [[
  set(link "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/booklet")
  message(STATUS "Installing: ${link} -> ../libexec/booklet/booklet")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(CREATE_LINK ../libexec/booklet/booklet "${link}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
]])
