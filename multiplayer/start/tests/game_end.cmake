# Two KorvFull processes play two multiplayer games one after the other,
# with the ladder service (the test web server) on loopback.
# The first game is played to its end: one team loses its people; on the
# way it is paused, and both machines stand still at the same tick. Each
# machine ends the game at one tick, one with the victory and the other
# with the defeat, shows its debriefing and then the main menu; both tick
# traces agree at every tick and the games run one tick a frame.
# From the menu the same two programs host and join the second game, a
# ladder game: the guest's machine leaves the others' state before a tick
# (the test setting KORV_DESYNC_AT), both find the synchronisation lost and
# dump their state snapshots; the guest loses its game, the host leaves its
# own; both debriefings report to the ladder service, the result marked
# invalid for the lost synchronisation.
#   -DGAME=<game folder> -DOUT=<folder> -DHOST_SCRIPT=<file> -DGUEST_SCRIPT=<file>
#   -DWEB=<web_services.py> -DDESYNC_AT=<tick of the second game>
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/lobby_programs.cmake)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
korv_start_web_services(${WEB} ${OUT} web_pid port)
korv_run_lobby_programs(${OUT} ${GAME} ${HOST_SCRIPT} ${GUEST_SCRIPT}
  INI "ClanbaseURL=http://127.0.0.1:${port}/cb_inbound.php" "DisableClanbase=0"
  GUEST_ENV "KORV_DESYNC_AT=${DESYNC_AT}")
execute_process(COMMAND kill ${web_pid})
korv_check_lobby_run(${OUT} ${HOST_SCRIPT} ${GUEST_SCRIPT})
# The two games' ends: "<tick>, end kind <k>" of each game on each machine.
foreach(who host guest)
  string(REGEX MATCHALL "game from the menu ended at tick [0-9]+, end kind -?[0-9]+" ends_${who} "${${who}_out}")
  list(LENGTH ends_${who} n)
  if(NOT n EQUAL 2)
    message(FATAL_ERROR "the ${who} ended ${n} games, not two")
  endif()
  list(GET ends_${who} 0 first_${who})
  string(REGEX REPLACE ".*tick ([0-9]+),.*" "\\1" first_tick_${who} "${first_${who}}")
  string(REGEX REPLACE ".*end kind " "" first_kind_${who} "${first_${who}}")
  korv_check_pace(${who} "${${who}_out}")
endforeach()
if(NOT first_tick_host EQUAL first_tick_guest)
  message(FATAL_ERROR "the first game ended at tick ${first_tick_host} and ${first_tick_guest}")
endif()
if(first_tick_host LESS 700)
  message(FATAL_ERROR "the first game ended at tick ${first_tick_host}, too soon for its debriefing")
endif()
set(kinds "${first_kind_host} ${first_kind_guest}")
if(NOT kinds STREQUAL "11 10" AND NOT kinds STREQUAL "10 11")
  message(FATAL_ERROR "the first game ended with the kinds ${kinds}: not one victory and one defeat")
endif()
# The pause: both machines stood still at the same tick.
foreach(who host guest)
  if(NOT ${who}_out MATCHES "the multiplayer game pauses at tick [0-9]+.*the multiplayer game goes on at tick ([0-9]+)")
    message(FATAL_ERROR "the ${who}'s game did not pause")
  endif()
  set(resumed_${who} ${CMAKE_MATCH_1})
endforeach()
if(NOT resumed_host EQUAL resumed_guest)
  message(FATAL_ERROR "the machines stood still at ticks ${resumed_host} and ${resumed_guest}")
endif()
# The traces: both games, each from tick 1; equal in the first game and in
# the second up to the tick the guest's state left the host's. The game's
# last tick comes twice: the second time, with the tick counter held, each
# machine ends the game its own way (won or lost), so it is not compared.
foreach(who host guest)
  file(STRINGS ${OUT}/${who}_ticks.txt lines_${who})
endforeach()
list(LENGTH lines_host count)
set(game 1)
set(previous 0)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET lines_host ${i} h)
  string(REGEX MATCH "[0-9]+" tick "${h}")
  if(tick LESS previous)
    set(game 2)
  endif()
  set(ending FALSE)
  if(tick EQUAL previous)
    set(ending TRUE)
  endif()
  set(previous ${tick})
  # The change comes after the tick before it (its state hash already holds it).
  math(EXPR next "${tick} + 1")
  if(game EQUAL 2 AND NOT next LESS DESYNC_AT)
    break()
  endif()
  list(GET lines_guest ${i} g)
  if(NOT ending AND NOT h STREQUAL g)
    message(FATAL_ERROR "the machines differ in game ${game} at line ${i}:\nhost  ${h}\nguest ${g}")
  endif()
endforeach()
if(NOT game EQUAL 2)
  message(FATAL_ERROR "the traces hold one game only")
endif()
# The second game: the lost synchronisation, its snapshots, the guest's loss.
if(NOT guest_out MATCHES "life of object [0-9]+ changed on this machine before tick ${DESYNC_AT}")
  message(FATAL_ERROR "the guest's state did not leave the host's")
endif()
foreach(who host guest)
  if(NOT ${who}_out MATCHES "desync log dumped at tick [0-9]+ to [^\n]*/(LOG_[^\n/]*_[0-9]+_\\.txt)")
    message(FATAL_ERROR "the ${who} dumped no state snapshot")
  endif()
  file(READ ${OUT}/${who}/game/${CMAKE_MATCH_1} dump)
  if(NOT dump MATCHES "DUMPED: .*Human [0-9]+")
    message(FATAL_ERROR "the ${who}'s snapshot holds no state")
  endif()
  list(GET ends_${who} 1 second)
  if(NOT ${who}_out MATCHES "the ladder's end report \\(invalid\\): OK")
    message(FATAL_ERROR "the ${who}'s debriefing sent no end report to the ladder")
  endif()
endforeach()
list(GET ends_guest 1 second_guest)
if(NOT second_guest MATCHES "end kind 10$")
  message(FATAL_ERROR "the guest's second game did not end lost: ${second_guest}")
endif()
file(STRINGS ${OUT}/ladder_log.txt reports REGEX "^ACTION=EGWL.*MESSAGE=-1")
list(LENGTH reports n)
if(NOT n EQUAL 2)
  message(FATAL_ERROR "the ladder service got ${n} end reports, not two")
endif()
file(STRINGS ${OUT}/ladder_log.txt starts REGEX "^ACTION=SGI")
if(NOT starts)
  message(FATAL_ERROR "the ladder service heard of no match")
endif()
message("first game: ended at tick ${first_tick_host} (${kinds}), paused at tick ${resumed_host}; second game: \
synchronisation lost, ${n} end reports at the ladder service")
