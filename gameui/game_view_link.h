#pragma once
// The map view's share of a game on the game screen: the one-time set-up of
// the game module (sprites, object pictures, effect options, the view's
// layers), the view's answers to the world model layered over the unit
// behaviour's, the per-mission reset, the tear-down at the end of a game,
// and the view's size following the game window.
#include <cstdint>

namespace korv::gameui {

// The game module's hooks of the view (installed before the module set-up runs).
void InstallViewModuleHooks();
void RemoveViewModuleHooks();

// The view's answers to the world model over the unit behaviour's (after
// the module set-up installed the behaviour), and the view's hex geometry
// for the scripts' map areas and camera.
void InstallViewOverBehaviour();
// The hex geometry alone: the map areas' pictures and the camera of the
// scripts take it from the map's heights, so that a run without the window
// (the headless switch) places them as the window does.
void InstallViewAreaGeometry();

// Before a start reads its map or saved game: the view's layers made again
// when a game end freed them. Made after the read, they would drop what the
// reader handed the view (the mission's terrain tile set, fog objects).
void PrepareViewForStart();

// Per mission, after the map was read: the layers (made again when a game
// end freed them), the sectors, the ground; the ground image stands in for
// a map without terrain tiles.
void ResetViewForMission();

// The view takes the game window's size around its middle (clamped to the
// map); its layers are made again at the new size when they exist. False
// when the size stayed.
bool FitViewToWindow(int32_t width, int32_t height);

} // namespace korv::gameui
