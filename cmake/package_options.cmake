# Read by cpack itself, once per generator, so the choice below follows the machine that makes
# the package rather than the one that configured the build.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(SHEAFWORK_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT SHEAFWORK_DPKG_SHLIBDEPS)
    # What dpkg-shlibdeps finds for this program on Debian 12.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libncursesw6 (>= 6), libstdc++6 (>= 11), libtinfo6 (>= 6)")
  endif()
endif()
