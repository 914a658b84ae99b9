/*
 * Runs a modal colour picker whose controls share one global state, ColorEditor: the field sets
 * hue and saturation, the bar sets value, and the cells load or store whole colours. A control
 * that alters the state calls Changed, which finds the dialog through ParentForm, lets
 * PreviewChange copy the colour into the chosen named entry, and repaints. Numbered cells hold
 * their own HSV copies, which reach NumberedColors only on the save command. Named entries are
 * written straight into the live table, so both cancel and undo have to reload it.
 */
#include "toolkit/devtools/color_dialog.h"

#include <algorithm>
#include <string>

#include "core/paksettings.h"
#include "graphics/colour.h"
#include "graphics/game_fonts.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "platform/msgbox.h"
#include "toolkit/checkbox.h"
#include "toolkit/combobox.h"
#include "toolkit/devtools/image_sizes.h"
#include "toolkit/devtools/owned_dialog.h"
#include "toolkit/generic_button.h"
#include "toolkit/listbox.h"

namespace korv {

TColorEditor ColorEditor;

namespace {

TColorDlg* g_dialog = nullptr;

int32_t Clamp(int32_t v, int32_t hi) { return std::clamp(v, 0, hi); }

uint32_t Current() { return HSVColor(ColorEditor.H, ColorEditor.S, ColorEditor.V); }

// The dynamic_cast gives null when the control sits on some other form, so callers test the result
// before using it.
TColorDlg* Owner(const TDXControl* c) { return dynamic_cast<TColorDlg*>(c->ParentForm()); }

void Changed(TDXControl* c) {
    if (TColorDlg* d = Owner(c)) {
        d->PreviewChange();
        d->Invalidate();
    }
}

// A click on any colour control gives up the keyboard focus, so that the keys reach the field.
void ClickedColourControl(TDXControl* c) {
    SetFocus(nullptr);
    if (TColorDlg* d = Owner(c)) d->Invalidate();
}

std::string EntryName(const TDXComboBox* combo) { return combo ? combo->Text : std::string(); }

// Decides whether an entry has a font to edit, ignoring ASCII case: "Button text" gives the tail
// "TEXT" and passes. The length test comes first because size() - 4 is unsigned and would wrap for
// a shorter name.
bool EndsWithText(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& ch : tail) ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
    return tail == "TEXT";
}

} // namespace

// Callers index the colour and font columns with this result unchecked, so it has to stay within 0
// to 3. Kind 5 gives (5 - 1) % 3 + 1 = 2, and a kind outside 1 to 9 gives column 0.
int32_t ColorSideColumn(int32_t kind) { return kind >= 1 && kind <= 9 ? (kind - 1) % 3 + 1 : 0; }

uint32_t HSVColor(int32_t h, int32_t s, int32_t v) {
    const TRGB c = HSVToRGB(h, s, v);
    return MakeRGB(c.r, c.g, c.b);
}

void TColorTri::Paint() {
    // PutPixel runs only between Lock and Unlock. If the lock fails, the field is skipped but the
    // marker below is still drawn.
    if (Canvas->Lock()) {
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x) Canvas->PutPixel(x, y, HSVColor(std::min(x, 359), std::min(y / 2, 100), ColorEditor.V));
        Canvas->Unlock();
    }
    // The marker is a cross with an open centre, so the chosen pixel stays visible. With H 100 and
    // S 50 the arms cover 97 to 99 and 101 to 103 on both axes, around (100, 100).
    const int32_t h = ColorEditor.H, s2 = 2 * ColorEditor.S;
    Canvas->FillRect(h + 1, s2, 3, 1, 0);
    Canvas->FillRect(h - 3, s2, 3, 1, 0);
    Canvas->FillRect(h, s2 + 1, 1, 3, 0);
    Canvas->FillRect(h, s2 - 3, 1, 3, 0);
}

