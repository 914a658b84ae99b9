# Three KorvFull processes play a ladder game with the ladder service (the
# test web server) on loopback: the crossroads map's ladder game, every side
# for itself, which the second sample mod offers (the guests switch to the
# host's mod as they join). The third player's machine leaves the others'
# state before a tick (the test setting KORV_DESYNC_AT): the host and the
# guest, a majority of two, mark it out of step and play on without a loss
# of synchronisation, while the third finds the synchronisation lost and
# reports its game invalid. The guest quits, the host, left alone, wins:
# both end reports name the third player, its name and ladder user id.
#   -DGAME=<game folder> -DOUT=<folder> -DHOST_SCRIPT=<file> -DGUEST_SCRIPT=<file>
#   -DTHIRD_SCRIPT=<file> -DWEB=<web_services.py> -DDESYNC_AT=<tick>
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/lobby_programs.cmake)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
korv_start_web_services(${WEB} ${OUT} web_pid port)
korv_run_lobby_programs(${OUT} ${GAME} ${HOST_SCRIPT} ${GUEST_SCRIPT}
  INI "ClanbaseURL=http://127.0.0.1:${port}/cb_inbound.php" "DisableClanbase=0"
  HOST_ARGS MOD sands THIRD ${THIRD_SCRIPT} THIRD_ENV "KORV_DESYNC_AT=${DESYNC_AT}")
execute_process(COMMAND kill ${web_pid})
korv_check_lobby_run(${OUT} ${HOST_SCRIPT} ${GUEST_SCRIPT} THIRD ${THIRD_SCRIPT})
if(NOT third_out MATCHES "life of object [0-9]+ changed on this machine before tick ${DESYNC_AT}")
  message(FATAL_ERROR "the third player's state did not leave the others'")
endif()
if(NOT third_out MATCHES "desync log dumped" OR NOT third_out MATCHES "the ladder's end report \\(invalid\\): OK")
  message(FATAL_ERROR "the third player did not find the synchronisation lost and report its game invalid")
endif()
# The third player's own report (its game invalid) carries the user id
# its login gave it.
file(READ ${OUT}/ladder_log.txt log)
if(NOT "\n${log}" MATCHES "\nACTION=EGWL&SID=[^&\n]*&UID=([0-9]+)&MESSAGE=-1\n")
  message(FATAL_ERROR "the ladder service got no report of an invalid game:\n${log}")
endif()
set(uid ${CMAKE_MATCH_1})
if(NOT log MATCHES "\nACTION=SGI[^\n]*&NAMES=([^&\n]*[;])?Third[;]")
  message(FATAL_ERROR "the match report does not list the third player:\n${log}")
endif()
foreach(who host guest)
  if(${who}_out MATCHES "Synchronization lost|desync log dumped")
    message(FATAL_ERROR "the ${who} found the synchronisation lost")
  endif()
  if(NOT ${who}_out MATCHES "the ladder's end report \\((quit|won); Out of step: Third \\(${uid}\\);\\): OK")
    message(FATAL_ERROR "the ${who}'s end report does not name the third player (user id ${uid}) out of step")
  endif()
endforeach()
# The service got them so: one quit and one win, each naming the third.
korv_check_web_requests(${OUT} "\nACTION=EGWL[^\n]*&MESSAGE=4&ERROR=Out of step: Third \\(${uid}\\),\n"
                        "\nACTION=EGWL[^\n]*&MESSAGE=1&ERROR=Out of step: Third \\(${uid}\\),\n")
message("the third player out of step: its game reported invalid; the guest's quit report and the host's \
win report name it (Third, user id ${uid})")
