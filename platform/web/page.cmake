# The browser build's page: the game linked as index.html, index.js, index.wasm and
# index.data. The data package holds Resource/ as the game reads it and the cut-down font, made
# by scripts/web.sh in LUMIVESK_WEB_GEN. The Timidity configuration and its instrument patches
# are not in it: scripts/web.sh packs them into patches.data, which the page fetches once the
# title shows.
if(NOT LUMIVESK_WEB_GEN OR NOT EXISTS "${LUMIVESK_WEB_GEN}/web/font.ttf")
  message(FATAL_ERROR "LUMIVESK_WEB_GEN must name the folder scripts/web.sh prepares")
endif()
set(web_dir ${PROJECT_SOURCE_DIR}/platform/web)
set_target_properties(lumivesk PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_link_options(lumivesk PRIVATE
  --shell-file ${web_dir}/shell.html
  --pre-js ${web_dir}/pre.js
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sMINIFY_HTML=0
  # SDL2's audio resumes the browser's audio context on the first key press or tap. The
  # list is read from a file: CMake escapes a "$" on the command line once too often.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library_funcs.json
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Resource@/Resource"
  "SHELL:--preload-file ${LUMIVESK_WEB_GEN}/web@/web")
set_property(TARGET lumivesk APPEND PROPERTY LINK_DEPENDS
  ${web_dir}/shell.html ${web_dir}/pre.js ${web_dir}/library_funcs.json
  ${LUMIVESK_WEB_GEN}/web/font.ttf)