bool TColorTri::HandleEvent(uievent& e) {
    if (e.IsMouse && e.Kind == EvLeftDown) {
        // The clamp works on the signed value before the cast; an X of -1 cast directly to
        // uint16_t would become 65535 instead of 0.
        ColorEditor.H = static_cast<uint16_t>(Clamp(e.X, 359));
        ColorEditor.S = static_cast<uint16_t>(Clamp(e.Y / 2, 100));
        Changed(this);
        ClickedColourControl(this);
        return true;
    }
    // Keys 37 and 39 step the hue down and up, 38 and 40 the saturation. Steps stop at the ends
    // and do not wrap round: hue 359 plus 1 stays 359.
    if (!e.IsMouse && e.Kind == EvKeyDown && e.Key >= 37 && e.Key <= 40) {
        const int32_t dh = e.Key == 37 ? -1 : e.Key == 39 ? 1 : 0, ds = e.Key == 38 ? -1 : e.Key == 40 ? 1 : 0;
        ColorEditor.H = static_cast<uint16_t>(Clamp(ColorEditor.H + dh, 359));
        ColorEditor.S = static_cast<uint16_t>(Clamp(ColorEditor.S + ds, 100));
        Changed(this);
        return true;
    }
    return false;
}

void TColorBar::Paint() {
    // Two rows share each value step, and the limit of 200 keeps y / 2 from passing 100 even if
    // the bar is made taller.
    for (int32_t y = 0; y <= 200 && y < Height; ++y) Canvas->FillRect(2, y, 20, 1, HSVColor(ColorEditor.H, ColorEditor.S, y / 2));
    // The marker is a line with a tick at each side. With V 50 the line fills rows 100 and 101 and
    // the ticks rows 97 to 104.
    const int32_t v2 = 2 * ColorEditor.V;
    Canvas->FillRect(1, v2, 22, 2, 0);
    Canvas->FillRect(0, v2 - 3, 2, 8, 0);
    Canvas->FillRect(23, v2 - 3, 2, 8, 0);
}

bool TColorBar::HandleEvent(uievent& e) {
    if (e.IsMouse) {
        // Mouse moves count only while this bar holds the capture, which a left press takes and
        // the left release gives back. A move without a press on the bar therefore leaves V alone.
        const bool set = e.Kind == EvLeftDown || (e.Kind == EvMouseMove && CaptureControl == this);
        if (set) {
            ColorEditor.V = static_cast<uint16_t>(Clamp(e.Y / 2, 100));
            if (e.Kind == EvLeftDown) {
                SetFocus(nullptr);
                CaptureControl = this;
            }
            Changed(this);
            return true;
        }
        if (e.Kind == EvLeftUp && CaptureControl == this) {
            CaptureControl = nullptr;
            return true;
        }
        return false;
    }
    // Key 33 lowers V by one and key 34 raises it, which moves the marker the same way as on
    // screen: up for less, down for more.
    if (e.Kind == EvKeyDown && (e.Key == 33 || e.Key == 34)) {
        ColorEditor.V = static_cast<uint16_t>(Clamp(ColorEditor.V + (e.Key == 33 ? -1 : 1), 100));
        Changed(this);
        return true;
    }
    return false;
}

void TColorC::Paint() {
    Canvas->FrameRect(0, 0, Width, Height, 1, 0xFFFFFF);
    Canvas->FillRect(1, 1, Width - 2, Height - 2, Current());
}

bool TColorC::HandleEvent(uievent& e) {
    if (!e.IsMouse || e.Kind != EvRightDown) return false;
    // The range test guards both the index and the cast: Cells[0] is the value bar, not a
    // TColorCell, and the "none" value 29 lies past the end of the array.
    if (TColorDlg* d = Owner(this); d && ColorEditor.Selected >= 1 && ColorEditor.Selected <= 28) {
        auto* cell = static_cast<TColorCell*>(d->Cells[ColorEditor.Selected]);
        cell->H = ColorEditor.H;
        cell->S = ColorEditor.S;
        cell->V = ColorEditor.V;
    }
    ClickedColourControl(this);
    return true;
}

void TColorCell::Paint() {
    Canvas->FrameRect(0, 0, Width, Height, 1, ColorEditor.Selected == Number ? 0xFF00FF : 0xFFFFFF);
    Canvas->FillRect(1, 1, Width - 2, Height - 2, HSVColor(H, S, V));
}

