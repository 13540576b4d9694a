# The Debian package of the command, booklet_VERSION_ARCH.deb, made by CPack
# from the native build (scripts/package.sh):
#
#   /usr/bin/booklet, the command itself (the component `command` of
#     install.cmake, as `cmake --install` lays it out), which carries the
#     plug-in's rules and nothing of the stand-ins
#   /usr/share/man/man1/booklet.1.gz, /usr/share/bash-completion/completions/booklet
#   /usr/share/doc/booklet/: copyright and changelog.gz, as Debian asks of
#     every package, and printing-guide.html, the printing guide as one page
#
# The plug-in module, the stand-ins and the developers' program that plays
# user stories against the module (native-host) are not in it: they are for
# the plug-in's developers, who build them from the sources. The version is
# the plug-in's; the dependencies are read from the binary by
# dpkg-shlibdeps.

# Who answers for the package, in its control file and its changelog.
set(BOOKLET_PACKAGE_MAINTAINER
  "The Tarvik Booklet Preparation authors <maintainers@tarvik-booklet.example>"
  CACHE STRING "The Debian package's maintainer: a name and an e-mail address")

# The files that only the package holds, made at configure and build time.
set(debian_folder ${CMAKE_CURRENT_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${debian_folder})
configure_file(debian/changelog.in ${debian_folder}/changelog @ONLY)
add_custom_command(OUTPUT ${debian_folder}/changelog.gz
  COMMAND gzip -9 --no-name --keep --force ${debian_folder}/changelog
  DEPENDS ${debian_folder}/changelog
  COMMENT "Compressing the package's changelog"
  VERBATIM)
add_custom_target(booklet_package_changelog ALL DEPENDS ${debian_folder}/changelog.gz)

# copyright: the repository's LICENSE, the MIT license (which Debian calls
# Expat), in Debian's machine-readable form.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(copyright_holder "")
set(license_text "")
set(in_text OFF)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(copyright_holder "${CMAKE_MATCH_1}")
    set(in_text ON)
  elseif(in_text)
    # Each line of the text indented by a space, an empty one as " .".
    if(line STREQUAL "")
      string(APPEND license_text "\n .")
    else()
      string(APPEND license_text "\n ${line}")
    endif()
  endif()
endforeach()
if(copyright_holder STREQUAL "")
  message(FATAL_ERROR "LICENSE names no copyright holder (a line Copyright (c) ...)")
endif()
string(REGEX REPLACE "^\n \\." "" license_text "${license_text}")
file(CONFIGURE OUTPUT ${debian_folder}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: booklet

Files: *
Copyright: ${copyright_holder}
License: Expat${license_text}
")

install(FILES ${debian_folder}/copyright ${debian_folder}/changelog.gz
  DESTINATION share/doc/booklet COMPONENT debian EXCLUDE_FROM_ALL)
# The printing guide as one page, with the part on the booklet command that
# the Windows release's page leaves out (scripts/guide-page.sh needs
# cmark-gfm, which scripts/setup.sh package installs).
install(CODE "
  set(page \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/doc/booklet/printing-guide.html\")
  message(STATUS \"Installing: \${page}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/doc/booklet\")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/guide-page.sh --with-command \"\${page}\"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"scripts/guide-page.sh --with-command: status \${status}\")
  endif()
  file(CHMOD \"\${page}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
" COMPONENT debian EXCLUDE_FROM_ALL)

# The machine's architecture as Debian names it, in the package's file name.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE BOOKLET_DEB_ARCHITECTURE
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(BOOKLET_DEB_ARCHITECTURE ${BOOKLET_DEB_ARCHITECTURE} CACHE INTERNAL "")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME booklet)
set(CPACK_PACKAGE_VERSION ${PLUGIN_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The components that the package holds.
set(CPACK_INSTALL_CMAKE_PROJECTS
  ${CMAKE_BINARY_DIR} booklet command /
  ${CMAKE_BINARY_DIR} booklet debian /)
set(CPACK_STRIP_FILES ON)
# Every symbol bound when the command starts, as a package's binaries are
# (the libraries' relocations read-only from then on).
target_link_options(booklet PRIVATE -Wl,-z,relro,-z,now)
target_link_options(booklet_backend PRIVATE -Wl,-z,relro,-z,now)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BOOKLET_PACKAGE_MAINTAINER}")
# A booklet queue needs a scheduler, and CUPS's filters, which turn what
# programs print into PDF and apply their page ranges.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-daemon, cups-filters")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The description's first line is its summary; CPack indents the rest as
# the control file wants, and "." stands for an empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"print a score as a folded booklet
booklet works out the order in which to print a score's pages so that the
printed sheets, folded in the middle, read as a booklet in page order, as
the booklet plug-in of the notation program does. For a score that is a
PDF file it makes the booklet itself, as a PDF file ready to print one page
to a side, with the paper, the room at the fold, the creep of thick
booklets and several booklets of a long score as options.
.
booklet queue add PRINTER makes a printer that every program's Print
dialog offers, and that prints whatever it is sent as a booklet on PRINTER.
.
The printing guide, which comes with it, leads every kind of printer to a
booklet that reads in page order.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
