#pragma once
// The multiplayer queries of mission scripts over the network game's
// description: server, players, enemies, friends, teams, a side's player,
// spectators and computer players, and the defeat message.
namespace korv {

void RegisterMultiplayerBuiltins();

} // namespace korv
