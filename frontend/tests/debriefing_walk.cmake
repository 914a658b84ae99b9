# A mission won in the window after real play (menu_walk.cmake with its
# command lines recorded), its debriefing against the pinned frames, and the
# debriefing's figures against what happened: the headless replay of the
# recorded lines ends in the window's state, and the losses, kills and gains
# the window's debriefing counted are the player's units that are gone, the
# enemy's units that are gone and the player's newly finished buildings.
#   as menu_walk.cmake, with -DMISSION and -DHEADLESS naming the mission
set(ENV{KORV_COMMAND_LOG} ${OUT}/commands.txt)
set(HEADLESS_ARGS COMMANDS ${OUT}/commands.txt UNITS)
include(${CMAKE_CURRENT_LIST_DIR}/menu_walk.cmake)
if(NOT window_out MATCHES "history of side 1: [0-9]+ samples, game time ([0-9:]+), gains ([0-9]+), losses ([0-9]+), kills ([0-9]+), strength up to ([0-9]+)")
  message(FATAL_ERROR "the window printed no history of the player's side")
endif()
set(time ${CMAKE_MATCH_1})
set(gains ${CMAKE_MATCH_2})
set(losses ${CMAKE_MATCH_3})
set(kills ${CMAKE_MATCH_4})
set(strength ${CMAKE_MATCH_5})
# The units after the first tick, as the replay's start.
execute_process(COMMAND ${OUT}/game/KorvFull RUNMISSION "${HEADLESS}" 1 UNITS WORKING_DIRECTORY ${OUT}/game
                RESULT_VARIABLE rc OUTPUT_VARIABLE first ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the first tick failed:\n${first}${err}")
endif()
# counted(<text> <side> <var>): the placed units of a side, by number.
function(counted text side var)
  string(REGEX MATCHALL "unit [0-9]+ side ${side} kind [123] at [0-9]+,[0-9]+ life [1-9][0-9]*" lines "${text}")
  set(numbers "")
  foreach(l IN LISTS lines)
    string(REGEX MATCH "^unit ([0-9]+)" n "${l}")
    list(APPEND numbers ${CMAKE_MATCH_1})
  endforeach()
  set(${var} ${numbers} PARENT_SCOPE)
endfunction()
function(gone side var)
  counted("${first}" ${side} before)
  counted("${out}" ${side} after)
  set(n 0)
  foreach(u IN LISTS before)
    list(FIND after ${u} at)
    if(at EQUAL -1)
      math(EXPR n "${n} + 1")
    endif()
  endforeach()
  set(${var} ${n} PARENT_SCOPE)
endfunction()
gone(1 lost)
gone(2 killed)
# The finished buildings of side 1 at the start and at the end.
string(REGEX MATCHALL "buildings by side \\(all/finished\\):[^\n]*" built "${out}")
list(GET built 0 at_start)
list(GET built -1 at_end)
string(REGEX MATCH " 1:[0-9]+/([0-9]+)" m "${at_start}")
set(finished_before ${CMAKE_MATCH_1})
string(REGEX MATCH " 1:[0-9]+/([0-9]+)" m "${at_end}")
math(EXPR new_buildings "${CMAKE_MATCH_1} - ${finished_before}")
if(NOT losses EQUAL lost OR NOT kills EQUAL killed OR NOT gains EQUAL new_buildings)
  message(FATAL_ERROR "the debriefing counts ${losses} losses, ${kills} kills, ${gains} gains; "
                      "the game lost ${lost} units, killed ${killed}, finished ${new_buildings} buildings")
endif()
if(time STREQUAL "0:00" OR losses EQUAL 0 OR kills EQUAL 0 OR gains EQUAL 0 OR strength EQUAL 0)
  message(FATAL_ERROR "the play left the debriefing without figures: time ${time}, gains ${gains}, "
                      "losses ${losses}, kills ${kills}, strength ${strength}")
endif()
message("debriefing: game time ${time}, ${gains} gains, ${losses} losses, ${kills} kills, as in the game")
