# The site as an app that installs and runs offline: a manifest with the
# desktop's icons (cut from the programs' own screens), the script every
# page loads first, and a service worker that keeps every file of the build.
set(PC_OFFLINE_DIR ${CMAKE_CURRENT_LIST_DIR})
configure_file(${PC_OFFLINE_DIR}/site.js ${PC_SITE}/site.js COPYONLY)
# A shortcut a program (cmake/programs.txt).
set(PC_WEB_SHORTCUTS)
foreach(program ${PC_PROGRAMS})
  if(PC_WEB_SHORTCUTS)
    string(APPEND PC_WEB_SHORTCUTS ",\n")
  endif()
  string(APPEND PC_WEB_SHORTCUTS "    { \"name\": \"${program}\", \"url\": \"${program}/\", \"icons\": "
         "[{ \"src\": \"icons/${program}.png\", \"sizes\": \"256x256\", \"type\": \"image/png\" }] }")
endforeach()
configure_file(${PC_OFFLINE_DIR}/manifest.webmanifest ${PC_SITE}/manifest.webmanifest @ONLY)

find_program(PC_IMAGEMAGICK_CONVERT NAMES convert-im6.q16 convert)
if(PC_IMAGEMAGICK_CONVERT)
  set(icons "")
  foreach(program ${PC_PROGRAMS})
    # The desktop build's 256 px icon (cmake/desktop.cmake).
    set(icon ${CMAKE_BINARY_DIR}/desktop/icons/${program}/256/${PC_APP_ID_PREFIX}.${program}.png)
    add_custom_command(OUTPUT ${PC_SITE}/icons/${program}.png
      COMMAND ${CMAKE_COMMAND} -E copy ${icon} ${PC_SITE}/icons/${program}.png
      DEPENDS ${icon})
    list(APPEND icons ${PC_SITE}/icons/${program}.png)
  endforeach()
  add_custom_target(pc_web_icons DEPENDS ${icons})
  add_dependencies(pc_web_icons pc_desktop_files)
  add_dependencies(web pc_web_icons)
endif()

# Last, once every other file of the site is there: the worker's list, then
# every file's compressed copies (brotli where Debian's brotli is installed).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(PC_BROTLI brotli)
if(NOT PC_BROTLI)
  set(PC_BROTLI "")
endif()
add_custom_command(TARGET web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSITE=${PC_SITE} -DTEMPLATE=${PC_OFFLINE_DIR}/sw.js.in
          -P ${PC_OFFLINE_DIR}/make_service_worker.cmake
  COMMAND ${Python3_EXECUTABLE} ${PC_OFFLINE_DIR}/precompress.py ${PC_SITE} --brotli=${PC_BROTLI})
