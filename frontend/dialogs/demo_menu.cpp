/*
 * Runs a developers' menu that starts sample missions, saved games, videos, tests and other
 * screens. Buttons carry command ids that Command dispatches, and KeyDown adds function keys for a
 * few of them. Games, videos and the credits hide the menu and receive a callback to ShowDemoMenu,
 * which brings it back when they end. FormShow then fits the form to the current screen size and
 * reloads the profiles. Update ends the sound test on time and starts the time demo once.
 */
#include "frontend/dialogs/demo_menu.h"

#include <filesystem>
#include <fstream>

#include "core/lang.h"
#include "core/log.h"
#include "core/paksettings.h"
#include "frontend/command_line.h"
#include "frontend/dialogs/credits_screen.h"
#include "frontend/dialogs/dialog_sounds.h"
#include "frontend/dialogs/used_fonts.h"
#include "frontend/menu/campaign_screen.h"
#include "frontend/menu/front_end_hooks.h"
#include "frontend/menu/main_menu.h"
#include "frontend/menu/profile_screen.h"
#include "gameui/dialog_form.h"
#include "gameui/ingame_form_hooks.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/screen_modes.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "toolkit/devtools/image_sizes.h"
#include "toolkit/widgets.h"
#include "world/sides/sides.h"
#include "session/lockstep_hooks.h"

