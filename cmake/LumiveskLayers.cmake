# One library per folder, so that the build holds the boundaries and a file's folder says
# which library it is in. From the bottom up:
#
#   lumivesk_platform   platform/: the platform interface and its value types. Links nothing.
#   lumivesk_game       framework/, framework/rc/, scene/, ui/: rules, scenes, menus,
#                       resource tables. Links only the interface; SDL's headers are fenced
#                       off, and only standard C++ headers may be included.
#   lumivesk_stand_in   platform/stand_in/: the recording platform with its files in memory
#                       and the virtual display. For the tests, the harness and the browser
#                       page; never in the shipped game.
#   lumivesk_os         platform/os/: operating-system services (files, folders, paths).
#   lumivesk_render     platform/render/: pictures, fonts, fills and the frame machinery
#                       (draw cache, frame recall, pixel regions) on SDL.
#   lumivesk_audio      platform/audio/: sound effects and music on SDL_mixer.
#   lumivesk_sdl        platform/sdl/: the SDL platform: window, input, drawing, the error
#                       screen.
#   lumivesk_harness    platform/harness/: the SDL platform run headless and reproducibly.
#   lumivesk_web        platform/web/: the SDL platform in a browser page (Emscripten only).
#
# Included by the game's build and by the fuzz build. Expects LUMIVESK_ROOT (the source tree),
# LUMIVESK_WARNINGS (may be empty) and the PkgConfig::SDL target.

set(LUMIVESK_PLATFORM_SOURCES
  platform/bindings.cpp
  platform/platform.cpp)

set(LUMIVESK_GAME_SOURCES
  framework/application.cpp
  framework/bindings.cpp
  framework/command_line.cpp
  framework/entry.cpp
  framework/folders.cpp
  framework/frame_pacer.cpp
  framework/input_control.cpp
  framework/launch.cpp
  framework/scene_base.cpp
  framework/settings.cpp
  framework/settings_table.cpp
  framework/texts.cpp
  framework/rc/resources.cpp
  framework/rc/scrambled_image.cpp
  framework/rc/sound.cpp
  scene/config.cpp
  scene/controls_page.cpp
  scene/game_play.cpp
  scene/game_play_draw.cpp
  scene/help_overlay.cpp
  scene/help_pages.cpp
  scene/load_resource.cpp
  scene/menu_scene.cpp
  scene/title.cpp
  ui/bitmap_text.cpp
  ui/menu_selector.cpp
  ui/sprite.cpp)

set(LUMIVESK_STAND_IN_SOURCES
  platform/stand_in/memory_files.cpp
  platform/stand_in/recorded_call.cpp
  platform/stand_in/recording_platform.cpp
  platform/stand_in/virtual_display.cpp)

# One implementation of the operating system's part per system: Windows' own calls for a
# Windows target, POSIX for every other.
set(LUMIVESK_OS_SOURCES
  platform/os/os_common.cpp
  platform/os/regular_file.cpp)
if(WIN32)
  list(APPEND LUMIVESK_OS_SOURCES platform/os/os_folders_win32.cpp platform/os/os_win32.cpp)
else()
  list(APPEND LUMIVESK_OS_SOURCES platform/os/os_folders_posix.cpp platform/os/os_posix.cpp)
endif()

set(LUMIVESK_RENDER_SOURCES
  platform/render/frame_recall.cpp
  platform/render/picture_checks.cpp
  platform/render/pixel_region.cpp
  platform/render/sdl_draw_cache.cpp
  platform/render/sdl_fill.cpp
  platform/render/sdl_font.cpp
  platform/render/sdl_images.cpp)
# The system's own fonts: fontconfig on Linux, the Windows font folder on Windows; a browser
# page brings its own.
if(WIN32)
  list(APPEND LUMIVESK_RENDER_SOURCES platform/render/fonts_win32.cpp)
elseif(NOT EMSCRIPTEN)
  list(APPEND LUMIVESK_RENDER_SOURCES platform/render/fonts_posix.cpp)
endif()

set(LUMIVESK_AUDIO_SOURCES
  platform/audio/midi_song.cpp
  platform/audio/sdl_audio.cpp
  platform/audio/sound_checks.cpp)
# The music synthesizer: FluidSynth on Linux, SDL_mixer's Timidity on Windows and in the
# browser (no FluidSynth there).
if(WIN32 OR EMSCRIPTEN)
  list(APPEND LUMIVESK_AUDIO_SOURCES platform/audio/music_synth_timidity.cpp)
else()
  list(APPEND LUMIVESK_AUDIO_SOURCES platform/audio/music_synth.cpp)
endif()

