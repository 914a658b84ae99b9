# Two KorvFull processes play two multiplayer games one after the other on
# loopback (the scripts of lobby_programs.cmake): the first ends when the
# guest leaves it, with the host's victory; the second, hosted and joined
# again from the main menu on the map the lobby still names, starts.
#   -DGAME=<game folder> -DOUT=<folder> -DHOST_SCRIPT=<file> -DGUEST_SCRIPT=<file>
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/lobby_programs.cmake)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
korv_run_lobby_programs(${OUT} ${GAME} ${HOST_SCRIPT} ${GUEST_SCRIPT})
korv_check_lobby_run(${OUT} ${HOST_SCRIPT} ${GUEST_SCRIPT})
# The host's first game: won when the guest had left; then the second game ran.
if(NOT host_out MATCHES "game from the menu ended at tick [0-9]+, end kind 11")
  message(FATAL_ERROR "the host, left alone, did not win its first game")
endif()
if(NOT host_out MATCHES "game from the menu at the quit: tick [1-9][0-9]*")
  message(FATAL_ERROR "the host's second game did not run")
endif()
message("the first game won by the player left alone, the second game started")
