/*
 * Runs the main menu and the ways from it into a game and back. Command receives a button's id,
 * hides the menu, opens the screen concerned and shows the menu again unless a game or another
 * screen has taken over. Games start through StartGameReturningTo, which stores the procedure to
 * run at their end in OnGameReturn; for games of the menu that is ReturnToMainMenu. Every showing
 * sets interface kind 0 again, since the campaign path changes the shared InterfaceKind, and lays
 * the menu out anew only when LayoutKind differs.
 */
#include "frontend/menu/main_menu.h"

#include "frontend/dialogs/credits_screen.h"
#include "frontend/dialogs/front_dialogs.h"

#include <filesystem>

#include "core/cp1252.h"
#include "core/datasetup.h"
#include "core/file_problems.h"
#include "core/pak.h"
#include "core/pakpath.h"
#include "core/lang.h"
#include "core/log.h"
#include "frontend/menu/campaign_screen.h"
#include "frontend/menu/desktop_image.h"
#include "frontend/menu/front_end_hooks.h"
#include "frontend/menu/list_screens.h"
#include "frontend/menu/profile_screen.h"
#include "frontend/menu/side_choice.h"
#include "frontend/saves/load_form.h"
#include "gameui/dialog_form.h"
#include "gameui/game_screen.h"
#include "gameui/session_link.h"
#include "graphics/font.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "session/game_start.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"
#include "world/faces/person_names.h"
#include "world/sides/sides.h"

