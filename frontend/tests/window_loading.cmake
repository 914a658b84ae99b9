# The loading form of a mission started in KorvFull's window under the dummy
# video driver: the frame shown with its last loading phase must match the
# pinned digest, and the mission must start.
#   -DKORVFULL=<program> -DGAME=<game folder> -DMISSION=<name> -DOUT=<folder>
#   -DGOLDEN=<file with the SHA-256 of the frame> [-DMOD=<mod the program starts with>]
include(${CMAKE_CURRENT_LIST_DIR}/window_folders.cmake)
set(ENV{KORV_QUIT_AFTER_FRAMES} 5)
set(ENV{KORV_FRAME_MS} 16)
set(ENV{KORV_LOADING_SCREENSHOT} ${OUT}/loading.png)
set(mod_args)
if(MOD)
  set(mod_args MOD ${MOD})
endif()
execute_process(COMMAND ${KORVFULL} ${mod_args} WINDOW MISSION ${MISSION}
                WORKING_DIRECTORY ${GAME} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "written to [^\n]*/loading.png\nKorvFull: mission [^\n]* started in the window")
  message(FATAL_ERROR "the mission did not start after its loading form (exit code ${rc})")
endif()
file(STRINGS ${GOLDEN} golden REGEX "^[0-9a-f]+$")
file(SHA256 ${OUT}/loading.png digest)
if(NOT digest STREQUAL golden)
  message(FATAL_ERROR "${OUT}/loading.png has ${digest}, pinned ${golden}")
endif()
