# Runs KorvFull's headless mission switch twice on a mission of the sample
# data and checks that both runs end with exit code 0 and print the same
# final state hash.
#   -DKORVFULL=<program> -DGAME=<game folder> -DMISSION=<name> -DTICKS=<n> -DOUT=<folder>
foreach(run 1 2)
  file(MAKE_DIRECTORY ${OUT}/config${run} ${OUT}/user${run})
  set(ENV{XDG_CONFIG_HOME} ${OUT}/config${run})
  set(ENV{XDG_DATA_HOME} ${OUT}/user${run})
  execute_process(COMMAND ${KORVFULL} RUNMISSION ${MISSION} ${TICKS}
                  WORKING_DIRECTORY ${GAME} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} of ${MISSION} ended with ${rc}")
  endif()
  if(NOT out MATCHES "mission [^\n]*: tick [0-9]+, end kind -?[0-9]+, state hash ([0-9a-f]+)")
    message(FATAL_ERROR "run ${run} of ${MISSION} printed no state hash")
  endif()
  set(hash${run} ${CMAKE_MATCH_1})
  if(err MATCHES "Runtime error")
    message(FATAL_ERROR "a script of ${MISSION} failed in run ${run}")
  endif()
endforeach()
if(NOT hash1 STREQUAL hash2)
  message(FATAL_ERROR "the two runs of ${MISSION} ended with the hashes ${hash1} and ${hash2}")
endif()
message("both runs: ${hash1}")
