// The load and save dialog's answers over a folder of saves: the campaign
// prefix of a typed name, the overwrite question, the load mode's full
// name, deleting, and the names OK refuses.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "../../toolkit/tests/widget_fixture.h"
#include "core/lang.h"
#include "core/pak.h"
#include "platform/codepage.h"
#include "frontend/saves/file_menu.h"
#include "frontend/saves/load_form.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_listbox.h"

namespace korv::frontend {
namespace {

namespace fs = std::filesystem;

// Drives a load and save form over a scratch folder, with the test itself answering the form's
// questions. The fixture's Ask hook appends each question's id to one file-level variable and
// returns the other, so a test sets the answer and clears the log before it sends a command. Names
// go in through the edit or a selected row, and the outcome is read from ModalResult, the edit and
// the files on disk. A second fixture shows the file menu several times while a flag behind one of
// its hooks changes.
std::vector<int32_t> asked;
// SetUp clears asked but not this, so a test sets it before a command that asks. Below, 0 lets an
// overwrite or a delete go ahead and 1 turns it down.
int32_t answer = 0;

class LoadDialog : public korv::test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("korv_load_form_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        // The game folder is shared by the whole process, so the old one is kept for TearDown.
        old_folder_ = GameFolder();
        SetGameFolder(dir_.string() + "/");
        saves_ = dir_ / "UserProfiles/normal/GameSaves";
        fs::create_directories(saves_);
        // One byte is enough, since the tests look at file names and not at what a save holds.
        for (const char* f : {"Am05 Bridge.kvp", "Other.kvp"}) std::ofstream(saves_ / f) << "x";
        asked.clear();
        dialog_ = Make<TLoadForm>(Desktop, 0, 0, 100, 100, u"LoadForm");
        // Side 1 and mission 5 are what give the prefix "Am05 " in the expected names.
        dialog_->CampaignSide = [] { return 1; };
        dialog_->CampaignMission = [] { return 5; };
        // The comma operator logs the id first and then returns the prepared answer.
        dialog_->Ask = [](int32_t id, bool) { return asked.push_back(id), answer; };
        // Both files are written at nearly the same moment, so sorting by text gives a steady row
        // order where dates might not.
        dialog_->Sort = TSaveSort::ByText;
    }
    void TearDown() override {
        SetGameFolder(old_folder_);
        fs::remove_all(dir_);
        WidgetTest::TearDown();
    }
    // Rebuilds the list first so that the rows match the folder, then calls SelectionChanged
    // itself so that the edit and the buttons follow the new index. A name without a row leaves
    // the index as BuildList set it.
    void Select(const std::string& name) {
        dialog_->BuildList();
        for (int32_t i = 0; i < dialog_->List->Items.Count(); ++i)
            if (RowSaveName(dialog_->List->Items.Get(i)) == name) dialog_->List->ItemIndex = i;
        dialog_->SelectionChanged();
    }
    std::string EditText() const { return platform::Utf16ToCp1252(dialog_->Edit->Text); }
    fs::path dir_, saves_;
    std::string old_folder_;
    TLoadForm* dialog_ = nullptr;
};

TEST_F(LoadDialog, ATypedNameTakesTheCampaignPrefixAndAsksBeforeOverwriting) {
    dialog_->SetSaveMode(true);
    const struct {
        const char* typed;
        int32_t answer;
        std::vector<int32_t> asked;
        // 0 means that the dialog stays open.
        int32_t result;
        const char* name; // the edit's text afterwards
    } cases[] = {
        {"Bridge  ", 1, {619}, 0, "Bridge"},        // the second answer keeps the dialog open
        {"bridge", 0, {619}, 485, "Am05 bridge"},   // names compare without case
        {"New", 0, {}, 485, "Am05 New"},
    };
    // "Bridge  " loses its trailing blanks and becomes "Am05 Bridge", which exists, so 619 is
    // asked. Answer 1 leaves ModalResult at 0 and the edit without the prefix. "New" matches no
    // file, so nothing is asked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog_->BuildList();
        asked.clear();
        answer = c.answer;
        // Reset by hand, or a result left by an earlier case could pass for this one's.
        dialog_->ModalResult = 0;
        dialog_->Edit->SetText(platform::Cp1252ToUtf16(c.typed));
        dialog_->Command(kLoadOk);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(dialog_->ModalResult, c.result);
        EXPECT_EQ(EditText(), c.name);
    }
    // The old pak stays until the new save replaces it whole.
    EXPECT_TRUE(fs::exists(saves_ / "Am05 Bridge.kvp"));
    // The save just named is selected once when the list is built again.
    std::ofstream(saves_ / "Am05 New.kvp") << "x";
    // Sorted by text, the new save is not in row 0, so the check below passes only if BuildList
    // moves the selection.
    dialog_->List->ItemIndex = 0;
    dialog_->BuildList();
    ASSERT_GE(dialog_->List->ItemIndex, 0);
    EXPECT_EQ(RowSaveName(dialog_->List->Items.Get(dialog_->List->ItemIndex)), "Am05 New");
    // Building the list uses the name up, so a later rebuild will not pull the selection back.
    EXPECT_TRUE(dialog_->LastSavedName.empty());
}

