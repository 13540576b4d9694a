# `cmake --install build/native [--prefix DIR]` (DIR defaults to /usr/local):
# the booklet command in DIR/bin, its manual page and its shell completion
# where man and bash look for them below DIR. The component `command` is
# everything a user of the command needs, which the Debian package holds
# (package.cmake).
install(TARGETS booklet RUNTIME DESTINATION bin COMPONENT command)

# The CUPS backend behind every booklet queue, in CUPS's backend folder
# (lib/cups/backend below /usr, where the package puts it; below another
# prefix, link it into CUPS's own). Everyone may run it: CUPS then runs it as
# its unprivileged user, as it runs a backend whose mode is not 0700, never
# as root.
install(TARGETS booklet_backend RUNTIME DESTINATION lib/cups/backend
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE COMPONENT command)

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
