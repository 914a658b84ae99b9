/*
 * Runs the one dialog used both for loading and for saving games; whether the name edit is enabled
 * is the mode, so it has to be set before the form is shown. FormShow rebuilds the list from the
 * saves folder, and a selected row then fills the preview, the edit and SelectedName. The edit's
 * text decides whether the OK button is visible, and the other ways to confirm obey that button.
 * When Command accepts, the full save name is left in the edit's text beside the modal result.
 */
#include "frontend/saves/load_form.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/lang.h"
#include "gameui/dialog_form.h"
#include "graphics/layer.h"
#include "graphics/surf.h"
#include "graphics/tga.h"
#include "graphics/ui_params.h"
#include "platform/codepage.h"
#include "session/campaign/campaign_file.h"
#include "session/mission_description.h"
#include "session/game_start.h"
#include "session/saves/load_game.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_listbox.h"

namespace korv::frontend {

namespace {

constexpr char kTemplate[] = "Load";
constexpr int32_t kTextOverwrite = 619, kTextDeleteIt = 618, kTextDeleted = 620, kTextNotSaved = 623;
// The sort boxes: by save text, by campaign and mission, by date.
constexpr int32_t kSortTexts[3] = {611, 613, 612};
const char* const kSortElements[3] = {"sort by description", "sort by campaign&mission", "sort by date"};
// Characters a save name cannot hold: the edit refuses them as they are typed.
constexpr char16_t kRefusedNameChars[] = u".\\/:*?\"<>|";

TLoadForm* form = nullptr;

std::u16string Wide(const std::string& s) { return platform::Cp1252ToUtf16(s); }
std::string Narrow(const std::u16string& s) { return platform::Utf16ToCp1252(s); }

// Used to compare save names without regard to case. The unsigned char parameter matters: toupper
// is undefined for the negative values that accented characters have in a signed char.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

int32_t MissionCampaign() { return session::CurrentMission().campaign; }
int32_t MissionNumber() { return session::CurrentMission().mission; }

int32_t QueryDialog(int32_t textId, bool yesNo) {
    return gameui::ShowQueryDialog(TextById(textId), yesNo ? gameui::Answers483_484 : gameui::Answers485, true);
}

// The preview picture of a save: from its pak or its folder; none for a
// save that cannot be opened.
std::vector<uint8_t> SavePreview(const std::string& name) {
    // A damaged save may throw while it is opened or read. The error stops here, so the save stays
    // selectable and can still be deleted; it merely shows no picture.
    try {
        session::TSaveFiles files(name);
        for (const char* file : {"Preview.tga", "preview.tga"})
            if (auto bytes = files.Read(file)) return std::move(*bytes);
    } catch (const std::exception&) {
    }
    return {};
}

} // namespace

void TLoadImg::Init() {
    TDXControl::Init();
    Image = Make<TDXLayerImage>(this, 0, 0, Width, Height, u"Load Preview");
    Image->ShrinkFactor = 1;
}

bool TLoadImg::ShowPicture(const std::vector<uint8_t>& tga) {
    TTgaImage image;
    std::string error;
    // Missing, unreadable and zero-sized pictures all hide the control, so the preview of the
    // previously selected save never stays beside the wrong row. The size is checked before a
    // layer of that size is created.
    if (tga.empty() || !ParseTga(tga.data(), tga.size(), image, error) || image.width <= 0 || image.height <= 0) {
        Hide();
        return false;
    }
    tlayer* picture = create_layer(image.width, image.height, "save preview");
    ConvertImageTo16(image, picture->pixels, picture->pitch, nullptr);
    Image->SetBounds(0, 0, Width, Height);
    Image->LoadImage(picture);
    // The layer made here is only a carrier for the converted pixels and is released once the
    // image control has loaded it.
    free_layer(picture);
    Show();
    return true;
}

std::string TLoadForm::SavesFolder() { return session::CampaignDiskPath(session::GameSavesFolder()); }

bool TLoadForm::SaveMode() const { return Edit->Enabled; }
void TLoadForm::SetSaveMode(bool save) { Edit->Enabled = save; }

// Questions go through Ask when it is set, otherwise through the real dialog. Callers treat 0, the
// first answer, as yes.
int32_t TLoadForm::Question(int32_t textId, bool yesNo) { return (Ask ? Ask : QueryDialog)(textId, yesNo); }

void TLoadForm::FormCreate() {
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"LoadForm:|Win");
    Caption = Make<TDXLabel>(this, 0, 0, 0, 0, u"LoadForm:|Caption");
    List = Make<TDXImageListBox>(this, 0, 0, 0, 0, u"Load listbox:|Lst");
    List->OnChange = [this](TDXControl*) { SelectionChanged(); };
    // A double click confirms only while OK is visible, the same condition that Enter has to meet,
    // so a name that cannot be confirmed is not accepted by another way.
    List->OnDblClick = [this](TDXControl*) {
        if (OkButton->Visible) Command(kLoadOk);
    };
    Edit = Make<TDXImageEdit>(this, 0, 0, 0, 0, u"Load edit:|Edit");
    Edit->OnChange = [this](TDXControl*) { EditChanged(); };
    Edit->OnEnter = [this](TDXControl*) {
        if (OkButton->Visible) Command(kLoadOk);
    };
    Edit->RefusedChars = kRefusedNameChars;
    // A typed name stops at the edit's width (the edit's own limit), so it
    // never runs past the box; a pasted one is checked at OK.
    Edit->MaxLength = -1;
    OkButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Load:|" + TextById(kLoadOk) + u"$Ok");
    CancelButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Load:|" + TextById(kLoadCancel) + u"$Cancel");
    CancelButton->Cancel = true;
    DeleteButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Load:|" + TextById(kLoadDelete) + u"$Delete");
    Preview = Make<TLoadImg>(this, 0, 0, 0, 0, u"LoadPreviewImage");
    for (int32_t k = 0; k < 3; ++k)
        SortBoxes[k] = Make<TDXImageCheckbox>(this, 0, 0, 0, 0,
                                              u"Load:|" + TextById(kSortTexts[k]) + u"$" + Wide(std::to_string(k + 1)));
    LayoutKind = -1;
    LastSavedName.clear();
}

