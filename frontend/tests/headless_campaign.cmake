# The sample campaign headless: its first mission started from the
# campaign's start (its store from Campaigns\Am\Start.txt) and played to its
# victory (the player's orders of orders/Am01.txt) writes the next campaign save; the second mission started from
# that save finds what the first stored: the campaign's supplies, one load
# from Start.txt and one from the first mission, come as two cargo rovers of
# side 1, where the second mission started on its own has none.
#   -DKORVFULL=<program> -DGAME=<game folder> -DOUT=<folder> -DORDERS=<folder of the command logs>
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)

include(${CMAKE_CURRENT_LIST_DIR}/headless_run.cmake)

function(remove_campaign_saves)
  file(GLOB_RECURSE saves ${GAME}/UserProfiles/Am01-*.kvp ${GAME}/UserProfiles/___tmp.kvp)
  if(saves)
    file(REMOVE ${saves})
  endif()
endfunction()
remove_campaign_saves()

# The side-1 vehicles of a UNITS print-out.
function(count_rovers out_var)
  string(REGEX MATCHALL "unit [0-9]+ side 1 kind 2 at [0-9]+,[0-9]+ life [0-9]+\n" rovers "${out}")
  list(LENGTH rovers n)
  set(${out_var} ${n} PARENT_SCOPE)
endfunction()

set(MISSION "__Am\\01")
run_mission(3000 CAMPAIGN Am COMMANDS ${ORDERS}/Am01.txt)
if(NOT rc EQUAL 0 OR NOT out MATCHES "end kind 1," OR NOT out MATCHES "campaign save (Am01-[^ \n]+) written")
  remove_campaign_saves()
  message(FATAL_ERROR "the first mission did not end with its victory and a campaign save (exit code ${rc}):\n${out}${err}")
endif()
set(save ${CMAKE_MATCH_1})
message("first mission won: campaign save ${save}")

set(MISSION "__Am\\02")
run_mission(50 CAMPAIGN ${save} UNITS)
remove_campaign_saves()
count_rovers(from_campaign)
if(NOT rc EQUAL 0 OR NOT from_campaign EQUAL 2)
  message(FATAL_ERROR "the second mission from ${save}: ${from_campaign} rovers, expected 2 (exit code ${rc}):\n${out}${err}")
endif()
run_mission(50 UNITS)
count_rovers(alone)
if(NOT rc EQUAL 0 OR NOT alone EQUAL 0)
  message(FATAL_ERROR "the second mission on its own: ${alone} rovers, expected none (exit code ${rc}):\n${out}${err}")
endif()
message("second mission: ${from_campaign} rovers from the campaign's supplies, ${alone} on its own")
