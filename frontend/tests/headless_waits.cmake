# The campaign's missions wait for the player: each, started on its own and
# played headless without an order of the player, neither ends nor is won
# within the ticks given (its people stand where they landed).
#   -DKORVFULL=<program> -DGAME=<game folder> -DOUT=<folder> -DTICKS=<n> -DMISSIONS=<name;name>
include(${CMAKE_CURRENT_LIST_DIR}/headless_run.cmake)
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)
foreach(MISSION IN LISTS MISSIONS)
  run_mission(${TICKS})
  if(NOT rc EQUAL 0 OR NOT out MATCHES "mission [^\n]*: tick [0-9]+, end kind 0, " OR err MATCHES "Runtime error")
    message(FATAL_ERROR "${MISSION} did not wait for the player's orders (exit code ${rc}):\n${out}${err}")
  endif()
  string(REGEX MATCH "([0-9]+) game ticks run" ran "${out}")
  if(NOT CMAKE_MATCH_1 EQUAL TICKS)
    message(FATAL_ERROR "${MISSION} stopped after ${CMAKE_MATCH_1} of ${TICKS} ticks:\n${out}")
  endif()
  message("${MISSION}: ${TICKS} ticks without orders, still running")
endforeach()
