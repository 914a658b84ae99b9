# Two KorvFull processes on loopback (see cmake/lobby_programs.cmake): the
# host creates a game and picks a map of two players, the guest opens the
# multiplayer start screen from the main menu (no join switch) and waits
# until its server list shows the game with that map's capacity.
#   -DGAME=<game folder> -DOUT=<folder> -DHOST_SCRIPT=<file> -DGUEST_SCRIPT=<file>
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/lobby_programs.cmake)
file(REMOVE_RECURSE ${OUT})
korv_run_lobby_programs(${OUT} ${GAME} ${HOST_SCRIPT} ${GUEST_SCRIPT} GUEST_MENU)
if(NOT host_out MATCHES "hosting a game \\(no password\\), joined")
  message(FATAL_ERROR "the host did not host its game")
endif()
korv_check_lobby_run(${OUT} ${HOST_SCRIPT} ${GUEST_SCRIPT})
