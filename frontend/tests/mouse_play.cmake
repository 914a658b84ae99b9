# A person's play of the sample mission in KorvFull's window under the
# dummy video driver: the input script's synthetic mouse and key events
# select units by rectangle, click, double click and group keys, order
# moves, a building and an attack, and win the mission. Checked: the
# command lines the interface posted, byte for byte; the same lines
# replayed headless without the interface give the same state hash after
# every tick and the same victory; after the replay's first ticks the units
# stand where they were sent and the building site stands; and as many
# ticks without the player's orders do not win.
#   -DGAME=<game folder> -DOUT=<folder> -DSCRIPT=<input script> -DFRAMES=<n>
#   -DLINES=<the expected command log> -DEARLY=<ticks of the early check>
#   -DEARLY_UNITS=<file of unit lines the early check must print>
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
set(CONFIG_DIR ${OUT}/config)
include(${CMAKE_CURRENT_LIST_DIR}/quiet_objectives.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/fixed_seed.cmake)
file(READ ${SCRIPT} script)
string(REPLACE "{OUT}" "${OUT}" script "${script}")
file(WRITE ${OUT}/script.txt "${script}")
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)
include(${CMAKE_CURRENT_LIST_DIR}/window_trace.cmake)
play_sample_window("in the window: tick [0-9]+, end kind 1, state hash [0-9a-f]+\n  ([0-9]+) frames, ([0-9]+) game ticks run"
                   KORV_FRAME_MS=16 KORV_QUIT_AFTER_FRAMES=${FRAMES} KORV_INPUT_SCRIPT=${OUT}/script.txt
                   KORV_COMMAND_LOG=${OUT}/commands.txt)
set(ticks ${window_ticks})
file(READ ${OUT}/commands.txt posted HEX)
file(READ ${LINES} expected HEX)
if(NOT posted STREQUAL expected)
  file(READ ${OUT}/commands.txt posted_text)
  message(FATAL_ERROR "the posted command lines differ from ${LINES}:\n${posted_text}")
endif()
# The replay: every tick's hash as in the window.
headless_sample_trace(${ticks} COMMANDS ${OUT}/commands.txt UNITS)
set(out "${headless_out}")
set(replay_trace "${headless_trace}")
file(READ ${OUT}/window_trace.txt window_trace)
if(NOT replay_trace STREQUAL window_trace)
  file(WRITE ${OUT}/replay_trace.txt "${replay_trace}")
  message(FATAL_ERROR "the replay's hashes differ from the window's (${OUT}/replay_trace.txt, ${OUT}/window_trace.txt)")
endif()
if(NOT out MATCHES "mission Sample: tick [0-9]+, end kind 1, ")
  message(FATAL_ERROR "the replay did not win the mission:\n${out}")
endif()
# Without the player's orders the party waits by its depot: no victory.
execute_process(COMMAND ${GAME}/KorvFull RUNMISSION Sample ${ticks}
                WORKING_DIRECTORY ${GAME} RESULT_VARIABLE rc OUTPUT_VARIABLE idle ERROR_VARIABLE err)
if(NOT idle MATCHES "mission Sample: tick [0-9]+, end kind 0, ")
  message(FATAL_ERROR "the mission ended without the player's orders:\n${idle}")
endif()
# Early in the replay: the troopers stand at the ford, the site by the depot.
execute_process(COMMAND ${GAME}/KorvFull RUNMISSION Sample ${EARLY} COMMANDS ${OUT}/commands.txt UNITS
                WORKING_DIRECTORY ${GAME} RESULT_VARIABLE rc OUTPUT_VARIABLE early ERROR_VARIABLE err)
file(STRINGS ${EARLY_UNITS} wanted REGEX "^unit ")
foreach(w IN LISTS wanted)
  string(FIND "${early}" "  ${w}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "after ${EARLY} ticks the replay has no \"${w}\":\n${early}")
  endif()
endforeach()
message("${ticks} ticks, the same hash every tick in the window and the replay, won in both; not won without orders")
