# The sample campaign's three missions headless, each from the campaign save
# the one before wrote: every person who lives through a mission comes to
# the next with the same voice, character letter, face and skills
# (level/experience), and nobody else does: the people the second mission's
# team leaves behind are not in the third. The first two missions are won by
# the player's orders of the command logs in ORDERS.
#   -DKORVFULL=<program> -DGAME=<game folder> -DOUT=<folder> -DCHOICES=<folder of the choices>
#   -DORDERS=<folder of the command logs>
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)
include(${CMAKE_CURRENT_LIST_DIR}/headless_run.cmake)

# The side-1 people of a PEOPLE print-out as "name|what is handed on" (life
# left out); with living, only those who go on (life above 0, the wounded
# too).
function(side_people out_var living)
  string(REGEX MATCHALL "person [0-9]+ \"[^\"]*\" side 1 life [0-9]+ [^\n]*" lines "${out}")
  set(people)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"([^\"]*)\" side 1 life ([0-9]+) ([^\n]*)" m "${line}")
    if(NOT living OR CMAKE_MATCH_2 GREATER 0)
      list(APPEND people "${CMAKE_MATCH_1}|${CMAKE_MATCH_3}")
    endif()
  endforeach()
  list(SORT people)
  set(${out_var} "${people}" PARENT_SCOPE)
endfunction()

function(won_save what out_var)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "end kind 1," OR NOT out MATCHES "campaign save ([^ \n]+) written")
    message(FATAL_ERROR "${what} did not end with its victory and a campaign save (exit code ${rc}):\n${out}${err}")
  endif()
  set(${out_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

function(same_people what expected got)
  if(NOT "${expected}" STREQUAL "${got}")
    string(REPLACE ";" "\n  " e "${expected}")
    string(REPLACE ";" "\n  " g "${got}")
    message(FATAL_ERROR "${what}: the people differ from those the mission before handed on:\n  ${e}\nagainst\n  ${g}")
  endif()
endfunction()

set(MISSION "__Am\\01")
run_mission(3000 CAMPAIGN Am CHOICES ${CHOICES}/Am01.txt COMMANDS ${ORDERS}/Am01.txt PEOPLE)
won_save("the first mission" first_save)
side_people(handed_on ON)
if(NOT handed_on MATCHES "Ira Venn\\|voice [0-9]+ letter 73 ")
  message(FATAL_ERROR "the first mission's lead has no letter I:\n${out}")
endif()

set(MISSION "__Am\\02")
run_mission(2 CAMPAIGN ${first_save} CHOICES ${CHOICES}/Am02_campaign.txt PEOPLE)
side_people(arrived OFF)
same_people("the second mission" "${handed_on}" "${arrived}")
run_mission(3000 CAMPAIGN ${first_save} CHOICES ${CHOICES}/Am02_campaign.txt COMMANDS ${ORDERS}/Am02_campaign.txt UNITS
            PEOPLE)
won_save("the second mission" second_save)
# Only the team that was sent goes on: the people left behind stand nowhere.
side_people(handed_on ON)
set(units_out "${out}")
set(team)
foreach(p IN LISTS handed_on)
  string(REGEX MATCH "^[^|]+" name "${p}")
  string(REGEX MATCH "person ([0-9]+) \"${name}\"" m "${units_out}")
  if(units_out MATCHES "unit ${CMAKE_MATCH_1} side 1 kind 1 at [0-9]+,[0-9]+ life [0-9]+\n")
    list(APPEND team "${p}")
  endif()
endforeach()
list(LENGTH team sent)
if(sent LESS 2)
  message(FATAL_ERROR "the second mission's team of ${sent} is not the two chosen:\n${units_out}")
endif()

set(MISSION "__Am\\03")
run_mission(2 CAMPAIGN ${second_save} PEOPLE)
side_people(arrived OFF)
same_people("the third mission" "${team}" "${arrived}")
message("three missions: ${sent} of the team came to the last one as they left the second")
