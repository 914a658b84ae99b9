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
# both. Neither output nor any file the programs wrote holds the password.
#   -DGAME=<game folder> -DOUT=<folder> -DHOST_SCRIPT=<file> -DGUEST_SCRIPT=<file>
#   -DHOST_ARGS=<switches before the host's WINDOW /H>
#   -DGUEST_MATCH=<a regular expression the guest's output must match>
#   -DNO_GAME=1: the scripts end in the lobby (no traces to compare)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/loopback_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/game_copy.cmake)
file(REMOVE_RECURSE ${OUT})
korv_loopback_address(${OUT} address)
foreach(who host guest)
  file(MAKE_DIRECTORY ${OUT}/${who}/config ${OUT}/${who}/user ${OUT}/${who}/game)
  korv_copy_game(${GAME} ${OUT}/${who}/game)
  korv_loopback_ini(${OUT}/${who}/game/korv.ini ${address})
endforeach()
file(READ ${HOST_SCRIPT} host_script)
file(READ ${GUEST_SCRIPT} guest_script)
string(REPLACE "{OUT}" "${OUT}" host_script "${host_script}")
string(REPLACE "{OUT}" "${OUT}" guest_script "${guest_script}")
file(WRITE ${OUT}/host/script.txt "${host_script}")
file(WRITE ${OUT}/guest/script.txt "${guest_script}")
foreach(who host guest)
  set(env_${who} "XDG_CONFIG_HOME=${OUT}/${who}/config XDG_DATA_HOME=${OUT}/${who}/user \
KORV_INPUT_SCRIPT=${OUT}/${who}/script.txt KORV_TICK_TRACE=${OUT}/${who}_ticks.txt")
endforeach()
# The guest's join switch keeps trying until the host's server answers.
execute_process(
  COMMAND sh -c "cd ${OUT}/guest/game && env ${env_guest} ./KorvFull WINDOW /J x ${address} > ${OUT}/guest.txt 2>&1 & \
guest=$!; cd ${OUT}/host/game && env ${env_host} ./KorvFull ${HOST_ARGS} WINDOW /H > ${OUT}/host.txt 2>&1 & host=$!; \
wait $guest; g=$?; wait $host; h=$?; echo guest $g host $h"
  RESULT_VARIABLE rc OUTPUT_VARIABLE codes TIMEOUT 240)
file(READ ${OUT}/host.txt host_out)
file(READ ${OUT}/guest.txt guest_out)
message("host:\n${host_out}\nguest:\n${guest_out}\n${codes}")
if(NOT host_out MATCHES "hosting a game \\(with a password\\), joined")
  message(FATAL_ERROR "the host did not host its game")
endif()
if(NOT guest_out MATCHES "join of 127\\.\\*\\*\\*: wrong password.*join of 127\\.\\*\\*\\*: joined")
  message(FATAL_ERROR "the guest did not join with the password")
endif()
if(GUEST_MATCH AND NOT guest_out MATCHES "${GUEST_MATCH}")
  message(FATAL_ERROR "the guest's output does not match ${GUEST_MATCH}")
endif()
if(host_out MATCHES "in vain" OR guest_out MATCHES "in vain")
  message(FATAL_ERROR "a script waited in vain")
endif()
if(NOT codes MATCHES "guest 0 host 0")
  message(FATAL_ERROR "the processes ended with ${codes}")
endif()
# Every screen the scripts photographed is there.
foreach(script ${HOST_SCRIPT} ${GUEST_SCRIPT})
  file(STRINGS ${script} shots REGEX " shot ")
  foreach(line ${shots})
    string(REGEX REPLACE ".* shot \\{OUT\\}/" "" png "${line}")
    if(NOT EXISTS ${OUT}/${png})
      message(FATAL_ERROR "no ${png}")
    endif()
  endforeach()
endforeach()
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
# The traces: "<tick> <state hash> <attitudes>" per tick.
foreach(who host guest)
  file(STRINGS ${OUT}/${who}_ticks.txt lines_${who})
  list(LENGTH lines_${who} count_${who})
endforeach()
set(common ${count_host})
if(count_guest LESS common)
  set(common ${count_guest})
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
