#pragma once
// The demonstration menu ("DemoMenu"): the developers' start screen, shown
// instead of the main menu with the demo-menu switch. Its buttons start the
// sample missions, a mission of MapList.txt, the campaign screen, the
// credits, the main menu and the developer tools, and make and choose
// profiles; games started from it come back to it. The video tests and the
// sound test read their files under the DeveloperRoot folder, and are off
// without it.
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/form.h"

namespace korv {
class TDXEdit;
class TDXImage;
class TDXListBox;
} // namespace korv

namespace korv::frontend {

// The command ids of the buttons.
namespace demo {
inline constexpr int32_t kMenu = 493, kMenu2 = 969, kTech1 = 933, kScreenSize = 934, kLoadSaved = 936,
                         kLoadListed = 937, kTestMission = 938, kMultiplayer = 944, kQuit = 945, kTech3 = 947,
                         kTech4 = 948, kCredits = 951, kNewProfile = 953, kCampaign = 954, kImageSizes = 970,
                         kSeqAm = 972, kSeqRu = 973, kRu1 = 974, kAm1 = 980, kFonts = 986, kQuery = 987;
}

// The developers' file of a developer path ("r:\gamedata\videos\am.seq" is
// <root>gamedata/videos/am.seq); empty without a root or for a path that
// climbs out of it.
std::string DeveloperFile(const std::string& root, const std::string& path);

class TDemoMenu : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXEdit* NewProfileEdit = nullptr;
    TDXListBox* Profiles = nullptr;
    TDXListBox* TestList = nullptr;
    TDXImage* Logo = nullptr;
    bool TimeDemoStarted = false;
    // The sound test (F5): its wave plays for kSoundTestMs and then stops
    // softly at the fade step; hiding the menu stops it early.
    static constexpr uint32_t kSoundTestMs = 3000;
    static constexpr int32_t kSoundTestFadeStep = 200;
    int32_t SoundTestId = 0;
    uint32_t SoundTestStart = 0;
    // What the last command that has no screen here said (tests).
    std::string LastNotice;

    void StartDemoGame(uint8_t kind, const std::string& name);
    void RefreshProfiles();
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    void Update() override;
    void Paint() override;
    void KeyDown(int32_t key, uint8_t shift) override;
    void Command(int32_t id) override;

private:
    void Notice(const std::string& text);
    void FitScreen();
    void StopSoundTest();
    void PlaySequence(const std::string& file);
};

extern TDemoMenu* DemoMenu;
TDemoMenu* CreateDemoMenu();
void ShowDemoMenu();

} // namespace korv::frontend
