#pragma once
// What the game screen installs into the session: the frame clock, the
// drawing of the map view in the session's frame step and the view's
// effects in the tick; the view's share of the game module's set-up; the
// loading phases of a start and the view's reset steps; and the mission
// end's calls up (the question, hiding the game screen, the commands it
// gives, freeing the view, the close-game hook); and the game keys and the
// map mouse past the session's own handling.
namespace korv::gameui {

void InstallScreenSessionHooks();
void RemoveScreenSessionHooks();

// The program's set-up of the game interface once the main window exists:
// the game screen (hidden), its session hooks and the missing-archive
// prompt; and its end. (The data set-up builds the query dialog's answer
// lists once the texts are loaded.)
void OpenGameInterface();
void CloseGameInterface();

} // namespace korv::gameui
