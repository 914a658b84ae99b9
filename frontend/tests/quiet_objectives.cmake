# The settings of the window tests that play a mission without a look at
# its objectives: the player "Player" has the automatic objectives window
# turned off (quiet_objectives_registry.txt), so the window that would wait
# for a click does not open when a script changes the objectives. Included
# with CONFIG_DIR set to the XDG_CONFIG_HOME the program runs with.
configure_file(${CMAKE_CURRENT_LIST_DIR}/quiet_objectives_registry.txt ${CONFIG_DIR}/korvath/registry.txt COPYONLY)
