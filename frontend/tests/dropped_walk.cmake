# A guest dropped by the host: host and guest in their windows on loopback
# (cmake/lobby_programs.cmake); once the game runs, the guest's program is
# stopped, the host's wait-for dialog drops it once the server has heard
# nothing from it for 11 s, and the guest, going on, is told so over its
# main menu. The guest's frames must match their pinned digests.
#   -DGAME=<game folder> -DOUT=<folder> -DHOST_SCRIPT=<file> -DGUEST_SCRIPT=<file>
#   -DGOLDEN=<file of "<frame> <SHA-256>" lines>
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/lobby_programs.cmake)
file(REMOVE_RECURSE ${OUT})
korv_run_lobby_programs(${OUT} ${GAME} ${HOST_SCRIPT} ${GUEST_SCRIPT} PAUSE_GUEST ${OUT}/stop_guest 11)
korv_check_lobby_run(${OUT} ${HOST_SCRIPT} ${GUEST_SCRIPT})
if(NOT guest_out MATCHES "KorvFull: Player has been dropped\\. \\(told by the server at tick [0-9]+\\)")
  message(FATAL_ERROR "the guest was not told that it was dropped")
endif()
if(NOT host_out MATCHES "game from the menu ended at tick [0-9]+, end kind 11")
  message(FATAL_ERROR "the host, left alone, did not win")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/golden_frames.cmake)
korv_check_golden_frames(${OUT} ${GOLDEN})
message("the dropped guest's frames as pinned")
