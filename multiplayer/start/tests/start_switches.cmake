# Two KorvFull processes in their windows under the dummy driver, each in its
# own copy of the game folder bound to the test's loopback address: the guest starts first with
# the join switch /J (it keeps trying for 30 s), then the host with /H, whose
# start screen asks for the password (typed by its input script) and hosts.
# The guest's start screen joins with the same password after the server
# refused the empty one, and both reach the lobby.
# Neither the output nor any file the programs write holds the password.
#   -DKORVFULL=<program> -DGAME=<game folder> -DOUT=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/loopback_game.cmake)
file(REMOVE_RECURSE ${OUT})
korv_loopback_address(${OUT} address)
foreach(who host guest)
  file(MAKE_DIRECTORY ${OUT}/${who}/config ${OUT}/${who}/user ${OUT}/${who}/game)
  file(COPY ${GAME}/ DESTINATION ${OUT}/${who}/game PATTERN UserProfiles EXCLUDE PATTERN Error_Logs EXCLUDE
       PATTERN "LOG_*" EXCLUDE)
  korv_loopback_ini(${OUT}/${who}/game/korv.ini ${address})
endforeach()
# The host types the password into its dialog; the guest types it when the
# server refuses the join without one. Both quit some frames after the lobby.
# Enter at frame 20 closes a query the lobby may show about its maps.
file(WRITE ${OUT}/host/script.txt "3 type secret\n5 key 13\n20 key 13\n400 shot ${OUT}/host_lobby.png\n401 quit\n")
file(WRITE ${OUT}/guest/script.txt "3 type secret\n5 key 13\n60 shot ${OUT}/guest_lobby.png\n61 quit\n")
set(run "")
foreach(who host guest)
  set(env_${who} "XDG_CONFIG_HOME=${OUT}/${who}/config XDG_DATA_HOME=${OUT}/${who}/user KORV_INPUT_SCRIPT=${OUT}/${who}/script.txt")
endforeach()
execute_process(
  COMMAND sh -c "cd ${OUT}/guest/game && env ${env_guest} ./KorvFull WINDOW /J x ${address} > ${OUT}/guest.txt 2>&1 & \
guest=$!; sleep 1; cd ${OUT}/host/game && env ${env_host} ./KorvFull WINDOW /H > ${OUT}/host.txt 2>&1 & host=$!; \
wait $guest; g=$?; wait $host; h=$?; echo guest $g host $h"
  RESULT_VARIABLE rc OUTPUT_VARIABLE codes TIMEOUT 120)
file(READ ${OUT}/host.txt host_out)
file(READ ${OUT}/guest.txt guest_out)
message("host:\n${host_out}\nguest:\n${guest_out}\n${codes}")
if(NOT host_out MATCHES "hosting a game \\(with a password\\), joined")
  message(FATAL_ERROR "the host did not host its game")
endif()
if(NOT guest_out MATCHES "join of 127\\.\\*\\*\\*: wrong password.*join of 127\\.\\*\\*\\*: joined")
  message(FATAL_ERROR "the guest did not join with the password")
endif()
if(host_out MATCHES "secret" OR guest_out MATCHES "secret")
  message(FATAL_ERROR "a password reached the output")
endif()
# Nor any file the two programs wrote: logs, settings, profiles.
file(GLOB_RECURSE written ${OUT}/host/config/* ${OUT}/host/user/* ${OUT}/guest/config/* ${OUT}/guest/user/*
     ${OUT}/host/game/LOG_* ${OUT}/guest/game/LOG_* ${OUT}/host/game/UserProfiles/* ${OUT}/guest/game/UserProfiles/*
     ${OUT}/host/game/Error_Logs/* ${OUT}/guest/game/Error_Logs/*)
foreach(f ${written})
  file(STRINGS ${f} hits REGEX "secret")
  if(hits)
    message(FATAL_ERROR "the password was written to ${f}")
  endif()
endforeach()
if(NOT codes MATCHES "guest 0 host 0")
  message(FATAL_ERROR "the processes ended with ${codes}")
endif()
