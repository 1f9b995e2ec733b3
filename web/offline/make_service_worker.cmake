# cmake -DSITE=<dir> -DTEMPLATE=<sw.js.in> -P make_service_worker.cmake
#
# Writes SITE/sw.js: the list of the site's files and a build name made from
# their contents, so that any change to any file makes a new cache. The file
# is rewritten only when it changes.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
# A server's compressed copies of the files (precompress.py) are not files of
# the site: the browser gets them as the files themselves.
list(FILTER files EXCLUDE REGEX "\\.(gz|br)$")
list(SORT files)
set(contents "")
set(FILES "")
foreach(file ${files})
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND contents "${file} ${digest}\n")
  string(APPEND FILES "  '${file}',\n")
endforeach()
string(SHA256 BUILD "${contents}")
string(SUBSTRING ${BUILD} 0 16 BUILD)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
