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

// The game screen (hidden) once the main window exists, and its end, which
// takes the screen's session hooks out before the screen goes. (The hooks
// are installed with the window, gameui_install.h; the data set-up builds
// the query dialog's answer lists once the texts are loaded.)
void OpenGameInterface();
void CloseGameInterface();

} // namespace korv::gameui
