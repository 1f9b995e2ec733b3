# The Debian package: `cpack` in the build directory (./run.sh package)
# writes dospc_<version>_<arch>.deb of everything `cmake --install` installs,
# under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dospc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "dospc maintainers <maintainers@dospc.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Julia sets, trails and roulette curves: three DOS graphics programs")
# CPack puts the summary first itself: this is the extended description.
set(CPACK_PACKAGE_DESCRIPTION "Three 1990s DOS graphics programs running natively on an emulated PC, each
in a window of its own:
 - quorimax, a Julia-set explorer: quadratic, cubic and quartic maps drawn by
   inverse iteration, nine neighbouring maps at once, mouse and buttons;
 - zolt, which fills the screen with the trails of a two-parameter map of the
   plane;
 - velko3, which draws epitrochoids and hypotrochoids with a speaker tone.
Each also comes as a headless build driven by a script of keys and clicks.")
# dpkg-shlibdeps (dpkg-dev) finds the libraries the programs link: SDL2,
# libpng, zlib and the C and C++ run-time libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
