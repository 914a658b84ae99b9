# Plays a mission of the sample data in KorvFull's window under the dummy
# video driver for a number of frames with the fixed frame clock, then the
# same number of ticks headless, and checks that both end with the same
# state hash, that the screenshot of the last frame was written, and that
# it matches the pinned digest of the golden frame.
#   -DKORVFULL=<program> -DGAME=<game folder> -DMISSION=<name> -DFRAMES=<n>
#   -DOUT=<folder> [-DGOLDEN=<file with the SHA-256 of the frame>]
#   [-DFRAME_MS=<ms a frame, 16 unless given>]
# Without GOLDEN the frame is written but not compared (a run with other
# pacing than the golden one).
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
set(CONFIG_DIR ${OUT}/config)
include(${CMAKE_CURRENT_LIST_DIR}/quiet_objectives.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/fixed_seed.cmake)
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)
set(ENV{KORV_QUIT_AFTER_FRAMES} ${FRAMES})
if(NOT FRAME_MS)
  set(FRAME_MS 16)
endif()
set(ENV{KORV_FRAME_MS} ${FRAME_MS})
set(ENV{KORV_SCREENSHOT} ${OUT}/frame.png)
file(REMOVE ${OUT}/frame.png)
execute_process(COMMAND ${KORVFULL} WINDOW MISSION ${MISSION}
                WORKING_DIRECTORY ${GAME} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the window game of ${MISSION} ended with ${rc}")
endif()
if(NOT out MATCHES "in the window: tick ([0-9]+), end kind -?[0-9]+, state hash ([0-9a-f]+)\n  [0-9]+ frames, ([0-9]+) game ticks run")
  message(FATAL_ERROR "the window game of ${MISSION} printed no state hash")
endif()
set(window_hash ${CMAKE_MATCH_2})
set(ticks ${CMAKE_MATCH_3})
if(ticks LESS 100)
  message(FATAL_ERROR "the window game ran only ${ticks} ticks in ${FRAMES} frames")
endif()
if(NOT EXISTS ${OUT}/frame.png)
  message(FATAL_ERROR "no screenshot was written")
endif()
unset(ENV{KORV_QUIT_AFTER_FRAMES})
unset(ENV{KORV_FRAME_MS})
unset(ENV{KORV_SCREENSHOT})
execute_process(COMMAND ${KORVFULL} RUNMISSION ${MISSION} ${ticks}
                WORKING_DIRECTORY ${GAME} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "mission [^\n]*: tick [0-9]+, end kind -?[0-9]+, state hash ([0-9a-f]+)")
  message(FATAL_ERROR "the headless run of ${ticks} ticks failed:\n${out}${err}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL window_hash)
  message(FATAL_ERROR "${ticks} ticks in the window end with ${window_hash}, headless with ${CMAKE_MATCH_1}")
endif()
file(SHA256 ${OUT}/frame.png digest)
if(NOT GOLDEN)
  message("${ticks} ticks at ${FRAME_MS} ms a frame, state hash ${window_hash}")
  return()
endif()
file(STRINGS ${GOLDEN} golden LIMIT_COUNT 1 REGEX "^[0-9a-f]+$")
if(NOT digest STREQUAL golden)
  message(FATAL_ERROR "the frame ${OUT}/frame.png differs from the golden frame (SHA-256 ${digest}, pinned ${golden})")
endif()
message("${ticks} ticks, state hash ${window_hash}, frame ${digest}")
