/*
 * Builds the in-game file menu and answers with the chosen command id. At each showing FormShow
 * asks for the state of the game, lets FileMenuEntries pick the entries, and makes the frame and
 * buttons anew to fit their number. Buttons are indexed like kFileMenuCommands, while their screen
 * rows are counted separately.
 */
#include "frontend/saves/file_menu.h"

#include <string>

#include "core/lang.h"
#include "gameui/session_link.h"
#include "platform/codepage.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_frame.h"

namespace korv::frontend {

namespace {

constexpr char kTemplate[] = "FileMenu";
TMenuFile* menu = nullptr;

std::u16string ButtonName(size_t k) {
    return u"FileMenu:|" + TextById(kFileMenuCommands[k]) + u"$" + platform::Cp1252ToUtf16(std::to_string(k + 1));
}

} // namespace

// Indexes 5 to 7 (leave, quit, back) are always offered. A single mission without a quick save
// gives 0, 1, 3, 5, 6, 7; a multiplayer game gives 5, 6, 7 whatever the other flags say.
std::vector<int32_t> FileMenuEntries(bool multiplayer, bool quickSave, bool campaign) {
    std::vector<int32_t> shown;
    for (int32_t k = 0; k < static_cast<int32_t>(kFileMenuCommands.size()); ++k) {
        const bool always = k >= 5;
        const bool offered = (k != 4 || quickSave) && (k != 2 || campaign);
        if (always || (!multiplayer && offered)) shown.push_back(k);
    }
    return shown;
}

void TMenuFile::FormCreate() {
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"FileMenu:");
}

void TMenuFile::FormShow() {
    const bool multi = Multiplayer ? Multiplayer() : gameui::Session().Multiplayer();
    const bool quick = QuickSave ? QuickSave() : gameui::Session().QuickSaveAvailable();
    const bool campaign = Campaign ? Campaign() : gameui::Session().CurrentCampaignSave() >= 0;
    const std::vector<int32_t> shown = FileMenuEntries(multi, quick, campaign);
    // The frame grows by one row an entry.
    Frame->Destroy();
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"FileMenu:");
    OElement window;
    FindTemplateElement(kTemplate, "window", window);
    window.RepeatY += static_cast<int32_t>(shown.size());
    MeasureElement(window, true);
    // The copy keeps the measured tile height for placing the rows; the "Rus" side's frame then
    // takes one repeat less.
    OElement row = window;
    if (CurrentInterfaceSide() == "Rus") window.RepeatY -= 1;
    Frame->SetElement(window, false);
    SetBounds(Left, Top, Frame->Width, Frame->Height);
    for (TDXImageButton*& b : Buttons)
        if (b != nullptr) b->Destroy(), b = nullptr;
    for (size_t k = 0; k < Buttons.size(); ++k) {
        Buttons[k] = Make<TDXImageButton>(this, 0, 0, 0, 0, ButtonName(k));
        Buttons[k]->SetCommand(kFileMenuCommands[k]);
        Buttons[k]->Hide();
    }
    // Rows are numbered by what is shown, so hidden entries leave no gap: with 0, 1, 3, 5 shown,
    // entry 5 stands in row 3.
    int32_t at = 0;
    for (const int32_t k : shown) {
        TDXImageButton* b = Buttons[static_cast<size_t>(k)];
        b->SetLook(kTemplate, "button", TextById(kFileMenuCommands[static_cast<size_t>(k)]));
        b->SetCommand(kFileMenuCommands[static_cast<size_t>(k)]);
        b->SetBounds(b->Left, b->Top + at * row.TileHeight, b->Width, b->Height);
        b->Show();
        ++at;
    }
    // Index 7 is the back entry, which every list contains, so the cancel button is always one on
    // the screen.
    Buttons[7]->Cancel = true;
    CenterInGameArea();
}

TMenuFile* FileMenuForm() {
    if (menu == nullptr) menu = TDXControl::Make<TMenuFile>(Desktop, 0, 0, 512, 212, u"MenuFileForm");
    return menu;
}

} // namespace korv::frontend