namespace korv::frontend {

TDemoMenu* DemoMenu = nullptr;

namespace {

// The sample missions the developer buttons start.
constexpr const char* kTestMission = "Sample";
constexpr const char* kTestMissionShift = "__Am\\01";

struct TPlaced {
    const char16_t* name;
    int32_t id;
    int32_t left, top, width, height;
};

} // namespace

// Maps a developer's drive path below root: "r:\videos\a.seq" with root "/dev/" gives
// "/dev/videos/a.seq". The root is simply prepended, so it must end with a separator. An empty
// result means there is no usable file, and callers must test for it.
std::string DeveloperFile(const std::string& root, const std::string& path) {
    if (root.empty()) return {};
    std::string p = path;
    // Drops a drive such as "r:", which has no meaning below the root.
    if (p.size() >= 2 && p[1] == ':') p = p.substr(2);
    for (char& c : p)
        if (c == '\\') c = '/';
    while (!p.empty() && p.front() == '/') p.erase(0, 1);
    if (p.empty()) return {};
    // Refuses a path with ".." as a whole part, which could lead out of the root; a name such as
    // "a..b" still passes.
    for (const auto& part : std::filesystem::path(p))
        if (part == "..") return {};
    return root + p;
}

// Shows nothing on the screen: the text goes to the log and stays readable in LastNotice.
void TDemoMenu::Notice(const std::string& text) {
    LastNotice = text;
    DebugLog(1, "Demonstration menu: " + text);
}

void TDemoMenu::FormCreate() {
    ScreenMode = 1;
    // The buttons with fixed places; the others, the profile and test
    // lists and the name edit take their places from the layout parameters
    // of their names (Interface\\ui.txt).
    const TPlaced placed[] = {
        {u"Bt7", demo::kScreenSize, 0, 30, 200, 20},       {u"Video seq1", demo::kSeqAm, 250, 390, 200, 20},
        {u"Video seq2", demo::kSeqRu, 250, 410, 200, 20},  {u"Menu", demo::kMenu, 250, 500, 200, 25},
        {u"Rebuild img sizes", demo::kImageSizes, 250, 550, 200, 25},
        {u"Fonts", demo::kFonts, 250, 600, 200, 25},       {u"Menu2", demo::kMenu2, 0, 500, 200, 25},
        // The second button of the campaign's name would lie on the first
        // one's layout place: it keeps a place of its own below it.
        {u"MainMenuCampaign", demo::kTestMission, 0, 90, 200, 25},
    };
    for (const TPlaced& p : placed) {
        auto* b = Make<TDXGenericButton>(this, p.left, p.top, p.width, p.height, p.name);
        b->SetCommand(p.id);
        if (p.id == demo::kScreenSize) b->SetCaption(u"Screen size");
    }
    const std::pair<const char16_t*, int32_t> from_layout[] = {
        {u"MainMenuTech2", demo::kCredits},        {u"Purn", demo::kQuery},
        {u"MainMenuQuitBtn", demo::kQuit},         {u"MainMenuNewProfBtn", demo::kNewProfile},
        {u"MainMenuLoadSavedGame", demo::kLoadSaved}, {u"MainMenuLoadGame", demo::kLoadListed},
        {u"MainMenuCampaign", demo::kCampaign},
        {u"MainMenuMPLayerBtn", demo::kMultiplayer}, {u"MainMenuTech1", demo::kTech1},
    };
    // These buttons get only their command here; name and place are tied together by the layout,
    // so a changed name loses its place.
    for (const auto& [name, id] : from_layout) MakeFromLayout<TDXGenericButton>(this, name)->SetCommand(id);
    // The ids run on from kAm1 and kRu1, and Command turns the distance back into a file number: k
    // = 2 makes "am3" at x 300, which plays hmv3.
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t left = 200 + 50 * k;
        Make<TDXGenericButton>(this, left, 430, 50, 20, u"am" + std::u16string(1, char16_t(u'1' + k)))
            ->SetCommand(demo::kAm1 + k);
        Make<TDXGenericButton>(this, left, 450, 50, 20, u"ru" + std::u16string(1, char16_t(u'1' + k)))
            ->SetCommand(demo::kRu1 + k);
    }
    NewProfileEdit = MakeFromLayout<TDXEdit>(this, u"MainMenuNewProfEd");
    Profiles = MakeFromLayout<TDXListBox>(this, u"MainMenuProfLst");
    TestList = MakeFromLayout<TDXListBox>(this, u"MainMenuTestLst");
    Profiles->OnChange = [this](TDXControl*) {
        // The index is -1 while nothing is selected, so it is checked before the list is read.
        if (Profiles->ItemIndex >= 0 && Profiles->ItemIndex < static_cast<int32_t>(Profiles->Items.size()))
            SetCurrentProfile(Profiles->Items[static_cast<size_t>(Profiles->ItemIndex)]);
    };
    // If the file cannot be opened the loop does not run and the list stays empty.
    std::ifstream list(platform::ProgramFolder() + "MapList.txt");
    for (std::string line; std::getline(list, line);) {
        // getline leaves the carriage return of Windows line ends, which would otherwise become
        // part of the mission name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line that is not valid UTF-8 becomes an empty entry, so list positions still match the
        // lines of the file.
        TestList->Items.push_back(platform::Utf8ToUtf16(line).value_or(u""));
    }
    if (!TestList->Items.empty()) TestList->ItemIndex = 0;
    Logo = Make<TDXImage>(this, ScreenWidth - 220, ScreenHeight - 160, 220, 160, u"LogaImage");
    Logo->LoadImage("loga.tga", -1);
}

void TDemoMenu::FitScreen() {
    // Made at start-up in the first screen's size (640 x 480), the form is
    // shown in the menu mode's: it covers that whole screen, so that its
    // black fill paints over what a closed dialog leaves, and the logo keeps
    // to the screen's bottom right corner, clear of the buttons.
    SetBounds(0, 0, ScreenWidth, ScreenHeight);
    Logo->SetBounds(ScreenWidth - 220, ScreenHeight - 160, 220, 160);
    Invalidate();
}

// Reads the profiles again and selects the current one by name. If it is not in the list, the
// index stays -1.
void TDemoMenu::RefreshProfiles() {
    Profiles->Clear();
    Profiles->Items = ListProfiles();
    Profiles->ItemIndex = -1;
    const std::u16string current = GetProfileName();
    for (size_t i = 0; i < Profiles->Items.size(); ++i)
        if (Profiles->Items[i] == current) Profiles->ItemIndex = static_cast<int32_t>(i);
}

// Runs on every return to the menu, so changes made meanwhile to the screen size or the profiles
// are picked up here.
void TDemoMenu::FormShow() {
    FitScreen();
    // The lobby's per-frame poll belongs to a network game, not to the games started from here.
    session::OnGameFrame = nullptr;
    RefreshProfiles();
    SetFocus(nullptr);
    TestList->Invalidate();
}

