# The index page's gallery: each set of data/gallery/ drawn by quorimax-render
# while building, and listed by degree; a set's link opens the explorer,
# which has the gallery in its directory, and loads it (page_gallery.js).
file(GLOB PC_GALLERY_SETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/gallery/*.JUL)
set(PC_GALLERY_MAPS_2 "z² + c")
set(PC_GALLERY_MAPS_3 "z³ + kz + c")
set(PC_GALLERY_MAPS_4 "z⁴ + qz² + kz + c")
set(gallery_pictures "")
set(PC_GALLERY_ITEMS_2 "")
set(PC_GALLERY_ITEMS_3 "")
set(PC_GALLERY_ITEMS_4 "")
foreach(set ${PC_GALLERY_SETS})
  get_filename_component(name ${set} NAME_WE)
  set(picture ${PC_SITE}/gallery/${name}.png)
  add_custom_command(OUTPUT ${picture}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PC_SITE}/gallery
    COMMAND $<TARGET_FILE:quorimax-render> ${set} -o ${picture} --size 320x240 --palette fire --force
            > ${PC_WEB_DIR}/gallery-${name}.log 2>&1
    DEPENDS quorimax-render ${set}
    COMMENT "The gallery's picture of ${name}")
  list(APPEND gallery_pictures ${picture})
  file(STRINGS ${set} degree LIMIT_COUNT 1)
  string(STRIP "${degree}" degree)
  if(NOT degree MATCHES "^[234]$")
    message(FATAL_ERROR "${set}: the first line must be the degree, 2, 3 or 4")
  endif()
  string(APPEND PC_GALLERY_ITEMS_${degree}
    "    <li><a href=\"quorimax/?open=${name}.JUL\"><img src=\"gallery/${name}.png\" width=\"160\" height=\"120\" "
    "alt=\"${name}: a Julia set of ${PC_GALLERY_MAPS_${degree}}\">${name}</a></li>\n")
endforeach()
set(PC_GALLERY "")
foreach(degree 2 3 4)
  string(APPEND PC_GALLERY "  <h3>${PC_GALLERY_MAPS_${degree}}</h3>\n  <ul class=\"gallery\">\n"
                           "${PC_GALLERY_ITEMS_${degree}}  </ul>\n")
endforeach()
# The index page's morph: three of the gallery's degree-2 sets, one into the
# next, made by quorimax-render as a short WebM (VP9) small enough for the
# page's first visit: 480 x 270, 3 s, a low constant quality that still
# shows the sets' outlines (some 130 KB).
set(morph_sets ${CMAKE_SOURCE_DIR}/data/gallery/rabbit.JUL ${CMAKE_SOURCE_DIR}/data/gallery/dendrite.JUL
               ${CMAKE_SOURCE_DIR}/data/gallery/galaxies.JUL)
set(morph ${PC_SITE}/gallery/morph.webm)
add_custom_command(OUTPUT ${morph}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PC_SITE}/gallery
  COMMAND $<TARGET_FILE:quorimax-render> ${CMAKE_SOURCE_DIR}/data/gallery/rabbit.JUL
          --to ${CMAKE_SOURCE_DIR}/data/gallery/dendrite.JUL --to ${CMAKE_SOURCE_DIR}/data/gallery/galaxies.JUL
          --frames 90 --fps 30 --size 480x270 --palette fire --crf 58 -o ${morph} --force
          > ${PC_WEB_DIR}/gallery-morph.log 2>&1
  DEPENDS quorimax-render ${morph_sets}
  COMMENT "The index page's morph of three gallery sets")
list(APPEND gallery_pictures ${morph})
add_custom_target(pc_web_gallery DEPENDS ${gallery_pictures})