TEST_F(LoadDialog, LoadModeGivesTheFullNameAndDeleteAsksFirst) {
    dialog_->SetSaveMode(false);
    Select("Am05 Bridge");
    EXPECT_EQ(EditText(), "Bridge"); // the save text, without its code
    EXPECT_TRUE(dialog_->DeleteButton->Visible);
    dialog_->Command(kLoadOk);
    EXPECT_EQ(dialog_->ModalResult, kLoadOk);
    // OK has replaced the short text with the full save name.
    EXPECT_EQ(EditText(), "Am05 Bridge");
    // Turning down the first question ends the delete, so 620 does not come up and the file stays.
    answer = 1;
    dialog_->Command(kLoadDelete);
    EXPECT_EQ(asked, (std::vector<int32_t>{618}));
    EXPECT_TRUE(fs::exists(saves_ / "Am05 Bridge.kvp"));
    answer = 0;
    asked.clear();
    dialog_->Command(kLoadDelete);
    EXPECT_EQ(asked, (std::vector<int32_t>{618, 620}));
    EXPECT_FALSE(fs::exists(saves_ / "Am05 Bridge.kvp"));
    // The test does not rebuild the list here, so the delete command has done it, leaving only
    // "Other".
    EXPECT_EQ(dialog_->List->Items.Count(), 1);
}

TEST_F(LoadDialog, TheSortBoxesActLikeRadioButtons) {
    dialog_->SetSaveMode(false);
    // The table must reach past index 589, where the caption's text is put.
    std::vector<std::u16string> texts(600);
    texts[589] = u"Load game";
    LoadTextsBinBytes(MakeTextsBin(texts), "texts");
    dialog_->FormShow(); // from the menus (interface kind 0) too, the caption shows
    // FormShow has already filled the caption, so the shared table can be emptied before the
    // checks.
    ClearTexts();
    EXPECT_EQ(dialog_->Caption->Caption, u"Load game");
    // Writes one digit for each box in order, so "001" means that only the third is ticked.
    const auto checked = [this] {
        std::string s;
        for (const TDXImageCheckbox* b : dialog_->SortBoxes) s += b->Checked ? '1' : '0';
        return s;
    };
    // SetUp chose ByText, so this value comes from FormShow.
    EXPECT_EQ(dialog_->Sort, TSaveSort::ByDate); // the first showing sorts by date
    EXPECT_EQ(checked(), "001");
    dialog_->SortBoxes[0]->SetChecked(true);
    EXPECT_EQ(dialog_->Sort, TSaveSort::ByText);
    EXPECT_EQ(checked(), "100");
    EXPECT_EQ(RowSaveName(dialog_->List->Items.Get(0)), "Am05 Bridge"); // "Bridge" before "Other"
    dialog_->SortBoxes[0]->SetChecked(false); // the active box stays checked
    EXPECT_EQ(checked(), "100");
    EXPECT_EQ(dialog_->Sort, TSaveSort::ByText);
}

TEST_F(LoadDialog, OkIsHiddenForNamesThatCannotBeConfirmed) {
    dialog_->SetSaveMode(true);
    const std::pair<const char*, bool> cases[] = {{"", false}, {"___interrupt", false}, {"Bridge", true}};
    for (const auto& [text, shown] : cases) {
        dialog_->Edit->SetText(platform::Cp1252ToUtf16(text));
        dialog_->EditChanged();
        EXPECT_EQ(dialog_->OkButton->Visible, shown) << text;
    }
    // A pasted name with a separator is refused, saying so, before any file is touched.
    answer = 0;
    asked.clear();
    dialog_->ModalResult = 0;
    // Command is called directly, so OK has to check the name itself and cannot rely on its button
    // being hidden. ModalResult stays 0 even though the answer is 0.
    dialog_->Edit->SetText(u"..\\Other");
    dialog_->Command(kLoadOk);
    EXPECT_EQ(dialog_->ModalResult, 0);
    EXPECT_EQ(asked, (std::vector<int32_t>{623}));
    // The whole folder goes, not just its files, so BuildList must also cope with a missing
    // folder.
    fs::remove_all(saves_);
    dialog_->BuildList();
    dialog_->SelectionChanged();
    EXPECT_FALSE(dialog_->DeleteButton->Visible); // no saves: nothing to delete
}

} // namespace
} // namespace korv::frontend

namespace korv::frontend {
namespace {

// The menu reads this through its Multiplayer hook, so one form can change mode between showings.
bool multiplayer_game = false;

class FileMenuForm : public korv::test::WidgetTest {};

TEST_F(FileMenuForm, EachShowingBuildsItsRowsAnew) {
    auto* menu = Make<TMenuFile>(Desktop, 0, 0, 100, 100, u"MenuFileForm");
    menu->Multiplayer = [] { return multiplayer_game; };
    menu->QuickSave = [] { return false; };
    menu->Campaign = [] { return true; };
    // Going back to false shows that nothing of the multiplayer showing is left over.
    for (const bool multi : {false, true, false}) {
        multiplayer_game = multi;
        menu->FormShow();
        std::vector<int32_t> shown;
        int32_t buttons = 0;
        // Counts the rows among the form's children: had FormShow kept the old ones, the second
        // showing would find 16 instead of 8.
        for (const TDXControl* c : menu->Children) {
            if (c->Name.rfind(u"FileMenu:|", 0) != 0) continue;
            ++buttons;
        }
        for (size_t k = 0; k < menu->Buttons.size(); ++k)
            if (menu->Buttons[k]->Visible) shown.push_back(static_cast<int32_t>(k));
        EXPECT_EQ(buttons, 8) << multi;
        // The arguments after multi repeat the hooks above: no quick save, and a campaign.
        EXPECT_EQ(shown, FileMenuEntries(multi, false, true)) << multi;
        EXPECT_TRUE(menu->Buttons[7]->Cancel);
    }
}

} // namespace
} // namespace korv::frontend