// Keeps the test sound from playing on over whatever is shown next.
void TDemoMenu::FormHide() { StopSoundTest(); }

// An id of 0 means that no test sound plays. Resetting it makes a second call harmless, for
// instance from FormHide after the time has run out.
void TDemoMenu::StopSoundTest() {
    if (SoundTestId != 0) DialogSounds().StopSoft(SoundTestId);
    SoundTestId = 0;
}

void TDemoMenu::Update() {
    // The sound test's wave fades out after its time, on the frame clock.
    if (SoundTestId != 0 && ToolkitTicks() - SoundTestStart >= kSoundTestMs) StopSoundTest();
    if (StartupSettings.TimeDemo && !TimeDemoStarted) {
        // Set before the start, because the menu comes back after the game and would otherwise
        // launch the demo again.
        TimeDemoStarted = true;
        StartDemoGame(0, StartupSettings.TimeDemoMission);
    }
}

void TDemoMenu::Paint() { Canvas->FillRect(0, 0, Width, Height, 0); }

// The kind tells how the name is read: Command passes 0 with a mission name and 3 with a saved
// game. The menu is hidden first and returns through the callback.
void TDemoMenu::StartDemoGame(uint8_t kind, const std::string& name) {
    Hide();
    StartGameReturningTo(kind, name, [] { ShowDemoMenu(); });
}

void TDemoMenu::PlaySequence(const std::string& path) {
    // Resolved before Hide, so without a usable path the menu stays on the screen and only a
    // notice is logged.
    const std::string file = DeveloperFile(DeveloperRootSetting(), path);
    if (file.empty()) {
        Notice("the video tests need DeveloperRoot");
        return;
    }
    Hide();
    PlayVideoOrSkip(file, [] { ShowDemoMenu(); });
}

