#pragma once
// The front-end's answers to the libraries below it, in two stages:
// at start, the display settings the data set-up asks for, the screen
// mode change and the team screens (before the sound system, which
// derives its script hooks from theirs); when the window opens, the
// cursor's loading step, the menus' session link and the save dialogs.
namespace korv::frontend {

void InstallFrontendHooks();
void InstallFrontendWindowHooks();

} // namespace korv::frontend
