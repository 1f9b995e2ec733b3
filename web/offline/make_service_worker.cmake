# cmake -DSITE=<dir> -DTEMPLATE=<sw.js.in> -P make_service_worker.cmake
#
# Writes SITE/sw.js: the list of the site's files to keep at once, the
# folders whose files are kept once asked for, and a build name made from
# every file's contents, so that any change to any file makes a new cache.
# The file is rewritten only when it changes.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
# A server's compressed copies of the files (precompress.py) are not files of
# the site: the browser gets them as the files themselves.
list(FILTER files EXCLUDE REGEX "\\.(gz|br)$")
list(SORT files)
# A folder with a Deep Zoom pyramid in it (a .dzi) is kept as it is seen:
# its thousands of tiles would make a first visit, which may never open it,
# several times larger, and the viewer's library alone would take it past
# its budget. Its files still name the build.
set(LATER "")
set(later_folders "")
foreach(file ${files})
  if(file MATCHES "^(.*/)[^/]*\\.dzi$")
    list(APPEND later_folders ${CMAKE_MATCH_1})
    string(APPEND LATER "  '${CMAKE_MATCH_1}',\n")
  endif()
endforeach()
set(contents "")
set(FILES "")
foreach(file ${files})
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND contents "${file} ${digest}\n")
  set(later FALSE)
  foreach(folder ${later_folders})
    string(FIND "${file}" "${folder}" at)
    if(at EQUAL 0)
      set(later TRUE)
    endif()
  endforeach()
  if(NOT later)
    string(APPEND FILES "  '${file}',\n")
  endif()
endforeach()
string(SHA256 BUILD "${contents}")
string(SUBSTRING ${BUILD} 0 16 BUILD)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
