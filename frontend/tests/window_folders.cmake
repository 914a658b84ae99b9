# A fresh OUT for a window test: the settings and user folders the program
# runs with (XDG_CONFIG_HOME, XDG_DATA_HOME) below it, the automatic
# objectives window turned off (quiet_objectives.cmake).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
set(CONFIG_DIR ${OUT}/config)
include(${CMAKE_CURRENT_LIST_DIR}/quiet_objectives.cmake)
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)
