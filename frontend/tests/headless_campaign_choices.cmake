# The sample campaign headless with the player's choices: the first mission
# from the campaign's start to its victory, its skill increase answered
# from choices/Am01.txt, then the second mission from the campaign save it
# wrote, its team selection answered from choices/Am02_campaign.txt. Played
# twice in fresh profiles, both missions give the same hash after every
# tick; a third campaign whose skill increase gives every person skill 1
# parts from the first in the second mission, since its people carry the
# experience the first mission gave them. Both missions are won by the
# player's orders of the command logs in ORDERS.
#   -DKORVFULL=<program> -DGAME=<game folder> -DOUT=<folder> -DCHOICES=<folder of the choices>
#   -DORDERS=<folder of the command logs>
file(REMOVE_RECURSE ${OUT})
include(${CMAKE_CURRENT_LIST_DIR}/headless_run.cmake)

function(remove_campaign_saves)
  file(GLOB_RECURSE saves ${GAME}/UserProfiles/Am0*-*.kvp ${GAME}/UserProfiles/___tmp.kvp)
  if(saves)
    file(REMOVE ${saves})
  endif()
endfunction()

file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/skill_one.txt "skills 1 1 1 1 1 1\n")

# One campaign in a fresh profile; sets first_<run> and second_<run> to the
# two missions' trace lines.
function(play_campaign run skills)
  file(MAKE_DIRECTORY ${OUT}/config${run} ${OUT}/user${run})
  set(ENV{XDG_CONFIG_HOME} ${OUT}/config${run})
  set(ENV{XDG_DATA_HOME} ${OUT}/user${run})
  remove_campaign_saves()
  set(MISSION "__Am\\01")
  run_mission(3000 TRACE CAMPAIGN Am CHOICES ${skills} COMMANDS ${ORDERS}/Am01.txt)
  string(REGEX MATCH "KorvFull: skill increase of [^\n]+" answered "${out}")
  if(NOT rc EQUAL 0 OR NOT out MATCHES "end kind 1," OR NOT answered OR err MATCHES "script:")
    remove_campaign_saves()
    message(FATAL_ERROR "campaign ${run}: the first mission did not end with its victory after the skill increase (exit code ${rc}):\n${out}${err}")
  endif()
  message("campaign ${run}: ${answered}")
  if(NOT out MATCHES "campaign save (Am01-[^ \n]+) written")
    remove_campaign_saves()
    message(FATAL_ERROR "campaign ${run}: the first mission wrote no campaign save:\n${out}")
  endif()
  set(save ${CMAKE_MATCH_1})
  set(first "${trace}")
  set(MISSION "__Am\\02")
  run_mission(3000 TRACE CAMPAIGN ${save} CHOICES ${CHOICES}/Am02_campaign.txt COMMANDS ${ORDERS}/Am02_campaign.txt)
  remove_campaign_saves()
  string(REGEX MATCH "KorvFull: team selection [^\n]+" answered "${out}")
  if(NOT rc EQUAL 0 OR NOT out MATCHES "end kind 1," OR NOT answered OR err MATCHES "script:")
    message(FATAL_ERROR "campaign ${run}: the second mission did not end with its victory after the team selection (exit code ${rc}):\n${out}${err}")
  endif()
  message("campaign ${run}: ${answered}")
  set(first_${run} "${first}" PARENT_SCOPE)
  set(second_${run} "${trace}" PARENT_SCOPE)
endfunction()

play_campaign(1 ${CHOICES}/Am01.txt)
play_campaign(2 ${CHOICES}/Am01.txt)
play_campaign(3 ${OUT}/skill_one.txt)
foreach(mission first second)
  list(LENGTH ${mission}_1 ticks)
  if(ticks EQUAL 0)
    message(FATAL_ERROR "the ${mission} mission printed no per-tick hashes")
  endif()
  if(NOT "${${mission}_1}" STREQUAL "${${mission}_2}")
    foreach(line IN ZIP_LISTS ${mission}_1 ${mission}_2)
      if(NOT line_0 STREQUAL line_1)
        message(FATAL_ERROR "the two campaigns' ${mission} missions part at \"${line_0}\" against \"${line_1}\"")
      endif()
    endforeach()
    message(FATAL_ERROR "the two campaigns' ${mission} missions printed different traces")
  endif()
  message("${mission} mission: the same hash after each of ${ticks} ticks in both campaigns")
endforeach()
list(GET second_1 0 with_choices)
list(GET second_3 0 with_skill_one)
string(STRIP "${with_choices}" with_choices)
string(STRIP "${with_skill_one}" with_skill_one)
if(with_choices STREQUAL with_skill_one)
  message(FATAL_ERROR "the second mission starts alike whatever skills the first mission's people were given: ${with_choices}")
endif()
message("with skill 1 for everyone the second mission starts otherwise: ${with_skill_one} against ${with_choices}")