bool TColorCell::HandleEvent(uievent& e) {
    // Either button selects the cell; the right one also loads its colour into the editor. It
    // calls WriteEntry directly and not PreviewChange, so the chosen entry takes the colour even
    // with the preview box unticked.
    if (!e.IsMouse || (e.Kind != EvLeftDown && e.Kind != EvRightDown)) return false;
    ColorEditor.Selected = Number;
    if (e.Kind == EvRightDown) {
        ColorEditor.H = H;
        ColorEditor.S = S;
        ColorEditor.V = V;
        if (TColorDlg* d = Owner(this)) d->WriteEntry();
    }
    ClickedColourControl(this);
    return true;
}

void TColorDlg::FormCreate() {
    BackColor = 3623957;
    ColorEditor.V = 100;
    Field = TDXControl::Make<TColorTri>(this, 30, 10, 360, 200, u"ColorTri");
    Cells[0] = TDXControl::Make<TColorBar>(this, 390, 10, 20, 200, u"ColorBar");
    Swatch = TDXControl::Make<TColorC>(this, 510, 205, 50, 50, u"ColorCol");
    Entries = TDXControl::Make<TDXComboBox>(this, 425, 125, 165, 25, u"ColorCmb");
    Fonts = TDXControl::Make<TDXComboBox>(this, 425, 155, 165, 25, u"ColorCmbFont");
    Fonts->Enabled = false;
    Fonts->Hide();
    // The order of the rows fixes the indexes in Buttons; row 1 must stay the cancel button,
    // because the Cancel flag below and FormShow use Buttons[1]. The corner commands run clockwise
    // from the top left as 956 to 959, directly below kSave at 960, so there is no room for
    // another one in between.
    const struct {
        const char16_t* name;
        int32_t left, top, width, height, command;
    } buttons[7] = {{u"OkSaveButton", 420, 240, 80, 20, kSave}, {u"CancelButton", 420, 215, 80, 20, kCancel},
                    {u"UndoButton", 420, 190, 80, 20, kUndo},    {u"B1", 0, 0, 16, 16, kCorner},
                    {u"B2", Width - 16, 0, 16, 16, kCorner + 1}, {u"B3", Width - 16, Height - 16, 16, 16, kCorner + 2},
                    {u"B4", 0, Height - 16, 16, 16, kCorner + 3}};
    for (int i = 0; i < 7; ++i) {
        const auto& b = buttons[i];
        Buttons[i] = TDXControl::Make<TDXGenericButton>(this, b.left, b.top, b.width, b.height, b.name);
        Buttons[i]->SetCommand(b.command);
    }
    Buttons[1]->Cancel = true;
    Preview = TDXControl::Make<TDXCheckBox>(this, 200, 230, 216, 16, u"Ch1");
    Preview->Caption = u"|Preview";
    // Eight cells go in a row, 22 pixels apart, with 23 pixels between rows. Cell 10 has column 9
    // % 8 = 1 and row 9 / 8 = 1, so it lands at (442, 43).
    for (int32_t n = 1; n <= 28; ++n) {
        const std::string digits = std::to_string(n);
        auto* cell = TDXControl::Make<TColorCell>(this, 420 + 22 * ((n - 1) % 8), 20 + 23 * ((n - 1) / 8), 20, 20,
                                                  u"Cell " + std::u16string(digits.begin(), digits.end()));
        cell->Number = static_cast<uint8_t>(n);
        Cells[static_cast<size_t>(n)] = cell;
    }
    // This must follow the loop above, because ReloadTable casts and fills cells 1 to 28 without
    // testing for null.
    ReloadTable();
    for (const std::string& name : UIColorNames()) Entries->DropList->Items.push_back(std::u16string(name.begin(), name.end()));
    for (const std::string& font : FontNames) Fonts->DropList->Items.push_back(std::u16string(font.begin(), font.end()));
    Entries->OnChange = [this](TDXControl*) { EntryChanged(); };
    Fonts->OnChange = [this](TDXControl*) { FontChanged(); };
}

