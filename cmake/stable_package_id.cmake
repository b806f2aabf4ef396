# cmake -DSCRIPT=page.js -DDATA=page.data -P stable_package_id.cmake: puts an
# id made from DATA's SHA-256 in place of the package id in SCRIPT.
file(SHA256 ${DATA} digest)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5" id ${digest})
file(READ ${SCRIPT} text)
string(REGEX MATCHALL "\"package_uuid\":\"[0-9a-f-]+\"" found "${text}")
list(LENGTH found count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${SCRIPT}: ${count} package ids, not one")
endif()
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${id}\"" text "${text}")
file(WRITE ${SCRIPT} "${text}")
