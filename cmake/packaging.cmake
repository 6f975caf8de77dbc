# Installing the program, and the Debian package made from that installation.
include(GNUInstallDirs)
install(TARGETS sheafwork RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Directories made by the installation are 0755 whatever the umask of the machine that builds
# the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual page carries the version CMake holds, like --version.
set(sheafwork_man_page ${CMAKE_CURRENT_BINARY_DIR}/doc/sheafwork.1)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/doc/sheafwork.1.in ${sheafwork_man_page} @ONLY)

# Debian wants manual pages gzipped and CPack does not compress them; -n leaves out the name
# and time stamp so that the same page always gives the same bytes. Without gzip the page is
# installed as it is, which man reads just as well.
find_program(SHEAFWORK_GZIP gzip)
if(SHEAFWORK_GZIP)
  add_custom_command(
    OUTPUT ${sheafwork_man_page}.gz
    COMMAND ${SHEAFWORK_GZIP} -9nkf ${sheafwork_man_page}
    DEPENDS ${sheafwork_man_page}
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(sheafwork_man_page ALL DEPENDS ${sheafwork_man_page}.gz)
  install(FILES ${sheafwork_man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${sheafwork_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The bash completion, where bash-completion looks for a command's own: in a file named after
# the command, loaded on its first Tab.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/completion/sheafwork.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME sheafwork)

# The package's documentation directory: the licence in Debian's machine-readable copyright
# format, made from LICENSE so that there is one text of it, and the changelog, gzipped as
# Debian wants it (without gzip, as it is).
set(sheafwork_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME})
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE sheafwork_licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" sheafwork_holder "${sheafwork_licence}")
set(sheafwork_holder "${CMAKE_MATCH_1}")
string(FIND "${sheafwork_licence}" "Permission is hereby granted" sheafwork_licence_start)
string(SUBSTRING "${sheafwork_licence}" ${sheafwork_licence_start} -1 sheafwork_licence)
string(STRIP "${sheafwork_licence}" sheafwork_licence)
# In the copyright format a licence's text follows its name with each line indented by one
# blank, and an empty line is written as " .".
string(REPLACE "\n\n" "\n.\n" sheafwork_licence "${sheafwork_licence}")
string(REPLACE "\n" "\n " sheafwork_licence "${sheafwork_licence}")
set(sheafwork_copyright ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright)
file(WRITE ${sheafwork_copyright}
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${PROJECT_NAME}\n"
     "Source: ${PROJECT_HOMEPAGE_URL}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${sheafwork_holder}\n"
     "License: Expat\n"
     " ${sheafwork_licence}\n")
install(FILES ${sheafwork_copyright} DESTINATION ${sheafwork_doc_dir})

set(sheafwork_changelog ${CMAKE_CURRENT_SOURCE_DIR}/doc/changelog)
if(SHEAFWORK_GZIP)
  add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
    COMMAND ${SHEAFWORK_GZIP} -9nc ${sheafwork_changelog} > ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
    DEPENDS ${sheafwork_changelog}
    COMMENT "Compressing the changelog")
  add_custom_target(sheafwork_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz DESTINATION ${sheafwork_doc_dir})
else()
  install(FILES ${sheafwork_changelog} DESTINATION ${sheafwork_doc_dir})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sheafwork)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "sheafwork maintainers")
set(CPACK_PACKAGE_CONTACT "sheafwork maintainers <maintainers@users.noreply.c-seed-830b6e8d.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION
    "sheafwork copies a plain text file line by line into the page files PAGE1.TXT,
PAGE2.TXT, ... in the current directory, with a note at the foot of each page
naming the next one and at the head naming the previous one. It runs on an
80x25 colour text screen in the terminal and asks for the lines per page and
the longest line to accept.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links (ncursesw, tinfo, the C and C++ run-times) are found by
# dpkg-shlibdeps from dpkg-dev; where cpack runs without it, the package options file declares
# them by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_options.cmake)

include(CPack)
