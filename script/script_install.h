#pragma once
// The script machine's answers to the world model: events raised into the
// scripts, the world's script names, the game variables and the blast speed.
namespace korv {

void InstallScriptHooks();

} // namespace korv
