# `cmake --install build/native [--prefix DIR]` (DIR defaults to /usr/local):
# the booklet command, the plug-in module that `booklet run` loads and the
# stand-in libraries that both use go together into DIR/libexec/booklet/,
# each finding the others beside itself; DIR/bin/booklet is a link to the
# command, so that DIR/bin on the PATH is all a user needs. The manual page
# and the shell completion go where man and bash look for them below DIR.
#
# Two components: `command`, everything a user of the command needs, which
# the Debian package holds (package.cmake), and `module`, the plug-in module,
# which only `booklet run` needs and which only a build from the sources has.
set(BOOKLET_INSTALL_DIR libexec/booklet)
set_target_properties(booklet plugin_module standin_win32 standin_host PROPERTIES
  INSTALL_RPATH "$ORIGIN")
install(TARGETS booklet standin_win32 standin_host
  RUNTIME DESTINATION ${BOOKLET_INSTALL_DIR} COMPONENT command
  LIBRARY DESTINATION ${BOOKLET_INSTALL_DIR} COMPONENT command)
install(TARGETS plugin_module
  LIBRARY DESTINATION ${BOOKLET_INSTALL_DIR} COMPONENT module)
install(CODE [[
  set(link "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/booklet")
  message(STATUS "Installing: ${link} -> ../libexec/booklet/booklet")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(CREATE_LINK ../libexec/booklet/booklet "${link}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
]] COMPONENT command)

# The manual page, booklet(1), with the version filled in and compressed as
# man keeps its pages; the plain page stays beside it for the tests.
set(BOOKLET_MANUAL ${CMAKE_CURRENT_BINARY_DIR}/booklet.1 CACHE INTERNAL "booklet(1) as the build makes it")
configure_file(booklet.1.in ${BOOKLET_MANUAL} @ONLY)
add_custom_command(OUTPUT ${BOOKLET_MANUAL}.gz
  COMMAND gzip -9 --no-name --keep --force ${BOOKLET_MANUAL}
  DEPENDS ${BOOKLET_MANUAL}
  COMMENT "Compressing the manual page booklet(1)"
  VERBATIM)
add_custom_target(booklet_manual ALL DEPENDS ${BOOKLET_MANUAL}.gz)
install(FILES ${BOOKLET_MANUAL}.gz DESTINATION share/man/man1 COMPONENT command)

# The completion of the command's words in bash, where bash-completion looks
# for a command's own file: by the command's name.
install(FILES booklet.bash DESTINATION share/bash-completion/completions RENAME booklet
  COMPONENT command)
