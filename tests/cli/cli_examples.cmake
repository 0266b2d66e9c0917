# Runs brenmar-cli as a user would and compares its output with the documented examples.
function(expect_output expected)
  execute_process(COMMAND ${CLI} ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "brenmar-cli ${ARGN} exited ${rc}: ${err}")
  endif()
  if(NOT out STREQUAL "${expected}")
    message(FATAL_ERROR "brenmar-cli ${ARGN}\n  printed: ${out}\n expected: ${expected}")
  endif()
endfunction()

expect_output("F0 41 10 00 10 12 10 00 00 00 01 6F F7\n" dt1 10000000 01)
expect_output("address 12 40 24 04\nimage buff 14730\n" address part-patch 6 32 2 4)
expect_output("patch.chorus.type  1F 00 04 00  1  0..2  OFF | CHORUS | DELAY\n" params patch.chorus.type)

execute_process(COMMAND ${CLI} no-such-command RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "an unknown command exited ${rc}, not 2")
endif()
