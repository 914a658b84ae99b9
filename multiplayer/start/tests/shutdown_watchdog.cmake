# A KorvFull host (WINDOW /H) with the master server (the test web server)
# on loopback, whose game list request hangs (its reply waits 60 s); the
# player quits at once. Stopping the master-server thread waits for the
# request, so the shut-down watchdog ends the program after five seconds
# with the fatal exit code and an error report that names the thread it was
# stopping.
#   -DGAME=<game folder> -DOUT=<folder> -DWEB=<web_services.py>
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/lobby_programs.cmake)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
set(ENV{KORV_WEB_SLOW} "GETLIST=60")
korv_start_web_services(${WEB} ${OUT} web_pid port)
korv_copy_game(${GAME} ${OUT}/game)
korv_loopback_address(${OUT} address)
korv_loopback_ini(${OUT}/game/korv.ini ${address})
file(READ ${OUT}/game/korv.ini ini)
string(REGEX REPLACE "MasterServerURL=[^\r\n]*" "MasterServerURL=http://127.0.0.1:${port}/index.php" ini "${ini}")
string(REGEX REPLACE "DisableMaster=[^\r\n]*" "DisableMaster=0" ini "${ini}")
file(WRITE ${OUT}/game/korv.ini "${ini}")
# The game's password dialog and the query about its maps, then the quit
# once the game list request hangs.
file(WRITE ${OUT}/script.txt "5 key 13\n20 key 13\n30 waitfile ${OUT}/ladder_log.txt.waiting\n32 quit\n")
execute_process(COMMAND env XDG_CONFIG_HOME=${OUT}/config XDG_DATA_HOME=${OUT}/user KORV_INPUT_SCRIPT=${OUT}/script.txt
                        ./KorvFull WINDOW /H
                WORKING_DIRECTORY ${OUT}/game RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 300)
execute_process(COMMAND kill ${web_pid})
message("${out}")
if(NOT code EQUAL 3)
  message(FATAL_ERROR "the program ended with ${code}, not with the watchdog's fatal exit code 3")
endif()
file(GLOB reports ${OUT}/game/Error_Logs/ErrorLog*.txt)
if(NOT reports)
  message(FATAL_ERROR "the watchdog wrote no error report")
endif()
list(GET reports 0 report)
file(READ ${report} text)
if(NOT text MATCHES "ErrorText +: AutoShutdown: Korvath has taken too long to shutdown. Last thread was MSThread")
  message(FATAL_ERROR "the watchdog's report does not name the master-server thread:\n${text}")
endif()
message("the watchdog ended the hung shut-down and named the thread it was stopping")
