# The campaign's first mission won on a disk that takes no file past 4 KB
# (a file-size limit: the writers meet "File too large" as they would meet
# "No space left on device"): the quick-restart save and the victory's
# campaign save are not written, each is named on standard error with its
# file and the system's reason, no campaign save appears, and the run ends
# with exit code 4 after the victory.
#   -DKORVFULL=<program> -DGAME=<game folder> -DOUT=<folder> -DORDERS=<folder of the command logs>
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)
set(MISSION "__Am\\01")
include(${CMAKE_CURRENT_LIST_DIR}/headless_run.cmake)
# The limit's signal is ignored, so that a write past it fails as on a full disk.
execute_process(COMMAND sh -c "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"" ${KORVFULL} RUNMISSION ${MISSION} 3000
                        CAMPAIGN Am COMMANDS ${ORDERS}/Am01.txt
                WORKING_DIRECTORY ${GAME} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(saves ${GAME}/UserProfiles/normal/Player)
foreach(expected "end kind 1,")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "no \"${expected}\" in the output (exit code ${rc}):\n${out}${err}")
  endif()
endforeach()
foreach(expected "could not be saved. [^\n]*GameSaves/___tmp\\.kvp: [^\n]*File too large"
                 "could not be saved. [^\n]*CampaignSaves/Am01-[^\n]*\\.kvp: [^\n]*File too large")
  if(NOT err MATCHES "${expected}")
    message(FATAL_ERROR "no \"${expected}\" on standard error (exit code ${rc}):\n${err}")
  endif()
endforeach()
file(GLOB written ${saves}/CampaignSaves/*.kvp ${saves}/CampaignSaves/*.txt)
if(NOT rc EQUAL 4 OR written OR out MATCHES "campaign save [^\n]* written")
  message(FATAL_ERROR "exit code ${rc} (4 expected), campaign saves: ${written}\n${out}${err}")
endif()
message("the victory on a full disk: exit code 4, both failures named:\n${err}")
