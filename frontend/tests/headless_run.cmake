# The helpers of the headless fork tests: KorvFull's RUNMISSION switch run
# with the mission and further words, and the trace lines after a tick.
#   KORVFULL, GAME, MISSION and OUT are set by the including script.
# The runs play in a game folder of the test's own below OUT (the program
# writes saves and profiles beside itself), so that no other test's runs
# touch them; GAME and KORVFULL name that copy from here on.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/game_copy.cmake)
file(REMOVE_RECURSE ${OUT}/game)
korv_copy_game(${GAME} ${OUT}/game)
set(GAME ${OUT}/game)
set(KORVFULL ${GAME}/KorvFull)

# Runs the switch with the given words after the mission; sets rc, out, err
# and trace (the per-tick lines, one list element each).
function(run_mission)
  execute_process(COMMAND ${KORVFULL} RUNMISSION ${MISSION} ${ARGN}
                  WORKING_DIRECTORY ${GAME} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "\n *[0-9]+ +[0-9]+ [0-9a-f]+" lines "${out}")
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(trace "${lines}" PARENT_SCOPE)
endfunction()

# The trace lines of ticks above t.
function(after_tick t list out_var)
  set(kept)
  foreach(line IN LISTS ${list})
    string(REGEX MATCH "[0-9]+" tick "${line}")
    if(tick GREATER t)
      string(STRIP "${line}" line)
      list(APPEND kept "${line}")
    endif()
  endforeach()
  set(${out_var} "${kept}" PARENT_SCOPE)
endfunction()

