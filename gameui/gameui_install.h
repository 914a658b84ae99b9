#pragma once
// The in-game interface's answers to the libraries below it: the view's and
// the panels' answers over the unit behaviour's (object map, world links,
// combat, stream, effects), the saved game's screen parts, the game
// screen's tick steps, session start and end, input, selection, overlays,
// script presentation and runtime hooks, and the missing-disc prompt.
// Installed when the window opens; the headless runs leave them out.
namespace korv::gameui {

void InstallGameUiHooks();

} // namespace korv::gameui