namespace korv::frontend {

TMainMenuButtonIds MainMenuButtonIds;
TMainMenu_ver2* MainMenu = nullptr;
std::function<void()> OnGameReturn;

namespace {

constexpr const char* kTemplate = "MainMenu";
constexpr const char* kMenuPicture = "Menu\\Brolt\\menu-main.tga";
constexpr const char* kProgramVersion = "1.10b";
constexpr int32_t kTextInterrupted = 603, kTextContinueIt = 609, kTextStartAnew = 616, kTextCancel = 486;

// Replaces every case-insensitive occurrence of the key.
std::u16string ReplaceAll(const std::u16string& text, const std::u16string& key, const std::u16string& value) {
    // Only the letters a to z are folded, so "<ver>" matches "<VER>". The search goes on behind
    // the inserted value, which is therefore never searched itself, and an empty key leaves the
    // text as it is.
    std::u16string out;
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    size_t i = 0;
    while (i < text.size()) {
        bool match = i + key.size() <= text.size();
        for (size_t k = 0; match && k < key.size(); ++k) match = upper(text[i + k]) == upper(key[k]);
        if (match && !key.empty()) {
            out += value;
            i += key.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Copies each byte as one code unit without a code page, which is enough for digits and a version
// such as "1.10b".
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

bool ModBlocksMultiplayer() { return ModActive && ModRequiredVersion == "1.09"; }

// The interrupted game of the current profile, when there is one.
bool InterruptedSaveExists() {
    const std::string folder = DiskPath(GameFolder() + platform::Utf16ToCp1252(u"UserProfiles\\" + GetProfileKeyPath() +
                                                                               u"\\GameSaves\\"));
    // With the error code the test does not throw; a folder that cannot be examined counts as
    // having no interrupted game.
    std::error_code ec;
    return std::filesystem::exists(folder + session::kInterruptSave + ".kvp", ec);
}

} // namespace

// With mod version 2.0, "v<VER> mod <MODVER>" becomes "v1.10b mod 2.0". A text without "<MODVER>"
// has room for one version only, and the mod's takes it: "v<VER>" becomes "v2.0". That is why the
// last line starts again from text1024 and not from plain.
std::u16string VersionText(const std::u16string& text1024, bool modActive, const std::string& modVersion) {
    const std::u16string plain = ReplaceAll(text1024, u"<VER>", Wide(kProgramVersion));
    if (!modActive) return plain;
    if (plain.find(u"<MODVER>") != std::u16string::npos) return ReplaceAll(plain, u"<MODVER>", Wide(modVersion));
    return ReplaceAll(text1024, u"<VER>", Wide(modVersion));
}

// The other screens are made as children of Desktop, not of the menu, so they can be shown while
// the menu is hidden. Command uses them without a null test, so they must exist before the first
// button is pressed.
void TMainMenu_ver2::FormCreate() {
    ScreenMode = 1;
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"MainMenu:|window");
    for (int32_t i = 1; i <= kMainMenuButtons; ++i)
        Buttons[i] = Make<TDXImageButton>(this, 0, 0, 0, 0, u"MainMenu:|$bt" + Wide(std::to_string(i)));
    LayoutKind = -1;
    ProfileScreen = Make<TProfile>(Desktop, 0, 0, 0, 0, u"Profile");
    ChoiceSide = Make<TChoiceSide>(Desktop, 0, 0, 800, 600, u"Choose side");
    SkirmishScreen = Make<TSkirmish>(Desktop, 0, 0, 0, 0, u"Skirmish");
    ModsScreen = Make<TMods>(Desktop, 0, 0, 0, 0, u"Mods");
    CreateFrontDialogs();
    VersionLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"Choose side why");
}

// The text id serves both as caption and as command, which is how Command recognises the button. A
// button whose element is missing from the template is made invisible.
void TMainMenu_ver2::ApplyButton(int32_t index, const char* element, int32_t textId) {
    TDXImageButton* b = Buttons[index];
    OElement e;
    const bool found = FindTemplateElement(kTemplate, element, e);
    b->SetLook(kTemplate, element, TextById(textId));
    b->SetCommand(textId);
    b->Enabled = !e.NotEnabled;
    b->Visible = found;
}

void TMainMenu_ver2::Layout() {
    OElement w;
    // The window's position goes to the form itself; inside the form the frame then sits at 3, 0.
    // The form takes its size from the frame afterwards.
    if (FindTemplateElement(kTemplate, "window", w)) {
        Left = w.X, Top = w.Y;
        w.X = 3, w.Y = 0;
        Frame->SetElement(w, true);
        SetBounds(Left, Top, Frame->Width, Frame->Height);
    }
    // Kept in a member because ShowProfileName needs the caption colour to measure the name at
    // each showing.
    FindTemplateElement(kTemplate, "current user", CurrentUserElement);
    CurrentUserElement.CaptionText = TextById(MainMenuButtonIds.profile);
    ApplyButton(1, "current user", MainMenuButtonIds.profile);
    ApplyButton(2, "campaign", MainMenuButtonIds.campaign);
    ApplyButton(3, "multiplayer", MainMenuButtonIds.multiplayer);
    // Has to follow ApplyButton, which sets Enabled from the template.
    if (ModBlocksMultiplayer()) Buttons[3]->Enabled = false;
    if (MainMenuButtonIds.ShowModsButton) ApplyButton(4, "mods", kModsCommand);
    else Buttons[4]->Hide();
    ApplyButton(5, "options", MainMenuButtonIds.options);
    ApplyButton(6, "credits", MainMenuButtonIds.credits);
    ApplyButton(7, "quit", MainMenuButtonIds.quit);
    // The skirmish command has no button of its own in every layout: a
    // template with a "skirmish" element gets one.
    ApplyButton(8, "skirmish", MainMenuButtonIds.skirmish);
    // Centring moves the form, so it comes before the version label, whose position is worked out
    // from Left and Top.
    if (!w.NoCenter) CenterInGameArea();
    OElement ver;
    if (FindTemplateElement(kTemplate, "ver", ver)) {
        int32_t colour = 0;
        VersionLabel->UseColorEntries = false;
        VersionLabel->Canvas->font = GetUIColorFont(ver.CaptionColor, colour);
        VersionLabel->TextColor = colour;
    }
    // The label's coordinates are relative to the form, so the form's own position is subtracted
    // to place it on the screen. With a screen height of 768 and Top 84 it gets 768 - 84 - 20 =
    // 664, which is 20 pixels above the lower edge.
    VersionLabel->Top = ScreenHeight - Top - 20;
    VersionLabel->TextFlags = 0;
    const std::u16string text = VersionText(TextById(1024), ModActive, ModVersionText);
    VersionLabel->Width = VersionLabel->Canvas->font != nullptr ? VersionLabel->Canvas->font->TextWidth(text) : 0;
    VersionLabel->Height = FontHeight(VersionLabel->Canvas->font);
    VersionLabel->SetCaption(text);
    // Ten pixels from the left edge for a mod with alignment 1, otherwise ten from the right,
    // which needs the width set above. With screen width 1024, Left 112 and a text of 150 pixels,
    // Left becomes 752 and the text ends at 1014 on the screen.
    VersionLabel->Left =
        ModActive && ModVersionAlign == 1 ? 10 - Left : ScreenWidth - Left - VersionLabel->Width - 10;
    LayoutKind = InterfaceKind;
}

void TMainMenu_ver2::FormShow() {
    MenuMusicSuppressed = false;
    // Comes before the comparison, so that LayoutKind is held against the menu's own kind and not
    // against that of a campaign side.
    SetInterfaceSide(0);
    if (InterfaceKind != LayoutKind) Layout();
    if (DesktopImg != nullptr) {
        DesktopImg->HideImage();
        DesktopImg->ShowImage(kMenuPicture);
    }
    // Done at every showing, because the profile may have changed meanwhile, and after Layout,
    // which gives the button its width.
    ShowProfileName();
}

// Loads the files even when the kind stays the same; Command passes the current kind after a mod
// switch to have them read again.
void TMainMenu_ver2::SetInterfaceSide(int32_t kind) {
    PreviousInterfaceKind = InterfaceKind;
    InterfaceKind = kind;
    LoadInterfaceFiles();
}

void TMainMenu_ver2::ShowProfileName() {
    const std::u16string prefix = TextById(MainMenuButtonIds.profile) + u": ";
    std::u16string name = GetProfileName();
    const TDXFont* font = nullptr;
    int32_t colour = 0;
    if (!CurrentUserElement.CaptionColor.empty()) font = GetUIColorFont(CurrentUserElement.CaptionColor, colour);
    // Shortens the name step by step until prefix and name leave 50 pixels of the button free: at
    // a width of 250 they may take 200. It ends as well when SplitDisplayName returns the name
    // unchanged, or at once without a font.
    for (;;) {
        if (font == nullptr || font->TextWidth(prefix + name) <= Buttons[1]->Width - 50) break;
        const std::u16string shorter = SplitDisplayName(name);
        if (shorter == name) break;
        name = shorter;
    }
    // Kept across SetLook, so that renewing the caption does not undo what Layout decided for this
    // button.
    const bool visible = Buttons[1]->Visible, enabled = Buttons[1]->Enabled;
    Buttons[1]->SetLook(kTemplate, "current user", prefix + name);
    Buttons[1]->SetCommand(MainMenuButtonIds.profile);
    Buttons[1]->Visible = visible, Buttons[1]->Enabled = enabled;
}

void TMainMenu_ver2::CampaignEntry() {
    if (InterruptedSaveExists()) {
        TUnicodeStringList answers;
        for (int32_t id : {kTextContinueIt, kTextStartAnew, kTextCancel}) answers.Add(TextById(id));
        // The answer is an index into the list above: 0 continues, 1 starts anew, 2 cancels. -2 is
        // treated as a cancel too.
        const int32_t answer = gameui::ShowQueryDialog(TextById(kTextInterrupted), answers, true);
        if (answer == 0) {
            // A damaged save is told and the menu stays, with the save kept:
            // the player can still give it up by starting anew.
            if (!SavedGameLoads(session::kInterruptSave)) return;
            Hide();
            // Resumed once: the game goes on from here, and the save would
            // offer the same moment again at the next campaign entry.
            if (StartGameReturningTo(3, session::kInterruptSave, ReturnToMainMenu)) DeleteInterruptedSave();
            // Returns in either case: when the game did not start, StartGameReturningTo has
            // already run ReturnToMainMenu, and the save is kept.
            return;
        }
        if (answer == 2 || answer == -2) return;
        // Starting anew gives the interrupted game up.
        DeleteInterruptedSave();
    }
    Hide();
    const int32_t side = ChoiceSide->ShowModal();
    // Both tables are indexed by the answer of the side choice; only 2, 3 and 5 are sides. Answer
    // 3, for example, gives "Ru" and interface kind 2.
    static const char* const kSides[6] = {"", "", "Am", "Ru", "", "Ar"};
    static const int32_t kKinds[6] = {0, 0, 1, 2, 0, 3};
    if (side == 2 || side == 3 || side == 5) {
        CampForm->RequestedSide = kSides[side];
        CampForm->ReturnForm = this;
        // Set and loaded before Show, so that the campaign screen opens with the interface files
        // of the chosen side.
        InterfaceKind = kKinds[side];
        LoadInterfaceFiles();
        CampForm->Show();
        return;
    }
    if (side == 4) {
        // A saved game from the load dialog; one that cannot be loaded is
        // told and the menu stays.
        if (const std::string name = ChooseSavedGame(); !name.empty()) {
            StartGameFromMenu(3, name);
            return;
        }
    }
    Show();
}

std::string ChooseSavedGame() {
    TLoadForm* dialog = LoadFormDialog();
    // The dialog also has a save mode, so it is switched to loading before each use.
    dialog->SetSaveMode(false);
    if (dialog->ShowModal() != kLoadOk) return {};
    const std::string name = platform::Utf16ToCp1252(dialog->Edit->Text);
    return SavedGameLoads(name) ? name : std::string();
}

// Asks the session before anything is started, so that a refusal can be told while the current
// screen still stands.
bool SavedGameLoads(const std::string& name) {
    std::string why;
    if (gameui::Session().CheckSavedGame(name, why)) return true;
    gameui::ShowQueryDialog(platform::Cp1252ToUtf16(why), gameui::Answers485, true);
    return false;
}

// The ids are variables, hence comparisons and not a switch. Show runs FormShow again, which
// restores interface kind 0 and the profile name.
void TMainMenu_ver2::Command(int32_t id) {
    const TMainMenuButtonIds& ids = MainMenuButtonIds;
    if (id == 485) {
        ModalResult = 485;
    } else if (id == ids.profile) {
        Hide();
        ProfileScreen->ShowModal();
        Show();
    } else if (id == ids.campaign) {
        CampaignEntry();
    } else if (id == ids.skirmish) {
        Hide();
        const int32_t result = SkirmishScreen->ShowModal();
        if (result == 1 && !SkirmishScreen->ChosenName.empty()) {
            // A folder "Alpha" starts as "_skirmish\Alpha". The menu is not shown here, since
            // StartGameReturningTo brings it back after the game or a failed start.
            StartGameFromMenu(0, "_skirmish\\" + SkirmishScreen->ChosenName);
            return;
        }
        Show();
    } else if (id == ids.options) {
        Hide();
        OpenOptionsDialog();
        Show();
    } else if (id == ids.multiplayer) {
        Hide();
        // True means the other screen has taken over and will call back later; false means nobody
        // will, so the menu returns now.
        if (!OpenMultiplayerScreen([this] { Show(); })) Show();
    } else if (id == ids.credits) {
        Hide();
        HideDesktopImage();
        // The desktop image was hidden too, so the way back is ShowMainMenu and not just Show.
        if (!OpenCredits([] { ShowMainMenu(); })) ShowMainMenu();
    } else if (id == ids.quit) {
        QuitGame();
        ModalResult = ids.quit;
    } else if (id == kModsCommand) {
        Hide();
        if (ModsScreen->ShowModal() == 1) {
            ApplyModChoice(ModsScreen->ChosenName);
            SetInterfaceSide(InterfaceKind);
            // Each of these screens compares LayoutKind with the interface kind when shown, so -1
            // forces a new layout from the mod's templates.
            LayoutKind = ChoiceSide->LayoutKind = ProfileScreen->LayoutKind = SkirmishScreen->LayoutKind =
                ModsScreen->LayoutKind = -1;
            // The credits load again at their next showing, whichever mod the choice left active.
            if (TitleForm != nullptr) TitleForm->Loaded = false;
            if (DesktopImg != nullptr) DesktopImg->FormShow();
        }
        Show();
        ShowFileProblems();
    }
}

void ShowMainMenu() {
    ShowDesktopImage();
    if (MainMenu != nullptr) MainMenu->Show();
    ShowFileProblems();
}

void ShowFileProblems() {
    // Past this many the box would outgrow the screen; standard error has them all.
    constexpr size_t kShownProblems = 5;
    const std::vector<std::string> problems = TakeReportedFileProblems();
    if (problems.empty()) return;
    gameui::ShowQueryDialog(platform::Cp1252ToUtf16(FileProblemsText(problems, kShownProblems)), gameui::Answers485,
                            true);
}

void StartGameFromMenu(uint8_t kind, const std::string& name) { StartGameReturningTo(kind, name, ReturnToMainMenu); }

// On failure back has already run when false is returned, so the caller must not bring its screen
// back a second time. OnGameReturn is set before the start, so the game finds it in place however
// soon it ends.
bool StartGameReturningTo(uint8_t kind, const std::string& name, const std::function<void()>& back) {
    OnGameReturn = back;
    HideDesktopImage();
    gameui::TGameScreen* screen = gameui::CreateGameScreen();
    if (!screen->StartGame(kind, name)) {
        back();
        return false;
    }
    screen->Show();
    return true;
}

void ReturnToMainMenu() {
    // When the campaign screen reports that it plays a sequence, the menu is not shown here.
    if (CampForm != nullptr && CampForm->PlayPendingRejectSequence(MainMenu)) return;
    ShowMainMenu();
}

} // namespace korv::frontend
