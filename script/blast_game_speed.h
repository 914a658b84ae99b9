#pragma once
// The script machine's answer to the heaviest blast's game speed: the game
// variable game_speed is saved and set to 0 when the blast starts, and the
// saved value comes back at the end of its wave while the speed is at most 1
// (a player who raised the speed meanwhile keeps it). Installed with the
// other answers of the script machine, so every run of the game changes the
// speed at the same tick.
namespace korv {

void InstallScriptBlastSpeed();

} // namespace korv
