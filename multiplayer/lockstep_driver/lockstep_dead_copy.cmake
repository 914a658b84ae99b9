# A human of side 1 (the host's) dies at the same tick on both machines of a
# loopback game: the driver checks equal state hashes at every tick, and this
# script that the host kept the dead-unit copy while the guest took only its
# number.
#   -DDRIVER=... -DKORVFULL=... -DGAME=... -DOUT=... -DTICKS=n -DKILLAT=n
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${DRIVER} ${KORVFULL} ${GAME} ${OUT} 2 ${TICKS}
                        WITH 0 KILLHUMAN WITH 0 ${KILLAT} WITH 1 KILLHUMAN WITH 1 ${KILLAT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game failed (${rc}); the processes' output is in ${OUT}")
endif()
file(READ ${OUT}/p0.log host)
file(READ ${OUT}/p1.log guest)
set(died "human [0-9]+ of side 1 died before tick ${KILLAT}")
if(NOT host MATCHES "${died}; dead-unit copy [0-9]+ kept on this machine")
  message(FATAL_ERROR "the host kept no dead-unit copy: see ${OUT}/p0.log")
endif()
if(NOT guest MATCHES "${died}; number [0-9]+ taken without a copy")
  message(FATAL_ERROR "the guest did not take the copy's number alone: see ${OUT}/p1.log")
endif()
if(host MATCHES "Synchronization lost" OR guest MATCHES "Synchronization lost")
  message(FATAL_ERROR "a machine lost its synchronisation: see ${OUT}")
endif()
string(REGEX MATCH "dead-unit copy ([0-9]+)" m "${host}")
set(copy ${CMAKE_MATCH_1})
if(NOT guest MATCHES "number ${copy} taken")
  message(FATAL_ERROR "the guest took another number than the host's copy ${copy}")
endif()
message("the host kept dead-unit copy ${copy}; both machines in step after it")
