# Two KorvFull processes start a ladder game with the ladder service (the
# test web server) on loopback; the guest's program crashes in the game:
# its crash path writes the error report, reports the game to the ladder
# service as crashed (result 3, with the crash's text) and ends with exit
# code 1; the host quits.
#   -DGAME=<game folder> -DOUT=<folder> -DHOST_SCRIPT=<file> -DGUEST_SCRIPT=<file>
#   -DWEB=<web_services.py>
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/lobby_programs.cmake)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
korv_start_web_services(${WEB} ${OUT} web_pid port)
korv_run_lobby_programs(${OUT} ${GAME} ${HOST_SCRIPT} ${GUEST_SCRIPT}
  INI "ClanbaseURL=http://127.0.0.1:${port}/cb_inbound.php" "DisableClanbase=0")
execute_process(COMMAND kill ${web_pid})
# The guest's crash ends it with exit code 1, the host quits.
korv_check_lobby_run(${OUT} ${HOST_SCRIPT} ${GUEST_SCRIPT} CODES "guest 1 host 0")
if(NOT guest_out MATCHES "KorvFull: a fault in the test's ladder game")
  message(FATAL_ERROR "the guest did not take the crash path")
endif()
if(NOT guest_out MATCHES "the ladder's end report \\(crashed\\): OK")
  message(FATAL_ERROR "the guest's crash was not reported to the ladder service")
endif()
file(STRINGS ${OUT}/ladder_log.txt reports REGEX "^ACTION=EGWL.*MESSAGE=3.*ERROR=a fault in the test's ladder game")
list(LENGTH reports n)
if(NOT n EQUAL 1)
  file(READ ${OUT}/ladder_log.txt log)
  message(FATAL_ERROR "the ladder service got ${n} crash reports, not one:\n${log}")
endif()
file(GLOB reports_written ${OUT}/guest/game/Error_Logs/ErrorLog*.txt)
if(NOT reports_written)
  message(FATAL_ERROR "the guest wrote no error report")
endif()
message("the guest's crash: error report written, one crash report at the ladder service")
