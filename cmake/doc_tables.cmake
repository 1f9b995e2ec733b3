# Tables users read in several places (options, hotkeys) are declared once in
# the code that acts on them; a small tool of the build prints them as JSON
# (docs/tables/doc_table.h) and docs/doc_tables.py writes them into every
# document that marks a place for them:
#   README.md, docs/*.md:  <!-- table: SCOPE/TABLE --> ... <!-- end of table -->
#   data/man/*.6:          .\" table: SCOPE/TABLE ... .\" end of table
#
# pc_doc_tables(TARGET)  registers a tool (an executable that prints tables).
# pc_doc_tables_targets() after every tool: the target doc-tables rewrites the
# documents (and the program key tables of docs/key_tables.py); the test
# documents_show_the_declared_tables fails when one is out of date.
set(PC_DOC_TABLES_DIR ${CMAKE_BINARY_DIR}/doc-tables)

function(pc_doc_tables target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PC_DOC_TABLES_DIR})
  set_property(GLOBAL APPEND PROPERTY PC_DOC_TABLE_TOOLS ${target})
endfunction()

function(pc_doc_tables_targets)
  get_property(tools GLOBAL PROPERTY PC_DOC_TABLE_TOOLS)
  if(NOT tools)
    return()
  endif()
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  set(files)
  foreach(tool ${tools})
    list(APPEND files $<TARGET_FILE:${tool}>)
  endforeach()
  add_custom_target(doc-tables
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/docs/doc_tables.py ${files}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/docs/key_tables.py
    DEPENDS ${tools}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Writing the declared tables into README.md, docs/ and data/man/")
  if(PC_BUILD_TESTS)
    add_test(NAME documents_show_the_declared_tables
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/docs/doc_tables.py --check ${files})
    set_tests_properties(documents_show_the_declared_tables PROPERTIES LABELS install)
  endif()
endfunction()
