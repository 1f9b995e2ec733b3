# cmake -DPROGRAM=<headless binary> -DSCRIPT=<script> -DWORK=<dir> -DOUT=<png> -P dump_picture.cmake
# Runs the script in WORK (the program's console output goes to a file
# there) and copies the picture it dumps to OUT.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} ${SCRIPT} WORKING_DIRECTORY ${WORK}
                OUTPUT_FILE ${WORK}/output.txt RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/picture.png)
  message(FATAL_ERROR "${PROGRAM} ${SCRIPT} ended with ${status} and no picture.png")
endif()
file(COPY_FILE ${WORK}/picture.png ${OUT})
