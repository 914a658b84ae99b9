#pragma once
// The two list dialogs of the main menu, shown modally: the skirmish screen
// ("Skirmish") lists the folders below "Missions\_skirmish" of the game
// data (a name beginning with "^" is left out), the mods screen ("Mods")
// "Default" and the display names of the installed mods, opening on the
// active one. Both answer 1 (load) or 2 (cancel) and leave the selected
// item's text in ChosenName.
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/form.h"

namespace korv {
class TDXImageButton;
class TDXImageFrame;
class TDXImageListBox;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

class TListScreen : public TDXForm {
public:
    // The title is the text of titleId, shown where the template has a "caption".
    TListScreen(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height, std::u16string name,
                std::string templateName, int32_t titleId);
    TDXImageFrame* Frame = nullptr;
    TDXImageButton *LoadButton = nullptr, *CancelButton = nullptr;
    TDXImageListBox* List = nullptr;
    TDXLabel* Title = nullptr;
    int32_t LayoutKind = -1;
    std::string ChosenName;

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override { ModalResult = id; }
    // The items and the one to select (-1 none).
    virtual std::vector<std::u16string> Items(int32_t& selected) = 0;

private:
    std::string template_;
    int32_t title_id_;
};

class TSkirmish : public TListScreen {
public:
    TSkirmish(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height, std::u16string name)
        : TListScreen(parent, left, top, width, height, std::move(name), "Skirmish", 539) {}
    std::vector<std::u16string> Items(int32_t& selected) override;
};

class TMods : public TListScreen {
public:
    TMods(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height, std::u16string name)
        : TListScreen(parent, left, top, width, height, std::move(name), "mods", 1018) {}
    std::vector<std::u16string> Items(int32_t& selected) override;
};

extern TSkirmish* SkirmishScreen;
extern TMods* ModsScreen;

// The skirmish folders of the game data, in the order found.
std::vector<std::string> SkirmishMissions();
// The mods list: "Default", then each mod's display name; selected is the
// item of the active mod's display name (the last of equal ones), else 0.
// The active mod's values are the same afterwards.
std::vector<std::string> ModDisplayNames(int32_t& selected);
// Activates the mod of that display name ("Default": none).
void ApplyModChoice(const std::string& displayName);
// The mod of a game server's lobby by its folder (empty: no mod), switched
// to as the mods list does; false when it is not installed here.
bool ApplyLobbyMod(const std::string& folder);
// What a mod switch makes stale in the dialogs the menus keep: the options
// and load dialogs lay themselves out again at their next showing, and the
// credits screen reloads its data and reconsiders its logos (which show only
// without a mod).
void ForgetModDependentLayouts();

} // namespace korv::frontend
