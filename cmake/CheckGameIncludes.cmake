# Run as a test: cmake -DROOT=<source tree> -DFILES=<a;b;...> -P this file.
# Fails when a file of the game library includes anything but the standard C++ library and
# the project's own headers: an operating-system or SDL header (<unistd.h>, <windows.h>,
# <SDL.h>, ...) belongs in platform/, and so does every platform header outside FILES.
set(found "")
cmake_minimum_required(VERSION 3.25)
foreach(file IN LISTS FILES)
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
    # Standard C++ headers have bare names: <vector>, <cstdio>.
    if(NOT header MATCHES "^[a-z_]+$")
      string(APPEND found "  ${file}: <${header}>\n")
    endif()
  endforeach()
  # Of the platform's own headers only the interface and the stand-in's may be included: the
  # operating system's part (platform/os/os.h, ...) is another library.
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(NOT header IN_LIST FILES)
      string(APPEND found "  ${file}: \"${header}\"\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "game code includes headers outside the C++ standard library and the game library:\n${found}")
endif()
message(STATUS "game code includes only the C++ standard library and its own headers")