// Makes exactly one box checked and rebuilds the list in the new order. The boxes stand in the
// order of the TSaveSort values, which start at 1, so box 0 belongs to value 1.
void TLoadForm::SetSort(TSaveSort sort) {
    Sort = sort;
    // Setting a box can call its OnChange handler, which itself calls SetSort. The flag makes the
    // handlers return at once while the boxes are being set.
    sorting_ = true;
    for (int32_t k = 0; k < 3; ++k) SortBoxes[k]->SetChecked(k + 1 == static_cast<int32_t>(sort));
    sorting_ = false;
    BuildList();
}

void TLoadForm::Layout() {
    OElement e;
    if (FindTemplateElement(kTemplate, "window", e)) Frame->SetElement(e, true);
    const struct {
        TDXImageButton* button;
        const char* element;
        int32_t id;
    } buttons[] = {{OkButton, "load", kLoadOk}, {DeleteButton, "delete", kLoadDelete}, {CancelButton, "back", kLoadCancel}};
    for (const auto& b : buttons) {
        b.button->SetLook(kTemplate, b.element, TextById(b.id));
        b.button->SetCommand(b.id);
    }
    for (int32_t k = 0; k < 3; ++k) {
        TDXImageCheckbox* box = SortBoxes[k];
        OElement check;
        if (FindTemplateElement(kTemplate, kSortElements[k], check)) {
            box->SetElement(check, true);
            box->SetCaption(TextById(kSortTexts[k]));
            box->SetBounds(check.X, check.Y, 160, box->Height);
        }
        box->OnChange = [this, k](TDXControl* sender) {
            if (sorting_) return;
            auto* b = static_cast<TDXImageCheckbox*>(sender);
            // The active box cannot be unchecked; another one becomes the sort.
            if (b->Checked) SetSort(static_cast<TSaveSort>(k + 1));
            else if (static_cast<int32_t>(Sort) == k + 1) SetSort(Sort);
        };
    }
    OElement list, place;
    FindTemplateElement("Load listbox", "window", list);
    // The list's look comes from its own template, its position from this dialog's.
    if (FindTemplateElement(kTemplate, "listbox", place)) list.X = place.X, list.Y = place.Y;
    List->SetElement(list);
    // A new layout starts sorted by date with the first row selected, whatever sort was chosen
    // before. SetSort also rebuilds the list.
    SetSort(TSaveSort::ByDate);
    if (List->Items.Count() > 0) {
        List->ItemIndex = 0;
        List->UpdateSelection();
    }
    OElement picture;
    if (FindTemplateElement(kTemplate, "picture", picture)) {
        Preview->SetBounds(picture.X, picture.Y, picture.Width, picture.Height);
        Preview->Image->SetBounds(0, 0, picture.Width, picture.Height);
    }
    OElement caption;
    if (FindTemplateElement(kTemplate, "caption", caption)) {
        int32_t colour = 0;
        Caption->UseColorEntries = false;
        Caption->Canvas->font = GetUIColorFont(caption.CaptionColor, colour);
        Caption->TextColor = colour;
        Caption->SetBounds(caption.X, caption.Y, caption.Width, caption.Height);
    }
    OElement frame, edit;
    FindTemplateElement("Load edit", "window", frame);
    if (FindTemplateElement(kTemplate, "edit", edit)) frame.X = edit.X, frame.Y = edit.Y;
    Edit->SetElement(frame);
    Edit->SetBounds(edit.X, edit.Y, Edit->Width, Edit->Height);
    LayoutKind = InterfaceKind;
}

