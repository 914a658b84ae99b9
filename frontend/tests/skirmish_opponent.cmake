# The computer opponent of the sample skirmish played headless, against an
# idle player and against a player whose people attack its base (the
# command log ATTACK). Against the idle player, after TICKS ticks a
# finished building of the opponent (side 2) stands on every hex of its
# plan (PLAN, "x,y" each), it has made at least VEHICLES vehicles and its
# attack has hit some of the player's (side 1) PEOPLE people; played on to
# END_TICKS, the attack beats the player: the skirmish ends in the player's
# defeat (headless, the defeat question answers "back to the menus"). The
# attacked opponent defends its base and beats the attackers sooner.
#   -DKORVFULL=<program> -DGAME=<game folder> -DMISSION=<name> -DTICKS=<n> -DEND_TICKS=<n> -DOUT=<folder>
#   -DPLAN=<x,y;x,y...> -DVEHICLES=<n> -DPEOPLE=<n> -DATTACK=<command log>
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/game_copy.cmake)
file(REMOVE_RECURSE ${OUT})
korv_copy_game(${GAME} ${OUT}/game)
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)

# Runs the mission; its UNITS lines in units_out.
function(play name)
  execute_process(COMMAND ${OUT}/game/KorvFull RUNMISSION ${MISSION} ${TICKS} UNITS ${ARGN}
                  WORKING_DIRECTORY ${OUT}/game RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "tick ${TICKS}, end kind 0, ")
    message(FATAL_ERROR "the ${name} run ended with ${rc} before its ${TICKS} ticks:\n${out}${err}")
  endif()
  string(REGEX MATCHALL "unit [0-9]+ side [0-9] kind [0-9] at [0-9]+,[0-9]+ life [0-9]+[^\n]*" lines "${out}")
  set(units_out "${lines}" PARENT_SCOPE)
endfunction()

# The opponent's plan stands: a finished building of side 2 on each hex.
function(check_plan name)
  foreach(hex IN LISTS PLAN)
    set(found 0)
    foreach(l IN LISTS units_out)
      if(l MATCHES "side 2 kind 3 at ${hex} life ([0-9]+)$" AND CMAKE_MATCH_1 GREATER 250)
        set(found 1)
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "after the ${name} run no finished building of the opponent stands at ${hex}:\n${units_out}")
    endif()
  endforeach()
endfunction()

# count(<result> <regex>): how many UNITS lines match.
function(count result regex)
  set(n 0)
  foreach(l IN LISTS units_out)
    if(l MATCHES "${regex}")
      math(EXPR n "${n} + 1")
    endif()
  endforeach()
  set(${result} ${n} PARENT_SCOPE)
endfunction()

# lost(<name> <tick var> words...): the mission played up to END_TICKS ends
# in the player's defeat; the tick it ended at.
function(lost name tick_var)
  execute_process(COMMAND ${OUT}/game/KorvFull RUNMISSION ${MISSION} ${END_TICKS} ${ARGN}
                  WORKING_DIRECTORY ${OUT}/game RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "tick ([0-9]+), end kind -4, ")
    message(FATAL_ERROR "the ${name} player did not lose within ${END_TICKS} ticks (exit code ${rc}):\n${out}${err}")
  endif()
  set(${tick_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

play(idle)
check_plan(idle)
count(made "side 2 kind 2 at [0-9]+,[0-9]+ life [1-9][0-9]*$")
# The player's people still on the map and unhurt.
count(unhurt "side 1 kind 1 at [0-9]+,[0-9]+ life 1000$")
if(made LESS VEHICLES)
  message(FATAL_ERROR "against the idle player the opponent made ${made} vehicles, fewer than ${VEHICLES}:\n${units_out}")
endif()
if(NOT unhurt LESS PEOPLE)
  message(FATAL_ERROR "the opponent's attack hit none of the idle player's ${PEOPLE} people:\n${units_out}")
endif()
lost(idle idle_end)
lost(attacked attacked_end COMMANDS ${ATTACK})
if(NOT attacked_end LESS idle_end)
  message(FATAL_ERROR "the attackers lasted until tick ${attacked_end}, the idle player until ${idle_end}")
endif()
message("idle player: the plan stands, ${made} vehicles made, ${unhurt} of the player's ${PEOPLE} people unhurt "
        "after ${TICKS} ticks, the player beaten at tick ${idle_end}; the attackers beaten at tick ${attacked_end}")
