# The gallery's deep pyramid: a gallery set drawn by quorimax-render as a
# Deep Zoom pyramid while building, viewed in OpenSeadragon (npm, pinned in
# web/package-lock.json) from the site itself. The renderer's folder keeps
# its counts and its own small viewer; the site gets the tiles, their list
# and the .dzi. At 32768 x 24576, draft quality (points as the normal one
# has them, with fewer rounds: 0.28 times its CPU-seconds), it takes some
# 44 CPU-seconds (some 22 s on CI's two cores) and writes 1664 tiles,
# 6.6 MB.
set(PC_DEEP_NAME rabbit)
set(PC_DEEP_WIDTH 32768)
set(PC_DEEP_HEIGHT 24576)
# Level 0 is one pixel, and each level below doubles it up to the finest.
set(PC_DEEP_LEVELS 1)
set(side 1)
while(side LESS PC_DEEP_WIDTH)
  math(EXPR PC_DEEP_LEVELS "${PC_DEEP_LEVELS} + 1")
  math(EXPR side "${side} * 2")
endwhile()
set(PC_DEEP_MAP "z² + c")
set(deep_set ${CMAKE_SOURCE_DIR}/data/gallery/${PC_DEEP_NAME}.JUL)
set(deep_work ${PC_WEB_DIR}/deep)
set(deep_site ${PC_SITE}/deep)
set(PC_OPENSEADRAGON ${CMAKE_SOURCE_DIR}/web/node_modules/openseadragon/build/openseadragon)
if(NOT EXISTS ${PC_OPENSEADRAGON}/openseadragon.min.js)
  message(FATAL_ERROR "The pages need OpenSeadragon: run npm ci in web/ (./run.sh web does)")
endif()

# Drawn afresh into an empty folder, so that no tile of an earlier size is
# left to be listed; then the site's copy replaced whole.
add_custom_command(OUTPUT ${deep_site}/${PC_DEEP_NAME}.dzi
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${deep_work} ${deep_site}/${PC_DEEP_NAME}_files
  COMMAND $<TARGET_FILE:quorimax-render> ${deep_set} --pyramid ${deep_work}
          --size ${PC_DEEP_WIDTH}x${PC_DEEP_HEIGHT} --palette fire --quality draft > ${PC_WEB_DIR}/deep.log 2>&1
  COMMAND ${CMAKE_COMMAND} -E make_directory ${deep_site}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${deep_work}/${PC_DEEP_NAME}_files ${deep_site}/${PC_DEEP_NAME}_files
  COMMAND ${CMAKE_COMMAND} -E copy ${deep_work}/${PC_DEEP_NAME}_tiles.json ${deep_site}/
  COMMAND ${CMAKE_COMMAND} -E copy ${deep_work}/${PC_DEEP_NAME}.dzi ${deep_site}/
  DEPENDS quorimax-render ${deep_set}
  COMMENT "The gallery's deep pyramid of ${PC_DEEP_NAME}, ${PC_DEEP_WIDTH} x ${PC_DEEP_HEIGHT}")
set(deep_files ${deep_site}/${PC_DEEP_NAME}.dzi)
foreach(file openseadragon.min.js LICENSE.txt)
  set(from ${PC_OPENSEADRAGON}/${file})
  if(file STREQUAL LICENSE.txt)
    set(from ${CMAKE_SOURCE_DIR}/web/node_modules/openseadragon/LICENSE.txt)
    set(file openseadragon-license.txt)
  endif()
  add_custom_command(OUTPUT ${deep_site}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${deep_site}/${file}
    DEPENDS ${from})
  list(APPEND deep_files ${deep_site}/${file})
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/index.html ${deep_site}/index.html @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/viewer.js ${deep_site}/viewer.js COPYONLY)
add_custom_target(pc_web_deep DEPENDS ${deep_files})
