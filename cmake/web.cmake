# The browser build (emcmake cmake): the same programs' code, on the page's
# console backend (console/web), linked into one page under site/. The VGA
# font table comes from the native build, which has the font generator.
set(TWF_VGA_FONT_TABLE "" CACHE FILEPATH "vga_font.cpp as the native build generated it")
if(NOT EXISTS "${TWF_VGA_FONT_TABLE}")
  message(FATAL_ERROR "TWF_VGA_FONT_TABLE must name the native build's generated/vga_font.cpp")
endif()

target_sources(twf_raster PRIVATE ${TWF_VGA_FONT_TABLE})
twf_library(twf_web console/web)
target_link_libraries(twf_web PUBLIC twf_raster twf_voice twf_console_host twf_console)

set(site ${CMAKE_BINARY_DIR}/site)
add_executable(tarnwickfell apps/web_page_main.cpp apps/command_line.cpp apps/data_places.cpp
                            apps/journal_run.cpp)
twf_headers(tarnwickfell apps)
target_compile_definitions(tarnwickfell PRIVATE TWF_VERSION="${PROJECT_VERSION}")
target_link_libraries(tarnwickfell twf_game twf_editor twf_intro twf_web twf_journal)
set_target_properties(tarnwickfell PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")
# The shipped files are packed one by one in sorted order: a directory would
# be packed in the order the file system lists it.
file(GLOB_RECURSE shipped_names CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/data ${CMAKE_SOURCE_DIR}/data/*)
list(SORT shipped_names)
set(shipped_files)
set(preload_options)
foreach(shipped ${shipped_names})
  list(APPEND shipped_files ${CMAKE_SOURCE_DIR}/data/${shipped})
  list(APPEND preload_options "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/${shipped}@/shipped/${shipped}")
endforeach()
set(page_scripts ${CMAKE_SOURCE_DIR}/console/web/page.js ${CMAKE_SOURCE_DIR}/console/web/page_storage.js
                 ${CMAKE_SOURCE_DIR}/console/web/page_controls.js ${CMAKE_SOURCE_DIR}/console/web/page_levels.js)
target_link_options(tarnwickfell PRIVATE
  -sDISABLE_EXCEPTION_CATCHING=0 -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/console/web/page.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/console/web/page_storage.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/console/web/page_controls.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/console/web/page_levels.js"
  ${preload_options})
set_property(TARGET tarnwickfell APPEND PROPERTY LINK_DEPENDS ${page_scripts} ${shipped_files})
# The packer names its package by a random id (used only by a preload cache
# the page does not use); the id made from the package's bytes instead keeps
# one tree's page the same bytes at every build.
add_custom_command(TARGET tarnwickfell POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -DSCRIPT=${site}/tarnwickfell.js -DDATA=${site}/tarnwickfell.data
                           -P ${CMAKE_SOURCE_DIR}/cmake/stable_package_id.cmake)
set(TWF_ICON_GEN "" CACHE FILEPATH "the native build's icon_gen, which draws the page's icons")
if(NOT EXISTS "${TWF_ICON_GEN}")
  message(FATAL_ERROR "TWF_ICON_GEN must name the native build's icon_gen")
endif()

# The page, its manifest and icons (the desktop's icon, drawn at the sizes a
# browser asks for), and the service worker that keeps them all offline.
set(site_sources ${CMAKE_SOURCE_DIR}/console/web/site)
set(site_icons ${site}/icons/tarnwickfell-32.png ${site}/icons/tarnwickfell-192.png
               ${site}/icons/tarnwickfell-512.png)
add_custom_command(OUTPUT ${site}/index.html ${site}/manifest.webmanifest
                   COMMAND ${CMAKE_COMMAND} -E copy ${site_sources}/index.html ${site_sources}/manifest.webmanifest
                           ${site}
                   DEPENDS ${site_sources}/index.html ${site_sources}/manifest.webmanifest)
add_custom_command(OUTPUT ${site_icons}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/icons
                   COMMAND ${TWF_ICON_GEN} ${site}/icons 32 192 512
                   DEPENDS ${TWF_ICON_GEN})
add_custom_command(OUTPUT ${site}/service_worker.js
                   COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${site_sources}/service_worker.js
                           -P ${CMAKE_SOURCE_DIR}/cmake/site_version.cmake
                   DEPENDS tarnwickfell ${site}/index.html ${site}/manifest.webmanifest ${site_icons}
                           ${site_sources}/service_worker.js ${CMAKE_SOURCE_DIR}/cmake/site_version.cmake)
add_custom_target(page ALL DEPENDS ${site}/service_worker.js)
