# Walks through the menus of KorvFull in its window under the dummy video
# driver with an input script and the fixed frame clock, in a copy of the
# game folder (the walk makes a profile there). Each screen's frame must
# match its pinned digest, and the skirmish started from the menu must end
# with the state hash of a headless run of the same ticks.
#   -DGAME=<game folder> -DOUT=<folder> -DSCRIPT=<input script>
#   -DGOLDEN=<file of "<frame> <SHA-256>" lines>
#   -DEXPECT=<files the walk must leave in the game folder, ";" between>
#   -DHEADLESS=<the mission running at the quit (or started with MISSION), compared with its headless run>
#   -DHEADLESS_ARGS=<further words of the headless run, ";" between>
#   -DHEADLESS_TICKS=<n>: the game from the menu ends before the quit; the headless run of up
#    to n ticks must end at its tick with its end kind
#   -DMISSION=<a mission started in the window instead of the menus>
#   -DARGS=<further switches of the program, ";" between>
#   -DOUTPUT_MATCH=<a regular expression the program's output must match>
#   -DSAVES_FROM=<a GameSaves folder whose saves the walk's profile starts with>
#   -DCAMPAIGN_SAVES_FROM=<a CampaignSaves folder whose campaign saves the walk's profile starts with>
#   -DAUTO_OBJECTIVES=1: the objectives window opens by itself (the option's default), as a
#    player meets it, in place of the quiet objectives of the other walks
#   -DINTERRUPTED=<a saved game the profile holds as its interrupted game, ___interrupt.kvp>
#   -DINTERRUPTED_FOLDER=<a folder packed with -DMAKE_PAK=<make_pak> as that interrupted game>
#   -DGONE=<files of the game folder the walk must have removed, ";" between>
#   -DMOD=<a mod the program starts with>
#   -DLOADING_SHOT=<frame>: the loading form's last frame is written as that frame
#   -DFRAME_MS=<n>: the frames' clock moves n ms a frame (16 unless given)
#   -DLOOPBACK=1: the copy's korv.ini binds and broadcasts on a loopback address of the test's own
#    ({ADDRESS} in the script)
#   -DDAMAGED_MOD=<name>: the copy gets a folder mod of that name whose ini file is empty and whose
#    allow list names a map that does not exist (start it with -DMOD=<name>)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user ${OUT}/game)
set(CONFIG_DIR ${OUT}/config)
if(NOT AUTO_OBJECTIVES)
  include(${CMAKE_CURRENT_LIST_DIR}/quiet_objectives.cmake)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/fixed_seed.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/game_copy.cmake)
korv_copy_game(${GAME} ${OUT}/game)
if(DAMAGED_MOD)
  file(WRITE ${OUT}/game/mods/${DAMAGED_MOD}.ini "")
  file(WRITE ${OUT}/game/mods/${DAMAGED_MOD}/allowlist.txt "Skirmish\r\nWatchpots\r\n")
endif()
if(LOOPBACK)
  include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/loopback_game.cmake)
  korv_loopback_address(${OUT} address)
  korv_loopback_ini(${OUT}/game/korv.ini ${address})
endif()
if(CAMPAIGN_SAVES_FROM)
  file(COPY ${CAMPAIGN_SAVES_FROM}/ DESTINATION ${OUT}/game/UserProfiles/normal/Player/CampaignSaves)
endif()
if(SAVES_FROM)
  file(COPY ${SAVES_FROM}/ DESTINATION ${OUT}/game/UserProfiles/normal/Player/GameSaves)
endif()
if(INTERRUPTED)
  file(MAKE_DIRECTORY ${OUT}/game/UserProfiles/normal/Player/GameSaves)
  file(COPY_FILE ${INTERRUPTED} ${OUT}/game/UserProfiles/normal/Player/GameSaves/___interrupt.kvp)
endif()
if(INTERRUPTED_FOLDER)
  file(MAKE_DIRECTORY ${OUT}/game/UserProfiles/normal/Player/GameSaves)
  execute_process(COMMAND ${MAKE_PAK} ${INTERRUPTED_FOLDER} ${OUT}/interrupt
                  RESULT_VARIABLE rc OUTPUT_VARIABLE pak_out ERROR_VARIABLE pak_out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make_pak could not pack ${INTERRUPTED_FOLDER}: ${pak_out}")
  endif()
  file(RENAME ${OUT}/interrupt.KVP ${OUT}/game/UserProfiles/normal/Player/GameSaves/___interrupt.kvp)
endif()
file(READ ${SCRIPT} script)
string(REPLACE "{OUT}" "${OUT}" script "${script}")
if(LOOPBACK)
  string(REPLACE "{ADDRESS}" "${address}" script "${script}")
endif()
file(WRITE ${OUT}/script.txt "${script}")
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)
if(NOT FRAME_MS)
  set(FRAME_MS 16)
