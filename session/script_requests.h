#pragma once
// What a mission script asks of the game as a whole: a switch to another map
// (recorded here and started by the game screen on its next frame), the
// program's end (handed to the layer that owns the main window) and chat to
// the other players (handed to the multiplayer game).
#include <functional>
#include <string>

namespace korv::session {

// The program's quit request; nothing happens while no window installed it.
extern std::function<void()> QuitProgramHook;

// A chat line a script sends to the other players of a multiplayer game;
// nothing is sent while no multiplayer game installed it.
extern std::function<void(const std::string&)> ChatToPlayersHook;

// Installs the session's answers to the script machine's map-change and
// quit requests.
void InstallScriptSessionHooks();

// The map a script asked for, taken and cleared; empty when none is pending.
std::string TakePendingMissionSwitch();

} // namespace korv::session