void TColorDlg::FormShow() { SetFocus(Buttons[1]); }

void TColorDlg::Paint() {
    TDXForm::Paint();
    const TRGB c = HSVToRGB(ColorEditor.H, ColorEditor.S, ColorEditor.V);
    const std::string line = "R: " + std::to_string(c.r) + " G: " + std::to_string(c.g) + " B: " + std::to_string(c.b) +
                             "       H: " + std::to_string(ColorEditor.H) + " S: " + std::to_string(ColorEditor.S) +
                             " V: " + std::to_string(ColorEditor.V);
    int32_t colour = 0;
    // Only the font of this entry is used; the colour it returns is dropped and the line is drawn
    // in white.
    Canvas->font = GetUIColorFont("Button text", colour);
    // The line under the field (at (50, 205) of the field).
    if (Canvas->Lock()) {
        Canvas->TextRect(80, 215, 500, 0, 0, std::u16string(line.begin(), line.end()), 0xFFFFFF, -1, 0);
        Canvas->Unlock();
    }
}

bool TColorDlg::HandleEvent(uievent& e) {
    if (e.IsMouse && e.Kind == EvLeftDown) {
        SetFocus(nullptr);
        if (Desktop) Desktop->Invalidate();
    }
    return TDXForm::HandleEvent(e);
}

void TColorDlg::Command(int32_t id) {
    const size_t column = static_cast<size_t>(ColorSideColumn(InterfaceKind));
    if (id == kSave) {
        // The folder is checked before anything changes. Without it the command returns with
        // NumberedColors untouched and ModalResult unset.
        const std::string file = DeveloperColorFile();
        if (file.empty()) {
            platform::ShowMessageBox("Interface developer tools", kNoDeveloperRoot, platform::TMsgButtons::Ok,
                                     platform::TMsgKind::Warning, platform::TMsgAnswer::Ok);
            return;
        }
        // The cells go into the table before UIColorsText is called for the file. Only the current
        // side's column is replaced; the numbered colours of the other sides stay as they are.
        for (int32_t n = 1; n <= 28; ++n) {
            const auto* cell = static_cast<const TColorCell*>(Cells[static_cast<size_t>(n)]);
            NumberedColors[static_cast<size_t>(n)].colour[column] = static_cast<int32_t>(HSVColor(cell->H, cell->S, cell->V));
        }
        std::string error;
        if (!platform::WriteFileAtomic(file, UIColorsText(), &error))
            throw Error("Cannot write " + file + ": " + error);
        // Set only after the write succeeded; a failed write throws before this point.
        ModalResult = kSave;
    } else if (id == kCancel) {
        ReloadTable();
        ModalResult = kCancel;
    } else if (id == kUndo) {
        // Does the same reload as cancel but leaves ModalResult alone, so editing goes on with the
        // reloaded colours.
        ReloadTable();
        if (Desktop) Desktop->Invalidate();
    } else if (id >= kCorner && id <= kCorner + 3 && Desktop) {
        // Corners 1 and 2 take the right edge, 2 and 3 the bottom. On a 1024 by 768 desktop corner
        // 2 puts the dialog at (424, 498).
        const int32_t right = Desktop->Width - kWidth, bottom = Desktop->Height - kHeight;
        const int32_t corner = id - kCorner;
        SetBounds(corner == 1 || corner == 2 ? right : 0, corner >= 2 ? bottom : 0, kWidth, kHeight);
        Entries->Realign();
        Fonts->Realign();
        Desktop->Invalidate();
    }
}

void TColorDlg::WriteEntry() {
    TColorParam* entry = FindUIColorEntry(EntryName(Entries));
    if (!entry) return;
    entry->colour[static_cast<size_t>(ColorSideColumn(InterfaceKind))] = static_cast<int32_t>(Current());
}

void TColorDlg::PreviewChange() {
    if (Preview && Preview->Checked) WriteEntry();
}

