/*
 * Builds the modal list dialogs of the menu and carries out a mod switch. A list screen creates
 * its controls once without sizes, lays them out when it is shown under another interface kind,
 * and refills its list through Items at every showing. The answer goes back as ModalResult and
 * ChosenName. For the mods list the menu hands that text to ApplyModChoice, which puts the menu's
 * own hooks in place before the session selects the mod, so that texts, profile and interface
 * files follow the new data.
 */
#include "frontend/menu/list_screens.h"

#include "frontend/dialogs/credits_screen.h"
#include "frontend/dialogs/options_dialog.h"
#include "frontend/menu/front_end_hooks.h"
#include "frontend/saves/load_form.h"

#include "core/datafile.h"
#include "core/pak.h"
#include "core/datasetup.h"
#include "core/lang.h"
#include "core/regtree.h"
#include "gameui/dialog_form.h"
#include "gameui/ingame_form_hooks.h"
#include "graphics/game_fonts.h"
#include "world/sides/sides.h"
#include "core/pakvfs.h"
#include "graphics/ui_params.h"
#include "platform/codepage.h"
#include "session/mods/mod_select.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/template_text.h"

namespace korv::frontend {

TSkirmish* SkirmishScreen = nullptr;
TMods* ModsScreen = nullptr;

namespace {

// Names of folders and mods are code page 1252 bytes. The list shows UTF-16, and ChosenName is
// converted back the same way, so the text finds its folder or mod again.
std::u16string Wide(const std::string& s) { return platform::Cp1252ToUtf16(s); }

// Every mod value the listing reads, so that listing leaves them as they were.
struct TModValues {
    // The member initialisers copy the globals, so constructing the object takes the snapshot. A
    // further global set by ReadModIni must be added both here and in Restore, or listing the mods
    // would change it.
    std::string name = ModName, versionText = ModVersionText, title = ModTitle, video = ModVideo, music = ModMusic,
                required = ModRequiredVersion;
    double version = ModVersion;
    int32_t align = ModVersionAlign, dark1 = CreditsDark1, dark2 = CreditsDark2, change1 = CreditsChange1,
            change2 = CreditsChange2;
    void Restore() const {
        ModName = name, ModVersionText = versionText, ModTitle = title, ModVideo = video, ModMusic = music;
        ModRequiredVersion = required, ModVersion = version, ModVersionAlign = align;
        CreditsDark1 = dark1, CreditsDark2 = dark2, CreditsChange1 = change1, CreditsChange2 = change2;
    }
};

} // namespace

TListScreen::TListScreen(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                         std::u16string name, std::string templateName, int32_t titleId)
    : TDXForm(parent, left, top, width, height, std::move(name)), template_(std::move(templateName)),
      title_id_(titleId) {}

// All controls start with zero bounds. Their geometry comes from FormShow, which runs its layout
// the first time because LayoutKind -1 equals none of the interface kinds the menus set (0 to 3).
void TListScreen::FormCreate() {
    ScreenMode = 1;
    const std::u16string t = Name;
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, t + u":|wind");
    LoadButton = Make<TDXImageButton>(this, 0, 0, 0, 0, t + u":|" + TextById(485) + u"$1");
    LoadButton->SetCommand(1);
    CancelButton = Make<TDXImageButton>(this, 0, 0, 0, 0, t + u":|" + TextById(486) + u"$2");
    CancelButton->SetCommand(2);
    CancelButton->Cancel = true;
    List = Make<TDXImageListBox>(this, 0, 0, 0, 0, Wide(template_) + u" listbox:|Lst");
    List->OnChange = [this](TDXControl*) { ChosenName = platform::Utf16ToCp1252(List->GetSelectedText()); };
    // The same answer as the load button's command 1.
    List->OnDblClick = [this](TDXControl*) { ModalResult = 1; };
    // The list holds the focus from the first showing on, so Escape reaches
    // it before the cancel button: it cancels as the button does.
    List->OnCancel = [this](TDXControl*) { Command(2); };
    Title = Make<TDXLabel>(this, 0, 0, 0, 0, t + u" title");
    LayoutKind = -1;
}

