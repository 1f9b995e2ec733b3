# cmake -DPROGRAM=<program>-headless -DSCRIPT=<file> -DWORKDIR=<dir>
#       [-DCONVERT=<ImageMagick convert> -DCROP=<WxH+X+Y> -DICON=<name> -DSIZES=<n;n...>]
#       -P screen_picture.cmake
#
# Runs a program's headless build on a script that dumps screen.png into
# WORKDIR, then cuts square icons of each size from it:
# WORKDIR/<size>/<ICON>.png, the crop scaled to fit and centred on a
# transparent square.
execute_process(COMMAND ${PROGRAM} ${SCRIPT} WORKING_DIRECTORY ${WORKDIR}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORKDIR}/screen.png)
  message(FATAL_ERROR "${PROGRAM} ${SCRIPT} did not dump screen.png (status ${status})")
endif()
foreach(size ${SIZES})
  file(MAKE_DIRECTORY ${WORKDIR}/${size})
  execute_process(
    COMMAND ${CONVERT} ${WORKDIR}/screen.png -crop ${CROP} +repage
            -resize ${size}x${size} -background none -gravity center -extent ${size}x${size}
            -strip PNG32:${WORKDIR}/${size}/${ICON}.png
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not make the ${size} px icon ${ICON}")
  endif()
endforeach()