// The edit is emptied first and filled again by SelectionChanged when a row is selected, so in
// save mode the selected save's text is offered for overwriting.
void TLoadForm::FormShow() {
    Edit->SetText(u"");
    Preview->Hide();
    BuildList();
    if (InterfaceKind != LayoutKind) Layout();
    SetBounds(Left, Top, Frame->Width, Frame->Height);
    CenterInGameArea();
    // The menus (interface kind 0) show the caption as the game screen does.
    {
        OElement caption;
        FindTemplateElement(kTemplate, "caption", caption);
        int32_t colour = 0;
        // Save mode takes the caption colour from the template, load mode a fixed colour entry.
        // This runs at every showing because the mode can change without a new layout.
        Caption->Canvas->font =
            GetUIColorFont(SaveMode() ? caption.CaptionColor : std::string("nadpis loadu-zelenej text"), colour);
        Caption->TextColor = colour;
        Caption->SetCaption(TextById(SaveMode() ? 591 : 590));
    }
    SelectionChanged();
    // Called on its own because SelectionChanged returns early without a selection, and the OK
    // button must still match the emptied edit.
    EditChanged();
    if (SaveMode()) SetFocus(Edit);
    else List->UpdateSelection();
}

// Reads the folder again and restores the selection by row text, not by index, since a new sort or
// a deleted save moves the rows.
void TLoadForm::BuildList() {
    const std::u16string remembered =
        List->ItemIndex >= 0 && List->ItemIndex < List->Items.Count() ? List->Items.Get(List->ItemIndex) : u"";
    List->Clear();
    std::vector<TSaveEntry> entries = ListSaveEntries(SavesFolder());
    SortSaveEntries(entries, Sort);
    for (const TSaveEntry& e : entries) {
        const std::u16string row = SaveRowText(e);
        const int32_t at = List->Items.Add(row);
        if (!remembered.empty() && row == remembered) List->ItemIndex = at;
    }
    List->UpdateSelection();
    // The save just made is selected once when the dialog comes again.
    if (!LastSavedName.empty()) {
        for (int32_t i = 0; i < List->Items.Count(); ++i)
            if (RowSaveName(List->Items.Get(i)) == LastSavedName) {
                List->ItemIndex = i;
                List->UpdateSelection();
                break;
            }
        LastSavedName.clear();
    }
}

void TLoadForm::SelectionChanged() {
    // With no valid row SelectedName is emptied as well, which is what makes the delete command do
    // nothing.
    if (List->ItemIndex < 0 || List->ItemIndex >= List->Items.Count()) {
        DeleteButton->Hide();
        Preview->Hide();
        SelectedName.clear();
        return;
    }
    DeleteButton->Show();
    const std::u16string row = List->Items.Get(List->ItemIndex);
    SelectedName = RowSaveName(row);
    Preview->ShowPicture(SavePreview(SelectedName));
    // The edit gets only the player's text, without the campaign prefix, because Command puts the
    // prefix in front again when saving.
    Edit->SetText(Wide(RowSaveText(row)));
    EditChanged();
}