void TListScreen::FormShow() {
    // The template is read again only after a change of interface kind, or after a mod switch has
    // set LayoutKind back to -1.
    if (InterfaceKind != LayoutKind) {
        OElement e;
        if (FindTemplateElement(template_, "window", e)) Frame->SetElement(e, true);
        LoadButton->SetLook(template_, "load", TextById(485));
        LoadButton->SetCommand(1);
        CancelButton->SetLook(template_, "cancel", TextById(486));
        CancelButton->SetCommand(2);
        // The list box takes its look from the template named with the suffix " listbox", but its
        // position from the "listbox" element of the screen's own template, when there is one.
        OElement list, place;
        FindTemplateElement(template_ + " listbox", "window", list);
        if (FindTemplateElement(template_, "listbox", place)) list.X = place.X, list.Y = place.Y;
        List->SetElement(list);
        PlaceTemplateText(*Title, template_, "caption", TextById(title_id_));
        // The frame has its size from the template by now. The form takes it over before it is
        // centred.
        SetBounds(Left, Top, Frame->Width, Frame->Height);
        LayoutKind = InterfaceKind;
        CenterInGameArea();
    }
    int32_t selected = -1;
    List->Clear();
    for (const std::u16string& item : Items(selected)) List->Items.Add(item);
    List->ItemIndex = selected;
    // Emptied first, so that the choice of an earlier showing cannot survive when nothing is
    // selected.
    ChosenName.clear();
    List->UpdateSelection();
    if (List->ItemIndex >= 0) ChosenName = platform::Utf16ToCp1252(List->GetSelectedText());
    List->Realign();
}

std::vector<std::string> SkirmishMissions() {
    TFileList list;
    // A file mask no name can match: only the folders are listed.
    FindDataFiles("Missions\\_skirmish", ":", "*", nullptr, nullptr, list);
    std::vector<std::string> names;
    for (const TFileInfo& f : list.Items())
        if (!f.Name.empty() && f.Name[0] != '^') names.push_back(f.Name);
    return names;
}

std::vector<std::u16string> TSkirmish::Items(int32_t& selected) {
    std::vector<std::u16string> items;
    for (const std::string& n : SkirmishMissions()) items.push_back(Wide(n));
    // Nothing is selected at first, so ChosenName stays empty until the player picks a folder. The
    // main menu tests for that before it starts a game.
    selected = -1;
    return items;
}

std::vector<std::string> ModDisplayNames(int32_t& selected) {
    // Must be taken before the loop: ReadModIni overwrites the globals of the active mod, and the
    // comparison below needs the title from before. With mods A and B and B active, the names are
    // Default, A, B and selected becomes 3 - 1 = 2.
    const TModValues kept;
    std::vector<std::string> names{"Default"};
    selected = 0;
    for (const std::string& dir : session::LocalMods()) {
        ReadModIni(GameFolder() + "mods/" + dir + ".ini");
        names.push_back(ModTitle);
        if (ModTitle == kept.title) selected = static_cast<int32_t>(names.size()) - 1;
    }
    // No destructor does this, so a return added above it would leave the values of the last mod
    // read in force.
    kept.Restore();
    return names;
}

std::vector<std::u16string> TMods::Items(int32_t& selected) {
    std::vector<std::u16string> items;
    for (const std::string& n : ModDisplayNames(selected)) items.push_back(Wide(n));
    return items;
}

namespace {

// What a mod switch renews above the session: the language texts and fonts
// of the new data, the profile of its branch, the interface definitions.
// The sound's and the network's questions go on to the hooks that were
// installed before (the sound system installs its own at start-up).
class TMenuModHooks : public session::TModActivationHooksOver {
public:
    // The order matters: the texts are loaded for the language just detected, and the side words
    // are taken from the texts just loaded.
    void ReloadTexts() override {
        DetectLanguage();
        LoadTextsBin();
        SideWord1 = TextById(996);
        SideWord2 = TextById(997);
        LoadGameFonts();
        gameui::InitDialogAnswerLists();
    }
    // The registry tree is created on first need. The key carries the mod's prefix, and text 419
    // stands in when no profile is stored under it.
    void ReloadProfile() override {
        if (!GameRegTree) InitGameRegTree();
        SetCurrentProfile(GameRegTree->ReadWideString(GetModKeyPrefix() + u"profile", TextById(419)));
    }
    void ReloadInterface() override {
        LoadInterfaceFiles();
        ForgetModDependentLayouts();
    }
};

TMenuModHooks mod_hooks;

} // namespace

// Only marks are reset here; the work is done at the next showing. The dialogs may not have been
// created yet and the hooks may be unset, hence the tests.
void ForgetModDependentLayouts() {
    if (Optiony != nullptr) Optiony->LayoutKind = -1;
    ForgetLoadFormLayout();
    if (TitleForm != nullptr) TitleForm->Loaded = false;
    // The multiplayer game's chat line and diplomacy dialog, and the multiplayer start screen.
    if (gameui::InGameFormHooks.ResetLayouts) gameui::InGameFormHooks.ResetLayouts();
    if (FrontEndHooks.ResetMultiplayerLayout) FrontEndHooks.ResetMultiplayerLayout();
}

// The hooks are installed before the selection so that it finds them in place.
void ApplyModChoice(const std::string& displayName) {
    mod_hooks.Install();
    session::SelectModByName(displayName);
}

bool ApplyLobbyMod(const std::string& folder) {
    mod_hooks.Install();
    return session::SelectModForLobby(folder);
}

} // namespace korv::frontend
