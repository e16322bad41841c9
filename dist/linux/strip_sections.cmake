# Run by CPack after the package's files are staged and stripped: removes the sections
# Debian's packaging tools remove as well (the compiler's .comment and the .note sections
# nothing reads), as `dh_strip` does.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")  # an ELF file: the game
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note
                            --strip-unneeded "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not strip ${file}")
    endif()
  endif()
endforeach()
