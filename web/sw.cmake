# cmake -DINPUT=sw.js -DOUTPUT=file -DFILES="a;b" -P sw.cmake: writes the
# service worker with its cache named after the contents of the page's
# files, so that each build that changes one of them replaces the cache.
set(all "")
foreach(file IN LISTS FILES)
  file(SHA256 "${file}" hash)
  string(APPEND all "${hash}")
endforeach()
string(SHA256 digest "${all}")
string(SUBSTRING "${digest}" 0 16 TEKU_WEB_VERSION)
configure_file("${INPUT}" "${OUTPUT}" @ONLY)
