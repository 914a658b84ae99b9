#pragma once
// The team screens behind the mission scripts' presentation hooks and the
// game screen's review command. The scripts' team selection and experience
// built-ins show their screens modally inside the built-in's call, so the
// choices land at that point of the tick; without a window both screens
// close at once with the script's own defaults.
#include <string>
#include <vector>

#include "gameui/screen_presentation.h"

namespace korv::frontend {

class TTeamScreenHooks : public gameui::TScreenPresentationHooks {
public:
    void ShowTeamSelection(TTeamSelection& screen) override;
    std::vector<int32_t> ShowSkillScreen(const std::string& text, const std::vector<int32_t>& people,
                                         int32_t points) override;
};

// Gives the game screen these hooks (a library above derives its own from
// them and gives those instead) and the review command's screen.
void InstallTeamScreens();
// Frees the three screens (the end of the program, tests).
void FreeTeamScreens();

} // namespace korv::frontend
