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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sheafwork)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "sheafwork maintainers")
set(CPACK_PACKAGE_CONTACT "sheafwork maintainers <maintainers@users.noreply.c-seed-830b6e8d.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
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
