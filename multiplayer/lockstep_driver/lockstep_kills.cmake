# Plays the same three-process game several times and kills the host with
# SIGKILL at a moment drawn from a fixed seed each time: the two survivors
# elect a new host and play on with equal state hashes at every tick (on the
# crossroads map, where each of the three has a start position, so that two
# players stand against each other after the host has gone).
#   -DDRIVER=... -DKORVFULL=... -DGAME=... -DOUT=... -DRUNS=n -DTICKS=n
foreach(seed RANGE 1 ${RUNS})
  set(dir ${OUT}/seed${seed})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${DRIVER} ${KORVFULL} ${GAME} ${dir} 3 ${TICKS}
                          WITH 1 DROPAFTER WITH 1 0 WITH 2 DROPAFTER WITH 2 0 KILLHOSTRANDOM ${seed}
                          ALL MAP ALL Crossroads
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("seed ${seed}: ${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "seed ${seed} failed (${rc}); the processes' output is in ${dir}")
  endif()
endforeach()
