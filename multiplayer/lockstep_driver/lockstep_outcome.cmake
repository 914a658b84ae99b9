# Plays one loopback game with the lockstep driver (equal hashes at every
# tick) and checks what each process printed.
#   -DDRIVER=... -DKORVFULL=... -DGAME=... -DOUT=... -DPLAYERS=n -DTICKS=n
#   -DARGS=<the driver's further words, separated by blanks>
#   -DEXPECT=<a regular expression every process's output must match>
#   -DEXPECT_<i>=<a regular expression process i's output must match>
#   -DSAME=<a regular expression with one group that must give the same text in every process's output>
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${DRIVER} ${KORVFULL} ${GAME} ${OUT} ${PLAYERS} ${TICKS} ${args}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game failed (${rc}); the processes' output is in ${OUT}")
endif()
math(EXPR last "${PLAYERS} - 1")
set(first_same "")
foreach(i RANGE ${last})
  file(READ ${OUT}/p${i}.log log)
  foreach(pattern "${EXPECT}" "${EXPECT_${i}}")
    if(pattern AND NOT log MATCHES "${pattern}")
      message(FATAL_ERROR "process ${i}'s output (${OUT}/p${i}.log) does not match \"${pattern}\"")
    endif()
  endforeach()
  if(SAME)
    if(NOT log MATCHES "${SAME}")
      message(FATAL_ERROR "process ${i}'s output (${OUT}/p${i}.log) does not match \"${SAME}\"")
    endif()
    if(i EQUAL 0)
      set(first_same "${CMAKE_MATCH_1}")
    elseif(NOT CMAKE_MATCH_1 STREQUAL first_same)
      message(FATAL_ERROR "process ${i} printed \"${CMAKE_MATCH_1}\" where process 0 printed \"${first_same}\"")
    endif()
  endif()
endforeach()
