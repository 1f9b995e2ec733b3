# Where an installation puts things (GNUInstallDirs: bin, share, ...), and
# the names the desktop knows the programs by.
include(GNUInstallDirs)

# The programs that are installed and packaged (cmake/programs.txt); the
# others built here (the demo, the probes of the tests) stay in the build tree.
set(PC_INSTALLED_PROGRAMS ${PC_PROGRAMS})

# One data folder for the help texts and zolt.prm of all three programs.
set(PC_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/dospc)
set(PC_INSTALL_FULL_DATADIR ${CMAKE_INSTALL_FULL_DATADIR}/dospc)
# The programs look for it from their own directory, so it goes with them
# when the prefix moves.
file(RELATIVE_PATH PC_DATA_DIR_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${PC_INSTALL_FULL_DATADIR})

# Reverse-DNS prefix of the desktop entries, icons and metainfo.
set(PC_APP_ID_PREFIX org.dospc)
