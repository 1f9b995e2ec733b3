# What makes the window programs desktop software once installed: the
# programs and their headless builds, desktop entries, AppStream metainfo,
# icons cut from each program's own screen, manual pages and the package's
# documents. The data files are installed by add_dos_program.

# The part of each program's screen its icon shows: quorimax's nine panels
# without the button strip, the middle of the others' pictures.
set(PC_ICON_CROP_quorimax 540x480+100+0)
set(PC_ICON_CROP_zolt 480x480+80+0)
set(PC_ICON_CROP_velko3 400x400+120+40)
set(PC_ICON_SIZES 48 128 256)

find_program(PC_IMAGEMAGICK_CONVERT NAMES convert-im6.q16 convert)
find_program(PC_GZIP gzip REQUIRED)

set(PC_DESKTOP_BUILD_DIR ${CMAKE_BINARY_DIR}/desktop)
set(PC_DESKTOP_OUTPUTS)

# Manual pages are compressed as Debian's policy asks (gzip -9n: no name or
# time stamp inside, so the same page gives the same file).
function(pc_manual_page source name)
  set(page ${PC_DESKTOP_BUILD_DIR}/man/${name}.6)
  configure_file(${source} ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${PC_GZIP} -9nfk ${page}
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${name}(6)")
  set(PC_DESKTOP_OUTPUTS ${PC_DESKTOP_OUTPUTS} ${page}.gz PARENT_SCOPE)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endfunction()

if(TARGET quorimax-render)
  pc_manual_page(${CMAKE_SOURCE_DIR}/data/man/quorimax-render.6 quorimax-render)
endif()

foreach(program ${PC_INSTALLED_PROGRAMS})
  if(NOT TARGET ${program}-headless)
    continue()
  endif()
  set(id ${PC_APP_ID_PREFIX}.${program})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  install(TARGETS ${program}-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  pc_manual_page(${CMAKE_SOURCE_DIR}/data/man/${program}.6 ${program})
  # The headless build is described in the program's own page.
  file(CREATE_LINK ${program}.6.gz ${PC_DESKTOP_BUILD_DIR}/man/${program}-headless.6.gz SYMBOLIC)
  install(FILES ${PC_DESKTOP_BUILD_DIR}/man/${program}-headless.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

  if(PC_IMAGEMAGICK_CONVERT)
    set(workdir ${PC_DESKTOP_BUILD_DIR}/icons/${program})
    set(script ${CMAKE_SOURCE_DIR}/data/screens/${program}.script)
    set(icons)
    foreach(size ${PC_ICON_SIZES})
      list(APPEND icons ${workdir}/${size}/${id}.png)
      install(FILES ${workdir}/${size}/${id}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_command(OUTPUT ${icons}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${workdir}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}-headless> -DSCRIPT=${script}
              -DWORKDIR=${workdir} -DCONVERT=${PC_IMAGEMAGICK_CONVERT} -DCROP=${PC_ICON_CROP_${program}}
              -DICON=${id} "-DSIZES=${PC_ICON_SIZES}" -P ${CMAKE_SOURCE_DIR}/cmake/screen_picture.cmake
      DEPENDS ${program}-headless ${script} ${CMAKE_SOURCE_DIR}/cmake/screen_picture.cmake
      COMMENT "Making the icons of ${program} from its screen"
      VERBATIM)
    list(APPEND PC_DESKTOP_OUTPUTS ${icons})
  else()
    message(WARNING "ImageMagick's convert is missing: the programs get no icons (install imagemagick)")
  endif()
endforeach()

# A program with XScreenSaver settings (data/screensaver/NAME.xml: zolt and
# velko3) is a screensaver too: XScreenSaver finds its hacks in its own
# folder of programs (a link to the program here) and what its settings list
# shows of them in its config folder.
set(PC_SCREENSAVERS)
foreach(program ${PC_INSTALLED_PROGRAMS})
  if(EXISTS ${CMAKE_SOURCE_DIR}/data/screensaver/${program}.xml)
    list(APPEND PC_SCREENSAVERS ${program})
  endif()
endforeach()
set(PC_SCREENSAVER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
file(RELATIVE_PATH pc_bin_from_savers ${CMAKE_INSTALL_PREFIX}/${PC_SCREENSAVER_DIR} ${CMAKE_INSTALL_FULL_BINDIR})
file(MAKE_DIRECTORY ${PC_DESKTOP_BUILD_DIR}/screensaver)
foreach(program ${PC_SCREENSAVERS})
  if(NOT TARGET ${program})
    continue()
  endif()
  file(CREATE_LINK ${pc_bin_from_savers}/${program} ${PC_DESKTOP_BUILD_DIR}/screensaver/${program} SYMBOLIC)
  install(FILES ${PC_DESKTOP_BUILD_DIR}/screensaver/${program} DESTINATION ${PC_SCREENSAVER_DIR})
  install(FILES ${CMAKE_SOURCE_DIR}/data/screensaver/${program}.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
endforeach()
# XScreenSaver's settings list shows a hack only once ~/.xscreensaver's
# programs name it: one command adds them there, keeping the rest.
list(JOIN PC_SCREENSAVERS " " PC_SCREENSAVER_WORDS)
configure_file(${CMAKE_SOURCE_DIR}/data/screensaver/add-to-xscreensaver.in
               ${PC_DESKTOP_BUILD_DIR}/screensaver/add-to-xscreensaver @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(PROGRAMS ${PC_DESKTOP_BUILD_DIR}/screensaver/add-to-xscreensaver DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/dospc)

# The version is written in three places besides project(): they must agree.
file(STRINGS ${CMAKE_SOURCE_DIR}/data/changelog pc_changelog_top LIMIT_COUNT 1)
if(NOT pc_changelog_top MATCHES "^dospc \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog does not start with version ${PROJECT_VERSION}: ${pc_changelog_top}")
endif()
foreach(program ${PC_INSTALLED_PROGRAMS})
  file(READ ${CMAKE_SOURCE_DIR}/data/desktop/${PC_APP_ID_PREFIX}.${program}.metainfo.xml pc_metainfo)
  if(NOT pc_metainfo MATCHES "<release version=\"${PROJECT_VERSION}\"")
    message(FATAL_ERROR "the metainfo of ${program} has no release ${PROJECT_VERSION}")
  endif()
endforeach()

# The package's documents: where it comes from, what changed, the window and
# the headless script language.
configure_file(${CMAKE_SOURCE_DIR}/data/copyright ${PC_DESKTOP_BUILD_DIR}/doc/copyright COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/changelog ${PC_DESKTOP_BUILD_DIR}/doc/changelog COPYONLY)
add_custom_command(OUTPUT ${PC_DESKTOP_BUILD_DIR}/doc/changelog.gz
  COMMAND ${PC_GZIP} -9nfk ${PC_DESKTOP_BUILD_DIR}/doc/changelog
  DEPENDS ${PC_DESKTOP_BUILD_DIR}/doc/changelog)
list(APPEND PC_DESKTOP_OUTPUTS ${PC_DESKTOP_BUILD_DIR}/doc/changelog.gz)
install(FILES ${PC_DESKTOP_BUILD_DIR}/doc/copyright ${PC_DESKTOP_BUILD_DIR}/doc/changelog.gz
              ${CMAKE_SOURCE_DIR}/docs/desktop.md ${CMAKE_SOURCE_DIR}/docs/headless.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(pc_desktop_files ALL DEPENDS ${PC_DESKTOP_OUTPUTS})
