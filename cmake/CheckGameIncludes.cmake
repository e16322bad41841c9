# Run as a test: cmake -DROOT=<source tree> -DFILES=<a;b;...> -DLEFTOVERS=<a;...> -P this file.
# Fails when a file of the game library includes anything but the standard C++ library and
# the project's own headers: an operating-system or SDL header (<unistd.h>, <windows.h>,
# <SDL.h>, ...) belongs in platform/.
set(found "")
cmake_minimum_required(VERSION 3.25)
foreach(file IN LISTS FILES)
  if(file IN_LIST LEFTOVERS)
    continue()
  endif()
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
    # Standard C++ headers have bare names: <vector>, <cstdio>.
    if(NOT header MATCHES "^[a-z_]+$")
      string(APPEND found "  ${file}: <${header}>\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "game code includes headers outside the C++ standard library:\n${found}")
endif()
message(STATUS "game code includes only the C++ standard library and its own headers")
