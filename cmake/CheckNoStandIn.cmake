# Run as a test: cmake -DNM=<nm> -DSHIPPED=<the game> -DHARNESS=<the harness> -P this file.
# Fails when the shipped game holds any of the recording stand-in's classes. The harness, which
# links the stand-in, must show them, so that a program nm cannot read (stripped, or another
# format) does not pass for a clean one.
cmake_minimum_required(VERSION 3.25)
set(stand_in_classes Platform::RecordingPlatform Platform::MemoryFiles Platform::VirtualDisplay
    Platform::RecordedCall)

function(stand_in_symbols program out)
  execute_process(COMMAND ${NM} -C ${program} OUTPUT_VARIABLE symbols ERROR_VARIABLE problem
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} -C ${program} failed: ${problem}")
  endif()
  set(found "")
  foreach(class IN LISTS stand_in_classes)
    string(FIND "${symbols}" "${class}::" at)
    if(NOT at EQUAL -1)
      list(APPEND found ${class})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

stand_in_symbols(${HARNESS} in_harness)
if(NOT in_harness)
  message(FATAL_ERROR "nm finds none of the stand-in's classes even in ${HARNESS}: cannot tell")
endif()
stand_in_symbols(${SHIPPED} in_game)
if(in_game)
  message(FATAL_ERROR "the shipped game ${SHIPPED} holds stand-in code: ${in_game}")
endif()
message(STATUS "no stand-in class in ${SHIPPED} (the harness has ${in_harness})")