// The visibility of the OK button is the dialog's record of whether the text can be confirmed;
// key, double click and Enter handlers read it instead of testing the name again.
void TLoadForm::EditChanged() {
    if (ConfirmableSaveName(Narrow(Edit->Text))) OkButton->Show();
    else OkButton->Hide();
    Invalidate();
}

void TLoadForm::KeyDown(int32_t key, uint8_t) {
    // Key 13 is Enter and 27 is Escape.
    if (key == 13 && OkButton->Visible) Command(kLoadOk);
    else if (key == 27) Command(kLoadCancel);
}

void TLoadForm::DeleteSave(const std::string& name) {
    DeleteSaveNamed(SavesFolder(), name);
    // Deleting the interrupt save leaves the list as it stands. For other names the list is
    // rebuilt and the selection evaluated again, since the deleted row may have been the selected
    // one.
    if (name == session::kInterruptSave) return;
    // Command passes SelectedName by reference, and the rebuild and SelectionChanged may rewrite
    // it, so name must not be used from here on.
    BuildList();
    List->Realign();
    SelectionChanged();
    Invalidate();
}

void TLoadForm::Command(int32_t id) {
    if (id == kLoadCancel) {
        ModalResult = kLoadCancel;
        return;
    }
    if (id == kLoadDelete) {
        // Nothing happens without a selected save or after any answer but the first.
        if (SelectedName.empty() || Question(kTextDeleteIt, true) != 0) return;
        DeleteSave(SelectedName);
        Question(kTextDeleted, false);
        return;
    }
    if (id != kLoadOk) return;
    if (!SaveMode()) {
        // In load mode the row's full save name replaces the shorter text that was on display.
        Edit->SetText(Wide(SelectedName));
        ModalResult = kLoadOk;
        return;
    }
    // Trailing spaces are cut before the name is formed, so "abc " and "abc" count as the same
    // save in the overwrite check.
    std::string text = Narrow(Edit->Text);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    Edit->SetText(Wide(text));
    // The prefix comes from the running mission unless the CampaignSide and CampaignMission hooks
    // are set.
    const std::string name =
        CampaignSavePrefix((CampaignSide ? CampaignSide : MissionCampaign)(),
                           (CampaignMission ? CampaignMission : MissionNumber)()) +
        text;
    // A pasted name is checked again before any file is touched; the player
    // hears that it cannot be saved and the dialog stays.
    if (!session::IsPlainSaveName(name)) {
        Question(kTextNotSaved, false);
        return;
    }
    for (int32_t i = 0; i < List->Items.Count(); ++i) {
        // The comparison ignores case, so "Base" meets an existing "BASE" and the player is asked
        // before it is replaced.
        if (Upper(RowSaveName(List->Items.Get(i))) != Upper(name)) continue;
        // Declining returns without a modal result: the dialog stays open and no file has been
        // touched.
        if (Question(kTextOverwrite, true) != 0) return;
        // A pak of that name is replaced whole once the new one is written;
        // a folder save of that name would hide nothing but stay beside it.
        const std::string old = RowSaveName(List->Items.Get(i));
        if (!std::filesystem::exists(std::filesystem::path(SavesFolder()) / (old + ".kvp"))) DeleteSave(old);
        break;
    }
    // Set only now because DeleteSave above can select another row, which overwrites the edit's
    // text, and its rebuild clears LastSavedName.
    Edit->SetText(Wide(name));
    LastSavedName = name;
    ModalResult = kLoadOk;
}

// The form is made at the first call and then kept, so its sort, layout and last saved name last
// from one showing to the next.
TLoadForm* LoadFormDialog() {
    if (form == nullptr) form = TDXControl::Make<TLoadForm>(Desktop, 0, 0, 512, 336, u"LoadForm");
    return form;
}

// No interface kind is expected to equal -1, so the next FormShow lays the dialog out again.
// Before the form exists there is nothing to forget.
void ForgetLoadFormLayout() {
    if (form != nullptr) form->LayoutKind = -1;
}

// Works without the dialog having been created, since the folder comes from a static method.
void DeleteInterruptedSave() { DeleteSaveNamed(TLoadForm::SavesFolder(), session::kInterruptSave); }

} // namespace korv::frontend
