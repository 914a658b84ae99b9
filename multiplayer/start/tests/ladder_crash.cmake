# Two KorvFull processes start a ladder game with the ladder service and the
# master server (the test web server) on loopback; the guest's program
# crashes in the game: its crash path writes the error report with the
# game's state, reports the game to the ladder service as crashed (result 3,
# with the crash's text) and ends with exit code 1; the host quits through
# the game's file menu, which reports its quit (result 4). The host's game
# was announced when it was created and withdrawn when it launched.
#   -DGAME=<game folder> -DOUT=<folder> -DHOST_SCRIPT=<file> -DGUEST_SCRIPT=<file>
#   -DWEB=<web_services.py>
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/lobby_programs.cmake)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
korv_start_web_services(${WEB} ${OUT} web_pid port)
korv_run_lobby_programs(${OUT} ${GAME} ${HOST_SCRIPT} ${GUEST_SCRIPT}
  INI "ClanbaseURL=http://127.0.0.1:${port}/cb_inbound.php" "DisableClanbase=0"
      "MasterServerURL=http://127.0.0.1:${port}/index.php" "DisableMaster=0")
execute_process(COMMAND kill ${web_pid})
# The guest's crash ends it with exit code 1, the host quits.
korv_check_lobby_run(${OUT} ${HOST_SCRIPT} ${GUEST_SCRIPT} CODES "guest 1 host 0")
if(NOT guest_out MATCHES "KorvFull: a fault in the test's ladder game")
  message(FATAL_ERROR "the guest did not take the crash path")
endif()
if(NOT guest_out MATCHES "the ladder's end report \\(crashed\\): OK")
  message(FATAL_ERROR "the guest's crash was not reported to the ladder service")
endif()
if(NOT host_out MATCHES "the ladder's end report \\(quit\\): OK")
  message(FATAL_ERROR "the host's quit was not reported to the ladder service")
endif()
# One line a request: the crash report, the quit report, the announcement and its withdrawal at the launch.
korv_check_web_requests(${OUT} "\nACTION=EGWL[^\n]*MESSAGE=3[^\n]*ERROR=a fault in the test's ladder game"
                        "\nACTION=EGWL[^\n]*MESSAGE=4" "\nACTION=ADDGAME&USER=" "\nACTION=DELETEGAME&LAUNCH=1&")
file(GLOB reports_written ${OUT}/guest/game/Error_Logs/ErrorLog*.txt)
if(NOT reports_written)
  message(FATAL_ERROR "the guest wrote no error report")
endif()
# The report carries the state of the game that crashed.
list(GET reports_written 0 report)
file(READ ${report} text)
foreach(line "ErrorType +: Unknown" "ErrorText +: a fault in the test's ladder game" "Multiplayer +: True" "Multi.GameState +: Game"
             "Multi.Joined +: True" "Multi.IAMServer +: False" "MultiDef.MapName +: Skirmish.Ladder" "InterfSide +: [1-3]")
  if(NOT text MATCHES "${line}")
    message(FATAL_ERROR "the error report has no line ${line}:\n${text}")
  endif()
endforeach()
message("the guest's crash: error report written with the game's state, one crash report at the ladder \
service; the host's quit reported; the game announced and withdrawn at its launch")
