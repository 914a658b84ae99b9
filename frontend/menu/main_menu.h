#pragma once
// The main menu: the hub outside a running game, laid out from the template
// "MainMenu" of the menus' interface kind (0) over the desktop image. Its
// buttons lead to the profile screen, the campaign (through the side
// choice and the campaign screen), the skirmish screen, the multiplayer
// start screen, the mods screen, the options, the credits and the end of
// the program. Every screen it opens hides it and shows it again when it
// returns without a game.
#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/element.h"
#include "toolkit/form.h"

namespace korv {
class TDXImageButton;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

// The text ids of the buttons: each is the caption and the command.
struct TMainMenuButtonIds {
    bool ShowModsButton = false; // the start-up switches it on
    int32_t profile = 494, campaign = 502, multiplayer = 582, skirmish = 539, options = 545, credits = 585,
            quit = 589;
};
extern TMainMenuButtonIds MainMenuButtonIds;
inline constexpr int32_t kModsCommand = 1018;
inline constexpr int32_t kMainMenuButtons = 8;

class TMainMenu_ver2 : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXImageFrame* Frame = nullptr;
    // 1 profile, 2 campaign, 3 multiplayer, 4 mods, 5 options, 6 credits,
    // 7 quit, 8 skirmish (laid out only where the template has "skirmish").
    TDXImageButton* Buttons[kMainMenuButtons + 1] = {};
    OElement CurrentUserElement;
    int32_t PreviousInterfaceKind = 0;
    int32_t LayoutKind = -1;
    TDXLabel* VersionLabel = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
    void Update() override { Invalidate(); }
    void SetInterfaceSide(int32_t kind);
    void ShowProfileName();

private:
    void Layout();
    void ApplyButton(int32_t index, const char* element, int32_t textId);
    void CampaignEntry();
};

extern TMainMenu_ver2* MainMenu;

// The version line: text 1024 with "<VER>" replaced, and the mod's version
// where a mod is active.
std::u16string VersionText(const std::u16string& text1024, bool modActive, const std::string& modVersion);

// Shows the desktop image, then the main menu, then the file problems not yet shown.
void ShowMainMenu();
// The damaged-file problems reported and not yet shown (file_problems.h),
// in one message box; nothing when there are none.
void ShowFileProblems();
// The game return of games started from the menu is ReturnToMainMenu; the
// desktop image is hidden and the game screen shows the game.
void StartGameFromMenu(uint8_t kind, const std::string& name);
// The same for any screen: back runs when the game ends or does not start.
// False when the game did not start.
bool StartGameReturningTo(uint8_t kind, const std::string& name, const std::function<void()>& back);
void ReturnToMainMenu();
// Asks the load dialog for a saved game: the name of one that can be
// loaded, else an empty string (the dialog was left, or the save cannot be
// loaded and the player was told why).
std::string ChooseSavedGame();
// Whether the saved game can be loaded; when not, the player is told why.
bool SavedGameLoads(const std::string& name);

// The procedure the game calls when it ends (the menus set it before each game).
extern std::function<void()> OnGameReturn;

} // namespace korv::frontend
