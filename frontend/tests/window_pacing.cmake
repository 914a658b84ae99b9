# The sample mission in KorvFull's window under the dummy video driver with
# frames of uneven length (short, long, a second late: catch-up and the
# dropped lag) and pauses from an input script; then the
# same mission headless. The state hash after each of the first TICKS
# ticks must be the same in both: the pacing decides how many ticks a frame
# runs, never what a tick does.
#   -DGAME=<game folder> -DOUT=<folder> -DSCRIPT=<input script> -DFRAMES=<n>
#   -DFRAME_MS=<frame lengths, comma-separated> -DTICKS=<n>
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
set(CONFIG_DIR ${OUT}/config)
include(${CMAKE_CURRENT_LIST_DIR}/quiet_objectives.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/fixed_seed.cmake)
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)
include(${CMAKE_CURRENT_LIST_DIR}/window_trace.cmake)
play_sample_window("in the window: tick [0-9]+, end kind -?[0-9]+, state hash [0-9a-f]+\n  ([0-9]+) frames, ([0-9]+) game ticks run"
                   KORV_FRAME_MS=${FRAME_MS} KORV_QUIT_AFTER_FRAMES=${FRAMES} KORV_INPUT_SCRIPT=${SCRIPT})
set(frames ${window_frames})
set(ticks ${window_ticks})
if(ticks LESS TICKS)
  message(FATAL_ERROR "the window game ran only ${ticks} ticks in ${frames} frames")
endif()
headless_sample_trace(${TICKS})
set(headless "${headless_trace}")
file(STRINGS ${OUT}/window_trace.txt window_lines LIMIT_COUNT ${TICKS})
string(REPLACE ";" "\n" window "${window_lines}")
string(APPEND window "\n")
list(LENGTH window_lines n)
if(NOT n EQUAL TICKS)
  message(FATAL_ERROR "the window's trace holds ${n} ticks, not ${TICKS}")
endif()
if(NOT window STREQUAL headless)
  file(WRITE ${OUT}/headless_trace.txt "${headless}")
  message(FATAL_ERROR "the window's hashes differ from the headless run's (${OUT}/window_trace.txt, ${OUT}/headless_trace.txt)")
endif()
message("${TICKS} ticks of ${ticks} in ${frames} frames: every tick's hash as headless")
