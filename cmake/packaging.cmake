# Installing the program, and the Debian package made from that installation.
include(GNUInstallDirs)
install(TARGETS sheafwork RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
