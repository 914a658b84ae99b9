# The missing-archive prompt in KorvFull's window under the dummy video
# driver: a mission whose archive is nowhere asks for the disc (text 492),
# the input script answers Cancel, and the program starts itself again with
# "skip" and ends. The second process inherits the settings of the test: it
# shows the main menu, writes its last frame and closes itself; the first
# never reaches that frame. Both write to the same output, which ends when
# the second has ended. Both play in a game folder of the test's own (the
# program writes profiles and logs beside itself).
#   -DGAME=<game folder> -DOUT=<folder> -DSCRIPT=<input script>
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/game_copy.cmake)
korv_copy_game(${GAME} ${OUT}/game)
file(READ ${SCRIPT} script)
string(REPLACE "{OUT}" "${OUT}" script "${script}")
file(WRITE ${OUT}/script.txt "${script}")
# A real prompt: no headless answers, and no display to show a message box on.
unset(ENV{KORV_HEADLESS})
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)
set(ENV{KORV_FRAME_MS} 16)
include(${CMAKE_CURRENT_LIST_DIR}/fixed_seed.cmake)
set(ENV{KORV_INPUT_SCRIPT} ${OUT}/script.txt)
set(ENV{KORV_QUIT_AFTER_FRAMES} 60)
set(ENV{KORV_SCREENSHOT} ${OUT}/restarted.png)
execute_process(COMMAND ${OUT}/game/KorvFull WINDOW MISSION Nowhere WORKING_DIRECTORY ${OUT}/game
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the prompting program ended with ${rc}")
endif()
if(NOT EXISTS ${OUT}/prompt.png)
  message(FATAL_ERROR "the prompt was never shown")
endif()
if(NOT EXISTS ${OUT}/restarted.png)
  message(FATAL_ERROR "no restarted program wrote its frame")
endif()
if(NOT out MATCHES "window open \\([0-9x]+, window\\)[^\n]*\nKorvFull: frame [0-9]+ written to [^\n]*/prompt.png\n.*KorvFull: data set-up done.*window open \\(800x600, full screen\\).*frame 60 written to [^\n]*/restarted.png\nKorvFull: window closed after 60 frames")
  message(FATAL_ERROR "the output shows no second program after the prompt")
endif()
if(out MATCHES "mission Nowhere")
  message(FATAL_ERROR "the prompting program went on with the mission")
endif()
