# The keys of a game in KorvFull's window (the sample mission under the
# dummy video driver, its objectives window kept shut): Escape ends a
# building placement, so the click after it builds nothing (without Escape
# the same click posts the building's line); Alt+X quits a running game at
# once but not while a modal dialog (the options) is open.
#   -DGAME=<game folder> -DOUT=<folder>
file(REMOVE_RECURSE ${OUT})
set(CONFIG_DIR ${OUT}/config)
include(${CMAKE_CURRENT_LIST_DIR}/quiet_objectives.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/fixed_seed.cmake)
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)
set(ENV{KORV_FRAME_MS} 16)

# play(<name> <steps...>): runs the steps (after the opening dialogue: the
# engineer selected, a placement started) with a quit at frame 600; sets
# frames (the frames the window ran) and posted (the command log).
set(placing "470 leftdown 195 365" "470 mousemove 240 415" "470 leftup 240 415" "473 build 4"
            "473 mousemove 406 468")
function(play name)
  list(JOIN ARGN "\n" steps)
  file(WRITE ${OUT}/${name}.txt "${steps}\n600 quit\n")
  set(ENV{KORV_INPUT_SCRIPT} ${OUT}/${name}.txt)
  set(ENV{KORV_COMMAND_LOG} ${OUT}/${name}_commands.txt)
  execute_process(COMMAND ${GAME}/KorvFull WINDOW MISSION Sample WORKING_DIRECTORY ${GAME}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "window closed after ([0-9]+) frames")
    message(FATAL_ERROR "${name}: the game ended with ${rc}:\n${out}${err}")
  endif()
  set(frames ${CMAKE_MATCH_1} PARENT_SCOPE)
  file(READ ${OUT}/${name}_commands.txt log)
  set(posted "${log}" PARENT_SCOPE)
endfunction()

play(escape ${placing} "476 press 27" "480 leftclick 406 468")
if(posted MATCHES ">B")
  message(FATAL_ERROR "after Escape the click placed the building:\n${posted}")
endif()
play(no_escape ${placing} "480 leftclick 406 468")
if(NOT posted MATCHES ">B")
  message(FATAL_ERROR "without Escape the click placed no building:\n${posted}")
endif()
set(alt_x "keydown 18" "press 88" "keyup 18")
list(TRANSFORM alt_x PREPEND "480 " OUTPUT_VARIABLE alt_x_in_game)
play(alt_x_in_game ${alt_x_in_game})
if(frames GREATER_EQUAL 600)
  message(FATAL_ERROR "Alt+X did not quit the game (${frames} frames)")
endif()
list(TRANSFORM alt_x PREPEND "480 " OUTPUT_VARIABLE alt_x_modal)
play(alt_x_options "470 click ToolBtn3" ${alt_x_modal} "500 click Options:|Cancel$2")
if(frames LESS 600)
  message(FATAL_ERROR "Alt+X quit while the options were open (${frames} frames)")
endif()
message("Escape ended the placement; Alt+X quit the game, not the options")
