# cmake -DSITE=dir -DTEMPLATE=file -P site_version.cmake: writes the site's
# service worker, named by a digest of every file it keeps, so that any
# change to the site is a new version.
set(files index.html tarnwickfell.js tarnwickfell.wasm tarnwickfell.data manifest.webmanifest
          icons/tarnwickfell-32.png icons/tarnwickfell-192.png icons/tarnwickfell-512.png)
set(digests "")
set(listed "'./'")
foreach(file ${files})
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests ${digest})
  string(APPEND listed ", '${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 TWF_SITE_VERSION)
set(TWF_SITE_FILES ${listed})
configure_file(${TEMPLATE} ${SITE}/service_worker.js @ONLY)
