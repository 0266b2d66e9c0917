# The start-up benchmark's hook (bench/startup_bench.cpp): with BRENMAR_QUIT_AFTER_FIRST_PAINT
# set, the program prints the moment of its main window's first paint and ends at once, without
# its closing sequence, which would write the port names and the images into the data folder.
# usage: cmake -DPROGRAM=brenmar -DHOME_DIR=empty-folder -P first_paint_report.cmake
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{BRENMAR_QUIT_AFTER_FIRST_PAINT} 1)
execute_process(COMMAND ${PROGRAM} --no-splash --home "${HOME_DIR}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "brenmar exited ${rc}: ${err}")
endif()
if(NOT out MATCHES "^first-paint [0-9]+ rss-kb [1-9][0-9]*\n$")
  message(FATAL_ERROR "brenmar printed: '${out}'")
endif()
foreach(written brenmar-ports.ini userxv5.dat buffxv5.dat)
  if(EXISTS "${HOME_DIR}/${written}")
    message(FATAL_ERROR "${written} was written: the closing sequence ran")
  endif()
endforeach()
file(REMOVE_RECURSE "${HOME_DIR}")
