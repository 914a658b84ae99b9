#pragma once
// KorvFull's composition: each library up to the front-end has one
// installer, and these two functions call them all, in one place, at the
// two stages of the start-up that need them. The libraries above the
// front-end (sound, the network game) come in through the program's main
// (frontend/main/KorvFull.cpp), whose services the start-up calls at their
// own stages.
namespace korv::frontend {

// Every run, the headless switches included, once the settings tree and
// the world's globals exist: the simulation (world, behaviour, script,
// computer commander, session; the same installer the test drivers use),
// the view's hex geometry the scripts measure with and the front-end's
// start hooks.
void InstallProgramStart();

// As the main window opens (the headless runs leave it out): the toolkit,
// the in-game interface over the view and the front-end's menus.
void InstallProgramWindow();

} // namespace korv::frontend
