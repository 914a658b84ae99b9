# Plays the same loopback game twice with the lockstep driver and checks that
# the two runs give the same state hash at every tick (a game without player
# commands runs the same sequence every time).
#   -DDRIVER=... -DKORVFULL=... -DGAME=... -DOUT=... -DPLAYERS=n -DTICKS=n
foreach(run 1 2)
  file(REMOVE_RECURSE ${OUT}/run${run})
  file(MAKE_DIRECTORY ${OUT}/run${run})
  execute_process(COMMAND ${DRIVER} ${KORVFULL} ${GAME} ${OUT}/run${run} ${PLAYERS} ${TICKS}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} failed (${rc}); the processes' output is in ${OUT}/run${run}")
  endif()
endforeach()
file(READ ${OUT}/run1/p0.ticks first)
file(READ ${OUT}/run2/p0.ticks second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two runs differ: compare ${OUT}/run1/p0.ticks and ${OUT}/run2/p0.ticks")
endif()
message("two runs of ${PLAYERS} processes: the same ${TICKS} state hashes")