set(LUMIVESK_SDL_SOURCES
  platform/sdl/sdl_draw.cpp
  platform/sdl/sdl_error_screen.cpp
  platform/sdl/sdl_input.cpp
  platform/sdl/sdl_platform.cpp
  platform/sdl/window_watch.cpp)

set(LUMIVESK_HARNESS_SOURCES
  platform/harness/harness_platform.cpp)

set(LUMIVESK_WEB_SOURCES
  platform/web/web_platform.cpp)

foreach(list IN ITEMS PLATFORM GAME STAND_IN OS RENDER AUDIO SDL HARNESS WEB)
  list(TRANSFORM LUMIVESK_${list}_SOURCES PREPEND ${LUMIVESK_ROOT}/)
endforeach()

# The SDL fence: for every header SDL installs, a header of the same name (bare and under
# SDL2/) that stops the compile. Searched before the system's folders, it makes any SDL
# include in game code fail even though SDL is installed.
set(LUMIVESK_SDL_FENCE ${CMAKE_BINARY_DIR}/sdl-fence)
set(lumivesk_sdl_header_dirs ${SDL_INCLUDE_DIRS})
list(FILTER lumivesk_sdl_header_dirs INCLUDE REGEX "SDL2$")
foreach(dir IN LISTS lumivesk_sdl_header_dirs)
  file(GLOB lumivesk_sdl_headers RELATIVE ${dir} ${dir}/*.h)
  foreach(header IN LISTS lumivesk_sdl_headers)
    set(fence "#error \"${header} is SDL's: game code talks to platform/platform.h only\"\n")
    file(CONFIGURE OUTPUT ${LUMIVESK_SDL_FENCE}/${header} CONTENT "${fence}")
    file(CONFIGURE OUTPUT ${LUMIVESK_SDL_FENCE}/SDL2/${header} CONTENT "${fence}")
  endforeach()
endforeach()
if(NOT EXISTS ${LUMIVESK_SDL_FENCE}/SDL.h)
  message(FATAL_ERROR "SDL's headers not found in '${SDL_INCLUDE_DIRS}': cannot fence them off")
endif()

# lumivesk_fence_off_sdl(TARGET): TARGET's own sources cannot include SDL.
function(lumivesk_fence_off_sdl target)
  target_include_directories(${target} BEFORE PRIVATE ${LUMIVESK_SDL_FENCE})
endfunction()

add_library(lumivesk_platform STATIC ${LUMIVESK_PLATFORM_SOURCES})
target_include_directories(lumivesk_platform PUBLIC ${LUMIVESK_ROOT})
target_compile_options(lumivesk_platform PRIVATE ${LUMIVESK_WARNINGS})
lumivesk_fence_off_sdl(lumivesk_platform)

add_library(lumivesk_game STATIC ${LUMIVESK_GAME_SOURCES})
target_include_directories(lumivesk_game PUBLIC ${LUMIVESK_ROOT})
target_compile_options(lumivesk_game PRIVATE ${LUMIVESK_WARNINGS})
target_link_libraries(lumivesk_game PUBLIC lumivesk_platform)
lumivesk_fence_off_sdl(lumivesk_game)

add_library(lumivesk_stand_in STATIC ${LUMIVESK_STAND_IN_SOURCES})
target_compile_options(lumivesk_stand_in PRIVATE ${LUMIVESK_WARNINGS})
target_link_libraries(lumivesk_stand_in PUBLIC lumivesk_platform)
lumivesk_fence_off_sdl(lumivesk_stand_in)

add_library(lumivesk_os STATIC ${LUMIVESK_OS_SOURCES})
target_compile_options(lumivesk_os PRIVATE ${LUMIVESK_WARNINGS})
target_link_libraries(lumivesk_os PUBLIC lumivesk_platform)
if(WIN32)
  # SHGetFolderPathW for the player's own folder.
  target_link_libraries(lumivesk_os PUBLIC shell32)
endif()

add_library(lumivesk_render STATIC ${LUMIVESK_RENDER_SOURCES})
target_compile_options(lumivesk_render PRIVATE ${LUMIVESK_WARNINGS})
target_link_libraries(lumivesk_render PUBLIC lumivesk_os PkgConfig::SDL)

add_library(lumivesk_audio STATIC ${LUMIVESK_AUDIO_SOURCES})
target_compile_options(lumivesk_audio PRIVATE ${LUMIVESK_WARNINGS})
target_link_libraries(lumivesk_audio PUBLIC lumivesk_os PkgConfig::SDL)

add_library(lumivesk_sdl STATIC ${LUMIVESK_SDL_SOURCES})
target_compile_options(lumivesk_sdl PRIVATE ${LUMIVESK_WARNINGS})
target_link_libraries(lumivesk_sdl PUBLIC lumivesk_render lumivesk_audio lumivesk_os PkgConfig::SDL)
# Xlib, where SDL may draw on X11: the window watch takes X errors about the game's window.
# (Not in a browser: Emscripten carries X11 headers of its own, but no X server.)
if(UNIX AND NOT APPLE AND NOT EMSCRIPTEN)
  find_package(X11)
  if(X11_FOUND)
    target_compile_definitions(lumivesk_sdl PRIVATE LUMIVESK_X11)
    target_link_libraries(lumivesk_sdl PRIVATE X11::X11)
  endif()
endif()

add_library(lumivesk_harness STATIC ${LUMIVESK_HARNESS_SOURCES})
target_compile_options(lumivesk_harness PRIVATE ${LUMIVESK_WARNINGS})
target_link_libraries(lumivesk_harness PUBLIC lumivesk_sdl lumivesk_stand_in)

if(EMSCRIPTEN)
  add_library(lumivesk_web STATIC ${LUMIVESK_WEB_SOURCES})
  target_compile_options(lumivesk_web PRIVATE ${LUMIVESK_WARNINGS})
  target_link_libraries(lumivesk_web PUBLIC lumivesk_sdl lumivesk_stand_in)
endif()

# lumivesk_add_layer_checks(): tests that prove the layering holds (needs enable_testing()).
#  - GameLibraryIncludesOnlyStandardHeaders: no file of the game, the interface or the
#    stand-in includes an OS or SDL header.
#  - GameLibraryFencesOffSdl: the fence really stops an SDL include with the game library's
#    own include path, so that the library building at all proves it needs no SDL.
#  - LayersFollowTheIncludes: every #include runs from a folder to one below it, the
#    libraries include each other in no cycle and no folder holds more than a quarter of the
#    source lines (scripts/check_layers.py); LayersCheckFindsFaults: that script finds each
#    kind of fault in a small tree of its own.
#  - ShippedGameHasNoStandIn: nm finds none of the recording stand-in's classes in `lumivesk`.
function(lumivesk_add_layer_checks)
  # The check reads the sources on the build machine, so a cross build runs it there too.
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME LayersFollowTheIncludes
      COMMAND Python3::Interpreter ${LUMIVESK_ROOT}/scripts/check_layers.py ${LUMIVESK_ROOT})
    add_test(NAME LayersCheckFindsFaults
      COMMAND Python3::Interpreter ${LUMIVESK_ROOT}/scripts/check_layers.py --self-test)
  else()
    message(WARNING "python3 not found: the layer check (scripts/check_layers.py) is not run")
  endif()
  if(NOT WIN32 AND NOT EMSCRIPTEN)
    add_test(NAME ShippedGameHasNoStandIn
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DSHIPPED=$<TARGET_FILE:lumivesk>
              -DHARNESS=$<TARGET_FILE:lumivesk-harness>
              -P ${LUMIVESK_ROOT}/cmake/CheckNoStandIn.cmake)
  endif()

  file(GLOB_RECURSE game_headers RELATIVE ${LUMIVESK_ROOT}
    ${LUMIVESK_ROOT}/framework/*.h ${LUMIVESK_ROOT}/scene/*.h ${LUMIVESK_ROOT}/ui/*.h
    ${LUMIVESK_ROOT}/platform/stand_in/*.h)
  set(game_files ${LUMIVESK_GAME_SOURCES} ${LUMIVESK_STAND_IN_SOURCES}
    ${LUMIVESK_PLATFORM_SOURCES})
  list(TRANSFORM game_files REPLACE "^${LUMIVESK_ROOT}/" "")
  list(APPEND game_files ${game_headers} platform/bindings.h platform/platform.h
    platform/platform_types.h platform/frame_draw.h)
  add_test(NAME GameLibraryIncludesOnlyStandardHeaders
    COMMAND ${CMAKE_COMMAND} -DROOT=${LUMIVESK_ROOT} "-DFILES=${game_files}"
            -P ${LUMIVESK_ROOT}/cmake/CheckGameIncludes.cmake)

  set(probe ${CMAKE_BINARY_DIR}/sdl-fence-probe.cpp)
  file(CONFIGURE OUTPUT ${probe} CONTENT "#include <SDL.h>\n#include <SDL2/SDL_mixer.h>\n")
  add_test(NAME GameLibraryFencesOffSdl
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
            "-I$<JOIN:$<TARGET_PROPERTY:lumivesk_game,INCLUDE_DIRECTORIES>,;-I>" ${probe}
    COMMAND_EXPAND_LISTS)
  set_tests_properties(GameLibraryFencesOffSdl PROPERTIES
    PASS_REGULAR_EXPRESSION "SDL.h is SDL's: game code talks to platform/platform.h only")
endfunction()
