# SDL2, SDL2_image, SDL2_mixer, SDL2_ttf and FreeType built for the browser by
# scripts/web_deps.sh; LUMIVESK_WEB_DEPS is the prefix it printed. Provides PkgConfig::SDL, the
# same target name the desktop build gets from pkg-config, so the rest of the build is shared.
if(NOT LUMIVESK_WEB_DEPS OR NOT EXISTS "${LUMIVESK_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "LUMIVESK_WEB_DEPS must name the prefix built by scripts/web_deps.sh")
endif()
set(SDL_INCLUDE_DIRS "${LUMIVESK_WEB_DEPS}/include;${LUMIVESK_WEB_DEPS}/include/SDL2")
add_library(PkgConfig::SDL INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${LUMIVESK_WEB_DEPS}/include;${LUMIVESK_WEB_DEPS}/include/SDL2"
  INTERFACE_LINK_LIBRARIES
    "${LUMIVESK_WEB_DEPS}/lib/libSDL2_mixer.a;${LUMIVESK_WEB_DEPS}/lib/libSDL2_image.a;${LUMIVESK_WEB_DEPS}/lib/libSDL2_ttf.a;${LUMIVESK_WEB_DEPS}/lib/libfreetype.a;${LUMIVESK_WEB_DEPS}/lib/libSDL2.a")
