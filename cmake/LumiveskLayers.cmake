# The game's layers, each a library of its own so that the build holds the boundaries:
#
#   lumivesk_game              rules, scenes, menus, resource tables, the platform interface
#                              and its recording stand-in (with its files in memory). Links
#                              nothing; SDL's headers are fenced off, and only standard C++
#                              headers may be included. The rules tests link it alone.
#   lumivesk_os                operating-system services (files, folders, paths) for the
#                              platforms below.
#   lumivesk_platform_sdl      the SDL platform: window, pictures, fonts, sound, input.
#   lumivesk_platform_harness  the SDL platform run headless and reproducibly.
#
# Included by the game's build and by the fuzz build. Expects LUMIVESK_ROOT (the source tree),
# LUMIVESK_WARNINGS (may be empty) and the PkgConfig::SDL target.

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
  ui/sprite.cpp
  platform/bindings.cpp
  platform/memory_files.cpp
  platform/platform.cpp
  platform/recorded_call.cpp
  platform/recording_platform.cpp
  platform/virtual_display.cpp)

# Game sources that still call the operating system themselves; the include check lets them
# be. None are left.
set(LUMIVESK_GAME_OS_LEFTOVERS)

# One implementation of the operating system's part per system: Windows' own calls for a
# Windows target, POSIX for every other.
set(LUMIVESK_OS_SOURCES
  platform/os_common.cpp
  platform/regular_file.cpp)
if(WIN32)
  list(APPEND LUMIVESK_OS_SOURCES platform/os_folders_win32.cpp platform/os_win32.cpp)
else()
  list(APPEND LUMIVESK_OS_SOURCES platform/os_folders_posix.cpp platform/os_posix.cpp)
endif()

set(LUMIVESK_PLATFORM_SDL_SOURCES
  platform/frame_recall.cpp
  platform/midi_song.cpp
  platform/picture_checks.cpp
  platform/pixel_region.cpp
  platform/host_platform.cpp
  platform/sdl_audio.cpp
  platform/sdl_draw.cpp
  platform/sdl_error_screen.cpp
  platform/sdl_draw_cache.cpp
  platform/sdl_fill.cpp
  platform/sdl_font.cpp
  platform/sdl_images.cpp
  platform/sdl_input.cpp
  platform/sdl_platform.cpp
  platform/sound_checks.cpp
  platform/web_platform.cpp
  platform/window_watch.cpp)
# The system's own fonts: fontconfig on Linux, the Windows font folder on Windows; a browser
# page brings its own. The music synthesizer: FluidSynth on Linux, SDL_mixer's Timidity on
# Windows and in the browser (no FluidSynth there).
if(WIN32)
  list(APPEND LUMIVESK_PLATFORM_SDL_SOURCES platform/fonts_win32.cpp
    platform/music_synth_timidity.cpp)
elseif(EMSCRIPTEN)
  list(APPEND LUMIVESK_PLATFORM_SDL_SOURCES platform/music_synth_timidity.cpp)
else()
  list(APPEND LUMIVESK_PLATFORM_SDL_SOURCES platform/fonts_posix.cpp platform/music_synth.cpp)
endif()

set(LUMIVESK_PLATFORM_HARNESS_SOURCES
  platform/harness_platform.cpp)

list(TRANSFORM LUMIVESK_GAME_SOURCES PREPEND ${LUMIVESK_ROOT}/)
list(TRANSFORM LUMIVESK_OS_SOURCES PREPEND ${LUMIVESK_ROOT}/)
list(TRANSFORM LUMIVESK_PLATFORM_SDL_SOURCES PREPEND ${LUMIVESK_ROOT}/)
list(TRANSFORM LUMIVESK_PLATFORM_HARNESS_SOURCES PREPEND ${LUMIVESK_ROOT}/)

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

add_library(lumivesk_game STATIC ${LUMIVESK_GAME_SOURCES})
target_include_directories(lumivesk_game PUBLIC ${LUMIVESK_ROOT})
target_compile_options(lumivesk_game PRIVATE ${LUMIVESK_WARNINGS})
lumivesk_fence_off_sdl(lumivesk_game)

if(LUMIVESK_OS_SOURCES)
  add_library(lumivesk_os STATIC ${LUMIVESK_OS_SOURCES})
  target_compile_options(lumivesk_os PRIVATE ${LUMIVESK_WARNINGS})
  target_link_libraries(lumivesk_os PUBLIC lumivesk_game)
  if(WIN32)
    # SHGetFolderPathW for the player's own folder.
    target_link_libraries(lumivesk_os PUBLIC shell32)
  endif()
else()
  add_library(lumivesk_os INTERFACE)
endif()

add_library(lumivesk_platform_sdl STATIC ${LUMIVESK_PLATFORM_SDL_SOURCES})
target_compile_options(lumivesk_platform_sdl PRIVATE ${LUMIVESK_WARNINGS})
target_link_libraries(lumivesk_platform_sdl PUBLIC lumivesk_game lumivesk_os PkgConfig::SDL)
# Xlib, where SDL may draw on X11: the window watch takes X errors about the game's window.
# (Not in a browser: Emscripten carries X11 headers of its own, but no X server.)
if(UNIX AND NOT APPLE AND NOT EMSCRIPTEN)
  find_package(X11)
  if(X11_FOUND)
    target_compile_definitions(lumivesk_platform_sdl PRIVATE LUMIVESK_X11)
    target_link_libraries(lumivesk_platform_sdl PRIVATE X11::X11)
  endif()
endif()

add_library(lumivesk_platform_harness STATIC ${LUMIVESK_PLATFORM_HARNESS_SOURCES})
target_compile_options(lumivesk_platform_harness PRIVATE ${LUMIVESK_WARNINGS})
target_link_libraries(lumivesk_platform_harness PUBLIC lumivesk_platform_sdl)

# lumivesk_add_layer_checks(): tests that prove the layering holds (needs enable_testing()).
#  - GameLibraryIncludesOnlyStandardHeaders: no game file includes an OS or SDL header.
#  - GameLibraryFencesOffSdl: the fence really stops an SDL include with the game library's
#    own include path, so that the library building at all proves it needs no SDL.
function(lumivesk_add_layer_checks)
  file(GLOB_RECURSE game_headers RELATIVE ${LUMIVESK_ROOT}
    ${LUMIVESK_ROOT}/framework/*.h ${LUMIVESK_ROOT}/scene/*.h ${LUMIVESK_ROOT}/ui/*.h)
  set(game_files ${LUMIVESK_GAME_SOURCES})
  list(TRANSFORM game_files REPLACE "^${LUMIVESK_ROOT}/" "")
  list(APPEND game_files ${game_headers} platform/bindings.h platform/memory_files.h platform/platform.h
    platform/recorded_call.h platform/recording_platform.h platform/virtual_display.h)
  add_test(NAME GameLibraryIncludesOnlyStandardHeaders
    COMMAND ${CMAKE_COMMAND} -DROOT=${LUMIVESK_ROOT} "-DFILES=${game_files}"
            "-DLEFTOVERS=${LUMIVESK_GAME_OS_LEFTOVERS}"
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
