# The lobby's services in two KorvFull processes on loopback, with the
# master server (the test web server) and the lobby chat (a real IRC
# server, ngircd, with a watcher in its channel): the host announces its
# game when it creates it; the chat nick follows the host's new name in the
# lobby; while the host's process is stopped, the guest's lobby shows the
# wait-for dialog, which hides when the server speaks again; the host's
# leave withdraws the announcement (DELETEGAME, launch "0"), and the guest,
# which joined from the command line, ends once its session is lost. Back
# on the start screen the host's /nick renames the player and the nick.
#   -DGAME=<game folder> -DOUT=<folder> -DHOST_SCRIPT=<file> -DGUEST_SCRIPT=<file>
#   -DWEB=<web_services.py> -DIRC=<irc_watch.py>
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/lobby_programs.cmake)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
if(NOT EXISTS /usr/sbin/ngircd AND NOT EXISTS /usr/bin/ngircd)
  message(FATAL_ERROR "ngircd is not installed (Debian package ngircd): the lobby chat needs a real IRC server")
endif()
korv_start_web_services(${WEB} ${OUT} web_pid port)
korv_start_test_service(${IRC} ${OUT}/irc_port.txt ${OUT}/irc_log.txt irc_pid irc_port "#korvath" _ZUZ_Renamed
                        _ZUZ_Again)
korv_run_lobby_programs(${OUT} ${GAME} ${HOST_SCRIPT} ${GUEST_SCRIPT}
  INI "MasterServerURL=http://127.0.0.1:${port}/index.php" "DisableMaster=0" "IRCHostName=127.0.0.1:${irc_port}"
  PAUSE_HOST ${OUT}/pause_host 4.5)
execute_process(COMMAND kill ${web_pid} ${irc_pid})
korv_check_lobby_run(${OUT} ${HOST_SCRIPT} ${GUEST_SCRIPT})
foreach(line "the wait-for dialog is shown \\(reason 1\\)" "the wait-for dialog is hidden \\(reason 1\\)"
             "the game joined from the command line is lost: the program ends")
  if(NOT guest_out MATCHES "${line}")
    message(FATAL_ERROR "the guest's output has no line \"${line}\"")
  endif()
endforeach()
korv_check_web_requests(${OUT} "\nACTION=ADDGAME&USER=" "\nACTION=DELETEGAME&LAUNCH=0&")
file(READ ${OUT}/irc_log.txt irc)
# The server says a nick is on (303) or the channel sees it change.
if(NOT irc MATCHES "(NICK :?| 303 watcher :[^\n]*)_ZUZ_Renamed")
  message(FATAL_ERROR "the chat nick did not follow the host's name:\n${irc}")
endif()
# The start screen's /nick: the nick and the player's stored name.
file(READ ${OUT}/host/config/korvath/registry.txt settings)
if(NOT irc MATCHES "(NICK :?| 303 watcher :[^\n]*)_ZUZ_Again" OR NOT settings MATCHES "\"MultiPlayerName\"=sz:\"Again\"")
  message(FATAL_ERROR "/nick did not rename the nick and the player:\n${irc}")
endif()
message("the lobby's services: announced and withdrawn, the nick renamed, the wait-for dialog shown and \
hidden, the guest ended with its session")