void TDemoMenu::Command(int32_t id) {
    if (id == demo::kMenu || id == demo::kMenu2) {
        Hide();
        ShowMainMenu();
    } else if (id == demo::kTech1) StartDemoGame(0, kTestMission);
    else if (id == demo::kScreenSize) {
        // Switches entry 1 of the shared mode table between 800 x 600 and 1024 x 768, judging by
        // the width alone. The form must be fitted again afterwards, since the screen size has
        // changed under it.
        const bool big = ScreenModes[1].width == 1024;
        ScreenModes[1] = big ? TScreenMode{800, 600} : TScreenMode{1024, 768};
        SelectScreenMode(1);
        FitScreen();
    } else if (id == demo::kLoadSaved) {
        // An empty name means that no game was chosen, and the menu stays as it is.
        if (const std::string name = ChooseSavedGame(); !name.empty()) StartDemoGame(3, name);
    }
    else if (id == demo::kLoadListed) {
        const int32_t i = TestList->ItemIndex;
        // Without a valid selection the game is started with an empty name, so the list is never
        // read out of range.
        const bool has = i >= 0 && i < static_cast<int32_t>(TestList->Items.size());
        StartDemoGame(0, has ? platform::Utf16ToUtf8(TestList->Items[static_cast<size_t>(i)]) : std::string());
    } else if (id == demo::kTestMission)
        StartDemoGame(0, (ModifierState && (ModifierState() & ShiftKey)) ? kTestMissionShift : kTestMission);
    else if (id == demo::kMultiplayer) {
        Hide();
        ShowMainMenu();
        // Multiplayer is reached through the main menu's own command, so that menu has to be shown
        // first.
        if (MainMenu != nullptr) MainMenu->Command(MainMenuButtonIds.multiplayer);
    } else if (id == demo::kQuit) QuitGame();
    else if (id == demo::kTech3) StartDemoGame(0, "__Am\\Technologie1");
    else if (id == demo::kTech4) StartDemoGame(0, "__Am\\Technologies2");
    else if (id == demo::kCredits) {
        Hide();
        ShowCredits([] { ShowDemoMenu(); });
    } else if (id == demo::kNewProfile) {
        // An empty name makes no profile: the root itself is no entry.
        if (!NewProfileEdit->Text.empty()) CreateProfileFolder(NewProfileEdit->Text);
        // Refreshed even when no profile was made, so the list always matches the folders.
        RefreshProfiles();
    } else if (id == demo::kCampaign) {
        // Tested before Hide; otherwise a missing campaign screen would leave nothing visible.
        if (CampForm == nullptr) {
            Notice("the campaign screen is not made");
            return;
        }
        Hide();
        // Tells the campaign screen which form to go back to; it takes the place of the callback
        // used elsewhere.
        CampForm->ReturnForm = this;
        CampForm->Show();
    } else if (id == demo::kImageSizes) {
        // The rebuild runs inside this call, so the menu is simply shown again afterwards without
        // a callback.
        Hide();
        RebuildImageSizes();
        Show();
    } else if (id == demo::kSeqAm) PlaySequence("r:\\gamedata\\videos\\am.seq");
    else if (id == demo::kSeqRu) PlaySequence("r:\\gamedata\\videos\\ru.seq");
    else if (id >= demo::kRu1 && id < demo::kRu1 + 6)
        PlaySequence("r:\\videos\\ru\\hmv" + std::to_string(id - demo::kRu1 + 1) + ".seq");
    else if (id >= demo::kAm1 && id < demo::kAm1 + 6)
        PlaySequence("r:\\videos\\am\\hmv" + std::to_string(id - demo::kAm1 + 1) + ".seq");
    else if (id == demo::kFonts) {
        const std::string root = DeveloperRootSetting();
        if (root.empty()) {
            Notice("the font list needs DeveloperRoot");
            return;
        }
        const TUsedFontsResult r = DumpUsedFonts(root, UsedFontNames());
        // An empty list_file is the sign of failure; otherwise the notice gives the numbers of
        // copied and missing fonts.
        if (r.list_file.empty()) Notice("the font list could not be written");
        else
            Notice("the font list: " + r.list_file + ", " + std::to_string(r.copied.size()) + " fonts copied, " +
                   std::to_string(r.missing.size()) + " not in the developers' folder");
    }
    else if (id == demo::kQuery) {
        // A trial of the query dialog with fixed sample answers; the choice is not used.
        TUnicodeStringList answers;
        answers.Add(u"Yes, the ford");
        answers.Add(u"No, the hills");
        gameui::ShowQueryDialog(u"Does the rover cross at the ford?", answers, true);
    }
}

void TDemoMenu::KeyDown(int32_t key, uint8_t /*shift*/) {
    if (key == 0x72) Command(demo::kLoadSaved); // F3
    else if (key == 0x70) { // F1: the diplomacy dialog of the multiplayer layer, made here when no game made it
        // The hooks may be unset, so each one is tested before the call.
        const gameui::TInGameFormHooks& h = gameui::InGameFormHooks;
        if (h.CreateForms) h.CreateForms();
        if (h.ShowDiplomacy) h.ShowDiplomacy();
        else Notice("the diplomacy form is not in this build");
    }
    else if (key == 0x74) { // F5: the developers' sound test
        const std::string file = DeveloperFile(DeveloperRootSetting(), "d:\\1.wav");
        if (file.empty()) Notice("the sound test needs DeveloperRoot");
        else {
            // Stops a running test first, because its id is about to be overwritten and could no
            // longer be stopped.
            StopSoundTest();
            SoundTestId = DialogSounds().Play(file, 0);
            // Only a sound that really started has an id to set the fade step for. Update compares
            // the start time below with kSoundTestMs to end it.
            if (SoundTestId != 0) DialogSounds().SetFadeStep(SoundTestId, kSoundTestFadeStep);
            SoundTestStart = ToolkitTicks();
        }
    }
}

// Makes the form on the first call and returns the same one later. The size given here is
// provisional, as FormShow fits it again.
TDemoMenu* CreateDemoMenu() {
    if (DemoMenu == nullptr)
        DemoMenu = TDXControl::Make<TDemoMenu>(Desktop, 0, 0, ScreenWidth, ScreenHeight, u"DemoMenu");
    return DemoMenu;
}

void ShowDemoMenu() { CreateDemoMenu()->Show(); }

} // namespace korv::frontend
