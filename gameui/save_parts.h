#pragma once
// The interface's share of a saved game: the message log and the pause
// travel with the save and come back with the load.
#include "session/saves/load_game.h"

namespace korv::gameui {

class TScreenSaveParts : public session::TSessionSaveParts {
public:
    std::vector<session::TDialogLogEntry> MessageLog() override;
    bool GamePaused() override;
    void RestoreMessageLog(const std::vector<session::TDialogLogEntry>& log) override;
    void SetGamePaused(bool paused) override;
};

// Installs the parts over the session's (after the game module's set-up).
void InstallScreenSaveParts();

} // namespace korv::gameui
