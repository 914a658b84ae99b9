# Two KorvFull processes in their windows under the dummy driver, each in its
# own copy of the game folder bound to the test's loopback address, driven by
# their input scripts (-DHOST_SCRIPT, -DGUEST_SCRIPT; {OUT} is this folder).
# The guest starts with the join switch /J (it keeps trying for 30 s), the
# host with /H, whose start screen asks for the password (typed by its
# script) and hosts; the guest's start screen joins with the same password
# after the server refused the empty one.
# The scripts meet through the guest's ready file and wait for what the
# other side's actions show (players counted, the start check's status, the
# game screen, game ticks), never for a time.
# Both play the game started from the lobby; their tick traces must agree at
# every tick both ran, and the attitudes must change at the same tick on
# both; the host's game runs one tick a frame (the session's pace). Neither
# output nor any file the programs wrote holds the password.
#   -DGAME=<game folder> -DOUT=<folder> -DHOST_SCRIPT=<file> -DGUEST_SCRIPT=<file>
#   -DHOST_ARGS=<switches before the host's WINDOW /H>
#   -DGUEST_MATCH=<a regular expression the guest's output must match>
#   -DNO_GAME=1: the scripts end in the lobby (no traces to compare)
#   -DGUEST_OUTLIVES=<n>: the host quits first and the guest's game runs at
#    least n ticks past the host's last one (the game survives its host)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/lobby_programs.cmake)
file(REMOVE_RECURSE ${OUT})
korv_run_lobby_programs(${OUT} ${GAME} ${HOST_SCRIPT} ${GUEST_SCRIPT} HOST_ARGS ${HOST_ARGS})
if(NOT host_out MATCHES "hosting a game \\(with a password\\), joined")
  message(FATAL_ERROR "the host did not host its game")
endif()
if(NOT guest_out MATCHES "join of 127\\.\\*\\*\\*: wrong password.*join of 127\\.\\*\\*\\*: joined")
  message(FATAL_ERROR "the guest did not join with the password")
endif()
if(GUEST_MATCH AND NOT guest_out MATCHES "${GUEST_MATCH}")
  message(FATAL_ERROR "the guest's output does not match ${GUEST_MATCH}")
endif()
korv_check_lobby_run(${OUT} ${HOST_SCRIPT} ${GUEST_SCRIPT})
# Neither the outputs nor any file the two programs wrote: logs, settings, profiles.
file(GLOB_RECURSE written ${OUT}/host/config/* ${OUT}/host/user/* ${OUT}/guest/config/* ${OUT}/guest/user/*
     ${OUT}/host/game/LOG_* ${OUT}/guest/game/LOG_* ${OUT}/host/game/UserProfiles/* ${OUT}/guest/game/UserProfiles/*
     ${OUT}/host/game/Error_Logs/* ${OUT}/guest/game/Error_Logs/*)
foreach(f ${OUT}/host.txt ${OUT}/guest.txt ${written})
  file(STRINGS ${f} hits REGEX "secret")
  if(hits)
    message(FATAL_ERROR "the password reached ${f}")
  endif()
endforeach()
if(NO_GAME)
  return()
endif()
korv_check_pace(host "${host_out}")
# The traces: "<tick> <state hash> <attitudes>" per tick.
foreach(who host guest)
  file(STRINGS ${OUT}/${who}_ticks.txt lines_${who})
  list(LENGTH lines_${who} count_${who})
endforeach()
set(common ${count_host})
if(count_guest LESS common)
  set(common ${count_guest})
endif()
if(GUEST_OUTLIVES)
  math(EXPR wanted "${count_host} + ${GUEST_OUTLIVES}")
  if(count_guest LESS wanted)
    message(FATAL_ERROR "the guest ran ${count_guest} ticks, the host ${count_host}: the game did not go on without its host")
  endif()
endif()
if(common LESS 300)
  message(FATAL_ERROR "the machines ran ${count_host} and ${count_guest} ticks, fewer than 300 together")
endif()
math(EXPR last "${common} - 1")
set(changed "")
foreach(i RANGE ${last})
  list(GET lines_host ${i} h)
  list(GET lines_guest ${i} g)
  if(NOT h STREQUAL g)
    message(FATAL_ERROR "the machines differ at line ${i}:\nhost  ${h}\nguest ${g}")
  endif()
  string(REGEX REPLACE ".* " "" attitudes "${h}")
  if(i EQUAL 0)
    set(first_attitudes ${attitudes})
  elseif(NOT changed AND NOT attitudes STREQUAL first_attitudes)
    string(REGEX MATCH "^ *[0-9]+" changed "${h}")
  endif()
endforeach()
if(NOT changed)
  message(FATAL_ERROR "the diplomacy change reached neither machine in ${common} ticks")
endif()
message("${common} ticks with equal state hashes on both machines; the attitudes changed at tick ${changed} on both")
