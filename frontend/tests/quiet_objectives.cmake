# The settings of the window tests that play a mission without a look at
# its objectives: the player "Player" has the automatic objectives window
# turned off, so the window that would wait for a click does not open when
# a script changes the objectives. Included with CONFIG_DIR set to the
# XDG_CONFIG_HOME the program runs with.
file(MAKE_DIRECTORY ${CONFIG_DIR}/korvath)
file(WRITE ${CONFIG_DIR}/korvath/registry.txt [=[Korvath settings 1
[HKEY_CURRENT_USER]
[HKEY_CURRENT_USER\Software]
[HKEY_CURRENT_USER\Software\Quarn]
[HKEY_CURRENT_USER\Software\Quarn\Korvath]
"normal\\profile"=sz:"Player"
[HKEY_CURRENT_USER\Software\Quarn\Korvath\normal]
[HKEY_CURRENT_USER\Software\Quarn\Korvath\normal\Player]
"GO_AutoMissionObjectives"=sz:"0"
end
]=])