endif()
set(ENV{KORV_FRAME_MS} ${FRAME_MS})
set(ENV{KORV_INPUT_SCRIPT} ${OUT}/script.txt)
if(LOADING_SHOT)
  set(ENV{KORV_LOADING_SCREENSHOT} ${OUT}/${LOADING_SHOT}.png)
endif()
set(window_args WINDOW)
if(MISSION)
  list(APPEND window_args MISSION ${MISSION})
endif()
if(MOD)
  list(APPEND window_args MOD ${MOD})
endif()
list(APPEND window_args ${ARGS})
execute_process(COMMAND ${OUT}/game/KorvFull ${window_args} WORKING_DIRECTORY ${OUT}/game
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
set(window_out "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the menu walk ended with ${rc}")
endif()
if(OUTPUT_MATCH AND NOT out MATCHES "${OUTPUT_MATCH}")
  message(FATAL_ERROR "the walk's output does not match ${OUTPUT_MATCH}")
endif()
# No walk leaves a surface behind at the quit (the display names them in a box).
if("${out}${err}" MATCHES "not correctly released")
  message(FATAL_ERROR "the walk left surfaces behind: ${err}")
endif()
foreach(f ${EXPECT})
  if(NOT EXISTS "${OUT}/game/${f}")
    message(FATAL_ERROR "the walk left no ${f}")
  endif()
endforeach()
foreach(f ${GONE})
  if(EXISTS "${OUT}/game/${f}")
    message(FATAL_ERROR "the walk left ${f}")
  endif()
endforeach()
set(summary "")
if(HEADLESS AND HEADLESS_TICKS)
  # A game that ended before the quit: the headless run ends at the same
  # tick with the same end kind.
  if(NOT out MATCHES "game from the menu ended at tick ([0-9]+), end kind (-?[0-9]+)")
    message(FATAL_ERROR "no game from the menu ended")
  endif()
  set(end_tick ${CMAKE_MATCH_1})
  set(end_kind ${CMAKE_MATCH_2})
  unset(ENV{KORV_FRAME_MS})
  unset(ENV{KORV_INPUT_SCRIPT})
  execute_process(COMMAND ${OUT}/game/KorvFull RUNMISSION "${HEADLESS}" ${HEADLESS_TICKS} ${HEADLESS_ARGS}
                  WORKING_DIRECTORY ${OUT}/game RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES ": tick ${end_tick}, end kind ${end_kind}, ")
    message(FATAL_ERROR "the game from the menu ended at tick ${end_tick} with end kind ${end_kind}, headless:\n${out}${err}")
  endif()
  set(summary "the game from the menu and headless ended at tick ${end_tick}, end kind ${end_kind}; ")
elseif(HEADLESS)
  # A mission started in the window counts the ticks it ran on the next line.
  if(out MATCHES "in the window: tick [0-9]+, end kind -?[0-9]+, state hash ([0-9a-f]+)\n *[0-9]+ frames, ([0-9]+) game ticks run")
    set(ticks ${CMAKE_MATCH_2})
    set(menu_hash ${CMAKE_MATCH_1})
  elseif(out MATCHES "at the quit: tick ([0-9]+), end kind -?[0-9]+, state hash ([0-9a-f]+)")
    set(ticks ${CMAKE_MATCH_1})
    set(menu_hash ${CMAKE_MATCH_2})
  else()
    message(FATAL_ERROR "no game from the menu ran at the quit")
  endif()
  unset(ENV{KORV_FRAME_MS})
  unset(ENV{KORV_INPUT_SCRIPT})
  unset(ENV{KORV_COMMAND_LOG})
  execute_process(COMMAND ${OUT}/game/KorvFull RUNMISSION "${HEADLESS}" ${ticks} ${HEADLESS_ARGS} WORKING_DIRECTORY ${OUT}/game
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "state hash ([0-9a-f]+)")
    message(FATAL_ERROR "the headless run of ${ticks} ticks failed:\n${out}${err}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL menu_hash)
    message(FATAL_ERROR "${ticks} ticks from the menu end with ${menu_hash}, headless with ${CMAKE_MATCH_1}")
  endif()
  set(summary "${ticks} ticks from the menu, state hash ${menu_hash}; ")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/golden_frames.cmake)
korv_check_golden_frames(${OUT} ${GOLDEN})
message("${summary}frames as pinned")