void TColorDlg::EntryChanged() {
    const std::string name = EntryName(Entries);
    const size_t column = static_cast<size_t>(ColorSideColumn(InterfaceKind));
    // Choosing an entry gives it the editor's present colour at once, whatever the state of the
    // preview box.
    WriteEntry();
    if (const TColorParam* entry = FindUIColorEntry(name)) {
        if (EndsWithText(name)) {
            Fonts->SetText(entry->font[column]);
            // The index starts at -1 and is set only by an exact match, so a font missing from the
            // list leaves no item chosen. Should a name occur twice, the last one wins.
            Fonts->ItemIndex = -1;
            const std::u16string wide(entry->font[column].begin(), entry->font[column].end());
            for (size_t i = 0; i < Fonts->DropList->Items.size(); ++i)
                if (Fonts->DropList->Items[i] == wide) Fonts->ItemIndex = static_cast<int32_t>(i);
            Fonts->Enabled = true;
            Fonts->Show();
            Invalidate();
            return;
        }
    }
    // Reached both for an unknown name and for an entry without a font. The text is cleared as
    // well, so that the hidden box does not keep the font of the entry chosen before.
    Fonts->SetText("");
    Fonts->ItemIndex = -1;
    Fonts->Enabled = false;
    Fonts->Hide();
    Invalidate();
}

// The font goes into the table at once, without regard to the preview box, and the desktop's
// layout is applied again afterwards.
void TColorDlg::FontChanged() {
    if (TColorParam* entry = FindUIColorEntry(EntryName(Entries)))
        entry->font[static_cast<size_t>(ColorSideColumn(InterfaceKind))] = Fonts->Text;
    Invalidate();
    if (Desktop) Desktop->ApplyLayoutTree();
}

void TColorDlg::ReloadTable() {
    std::string saved;
    const std::string file = DeveloperColorFile();
    // The saved copy is preferred, with a read limit of 16 MiB; LoadUIColors serves when there is
    // no developers' folder or the read fails.
    if (!file.empty() && platform::ReadWholeFile(file, 16u << 20, saved)) ParseUIColors(saved);
    else LoadUIColors();
    const size_t column = static_cast<size_t>(ColorSideColumn(InterfaceKind));
    for (int32_t n = 1; n <= 28; ++n) {
        auto* cell = static_cast<TColorCell*>(Cells[static_cast<size_t>(n)]);
        const uint32_t c = static_cast<uint32_t>(NumberedColors[static_cast<size_t>(n)].colour[column]);
        // Table colours are packed with red in the high byte: 0xFF8000 splits into 255, 128 and 0.
        const THSV hsv = RGBToHSV(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
        cell->H = static_cast<uint16_t>(hsv.hue);
        cell->S = static_cast<uint16_t>(hsv.saturation);
        cell->V = static_cast<uint16_t>(hsv.value);
    }
    Invalidate();
}

// The root is joined without a separator, so it has to end in one already. An empty result is what
// callers test for to learn that no folder is set.
std::string DeveloperColorFile() {
    const std::string root = DeveloperRootSetting();
    return root.empty() ? std::string() : root + "GameData/Interface/UIColors.txt";
}

TColorDlg* ColorDialog() { return g_dialog; }

void ShowColorDialog() {
    if (!Desktop) return;
    // The dialog object is kept between uses, so an earlier selection is cleared on each show.
    ColorEditor.Selected = 29;
    if (!g_dialog)
        g_dialog = TDXControl::Make<TColorDlg>(Desktop, (Desktop->Width - TColorDlg::kWidth) / 2,
                                               (Desktop->Height - TColorDlg::kHeight) / 2, TColorDlg::kWidth,
                                               TColorDlg::kHeight, u"ColorDialog");
    // Restores the size but keeps Left and Top, so a dialog moved to a corner opens there again.
    g_dialog->SetBounds(g_dialog->Left, g_dialog->Top, TColorDlg::kWidth, TColorDlg::kHeight);
    SetFocus(nullptr);
    g_dialog->ShowModal();
}

// The helper takes g_dialog by reference and sets it to null before destroying the form, so the
// next ShowColorDialog makes a new one.
void FreeColorDialog() { FreeOwnedDialog(g_dialog); }

} // namespace korv
