# Installing the program, its manual page and its completions. The Debian package (debian/)
# installs through this too, and adds the copyright file and the changelog.
include(GNUInstallDirs)
install(TARGETS sheafwork RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Directories made by the installation are 0755 whatever the umask of the machine that builds
# the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual page carries the version CMake holds, like --version, and the date of the latest
# entry of the changelog (debian/changelog, the one list of changes), as YYYY-MM-DD.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog sheafwork_signed REGEX "^ -- " LIMIT_COUNT 1)
if(NOT sheafwork_signed MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "debian/changelog: no date in its latest entry's closing line: ${sheafwork_signed}")
endif()
set(sheafwork_day ${CMAKE_MATCH_1})
set(sheafwork_year ${CMAKE_MATCH_3})
set(sheafwork_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND sheafwork_months ${CMAKE_MATCH_2} sheafwork_month)
math(EXPR sheafwork_month "${sheafwork_month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" sheafwork_month ${sheafwork_month})
string(REGEX REPLACE "^([0-9])$" "0\\1" sheafwork_day ${sheafwork_day})
set(SHEAFWORK_DATE ${sheafwork_year}-${sheafwork_month}-${sheafwork_day})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog)
set(sheafwork_man_page ${CMAKE_CURRENT_BINARY_DIR}/doc/sheafwork.1)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/doc/sheafwork.1.in ${sheafwork_man_page} @ONLY)

# The manual page is installed gzipped, as Debian wants it; -n leaves out the name and time
# stamp so that the same page always gives the same bytes. Without gzip the page is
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

# The completions, each where its shell looks for a command's own: bash-completion loads a file
# named after the command on its first Tab; zsh finds _sheafwork on its fpath (Debian's zsh has
# vendor-completions there) and fish loads sheafwork.fish from vendor_completions.d.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/completion/sheafwork.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME sheafwork)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/completion/_sheafwork
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/completion/sheafwork.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
