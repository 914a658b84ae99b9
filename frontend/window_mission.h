#pragma once
// The developer switch that plays a mission in the window, until the main
// menu is the first screen:
//
//   KorvFull MISSION <mission>
//
// opens the game screen with the mission started (start kind 0): the
// loading form, then the map, the panels and the game at its speed. The
// end of the game, where the menus will take over, ends the program; when
// the window closes the program prints the tick, the end kind and the
// state hash. Where no window can open (no display), the mission runs
// headless instead, as RUNMISSION <mission> 2000 does. The random streams start from the headless run's fixed
// seeds, so that a game in the window and a headless run of the same
// mission agree tick by tick.
//
// Two test settings come from the environment: KORV_FRAME_MS=<n> gives the
// frames a clock of their own that moves n milliseconds a frame (the
// pacing then runs the same ticks in every run; a list "16,3,250" gives
// the frames those lengths in turn), and KORV_SCREENSHOT=<png>
// writes the frame presented last before the program quits. Three more
// serve the input tests: KORV_INPUT_SCRIPT=<file> plays an input script
// (first_screen.h), KORV_COMMAND_LOG=<file> records every command line the
// interface posts (command_log.h), and KORV_TICK_TRACE=<file> writes the
// state hash after every tick as RUNMISSION's TRACE prints it.
#include <optional>
#include <string>
#include <vector>

namespace korv {

// The mission the command line names after MISSION ("" without the switch).
std::string WindowMissionName(const std::vector<std::string>& args);
// Without a display: the headless run of the mission named after MISSION
// (its exit code); nothing when there is a display or no such switch.
std::optional<int> RunWindowMissionWithoutDisplay(const std::vector<std::string>& args);
// Starts the mission on the game screen and shows it; false, after a
// message, when the mission cannot be loaded.
bool StartWindowMission(const std::string& name);
// After the message loop: the result line, and the end of the game.
void EndWindowMission();
// Another developer window (the network test) keeps the frame it presented
// last before quitting in KORV_SCREENSHOT, as the mission window does.
void InstallQuitScreenshot();

} // namespace korv
