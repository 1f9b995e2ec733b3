# add_dos_program(NAME <name> SOURCES <files...> [DATA <files...>] [BROWSER_DATA <files...>]
#                 [NO_FILES])
#
# Builds a program for the emulated PC in three pieces:
#   <name>_core      a static library of the program's own sources, which
#                    define program_info and program_main(); it sees only the
#                    machine API, and unit tests link it
#   <name>           the program in an SDL2 window (when SDL2 is found)
#   <name>-headless  the program on the headless host: <name>-headless SCRIPT
#   <name>-web       instead of both, in a browser build: the program's page
# DATA files are copied beside the executables, where the machine looks for
# shipped files after the current directory; the page puts them and the
# BROWSER_DATA files in the program's directory. data/usage/<name>.txt, where
# there is one, is the program's own part of --help (what it is, a blank
# line, its keys and files), compiled into both executables as program_usage.
# NO_FILES: the program reads and writes no files, and its page has no files
# panel.
function(add_dos_program)
  cmake_parse_arguments(ARG "NO_FILES" "NAME" "SOURCES;DATA;BROWSER_DATA" ${ARGN})
  add_library(${ARG_NAME}_core STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME}_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME}_core PUBLIC pc_machine)

  set(usage_text "")
  set(usage ${CMAKE_SOURCE_DIR}/data/usage/${ARG_NAME}.txt)
  if(EXISTS ${usage})
    file(READ ${usage} usage_text)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${usage})
  endif()
  set(usage_cpp ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_usage.cpp)
  file(CONFIGURE OUTPUT ${usage_cpp} @ONLY CONTENT
       "extern const char* const program_usage;\nconst char* const program_usage = R\"usage(@usage_text@)usage\";\n")

  if(TARGET pc_host_browser)
    add_executable(${ARG_NAME}-web ${CMAKE_SOURCE_DIR}/platform/hosts/browser/browser_main.cpp ${usage_cpp})
    target_link_libraries(${ARG_NAME}-web PRIVATE ${ARG_NAME}_core pc_host_browser)
    if(ARG_NO_FILES)
      pc_browser_page(${ARG_NAME}-web ${ARG_NAME} NO_FILES ${ARG_DATA} ${ARG_BROWSER_DATA})
    else()
      pc_browser_page(${ARG_NAME}-web ${ARG_NAME} ${ARG_DATA} ${ARG_BROWSER_DATA})
    endif()
    return()
  endif()

  # A program of the list (not the tests' demo and probe): its options as
  # --help lists them, for its manual page (cmake/doc_tables.cmake).
  if(ARG_NAME IN_LIST PC_PROGRAMS)
    add_executable(${ARG_NAME}-doc-tables ${CMAKE_SOURCE_DIR}/docs/tables/host_tables.cpp)
    target_compile_definitions(${ARG_NAME}-doc-tables PRIVATE PC_DOC_PROGRAM)
    target_link_libraries(${ARG_NAME}-doc-tables PRIVATE ${ARG_NAME}_core pc_host_common pc_doc_table)
    pc_doc_tables(${ARG_NAME}-doc-tables)
  endif()

  add_executable(${ARG_NAME}-headless $<TARGET_OBJECTS:pc_main_headless> ${usage_cpp})
  target_link_libraries(${ARG_NAME}-headless PRIVATE ${ARG_NAME}_core pc_host_headless)

  if(TARGET pc_host_sdl)
    add_executable(${ARG_NAME} $<TARGET_OBJECTS:pc_main_sdl> ${usage_cpp})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_NAME}_core pc_host_sdl)
  endif()

  foreach(file ${ARG_DATA})
    get_filename_component(base ${file} NAME)
    configure_file(${file} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${base} COPYONLY)
    install(FILES ${file} DESTINATION ${PC_INSTALL_DATADIR})
  endforeach()
endfunction()
