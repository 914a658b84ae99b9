#pragma once
// The interface designers' colour picker (Ctrl+F8 in developer mode): edits
// in hue, saturation and value the 28 numbered colours and the colour and font
// of any named colour entry, each in the column of the current interface
// side, previews a named entry live and saves the colour table into the
// developers' folder (the korv.ini setting "DeveloperRoot").
#include <array>
#include <cstdint>
#include <string>

#include "toolkit/form.h"

namespace korv {

class TDXCheckBox;
class TDXComboBox;
class TDXGenericButton;

// The editor's state: hue 0-359, saturation and value 0-100, the selected cell (1-28; 29 none).
struct TColorEditor {
    uint16_t H = 0, S = 0, V = 100;
    uint8_t Selected = 29;
};
extern TColorEditor ColorEditor;

// The column of the colour table the dialog works in: 1 for interface kinds 1, 4, 7; 2 for 2, 5, 8; 3 for 3, 6, 9; else 0.
int32_t ColorSideColumn(int32_t kind);
// A table colour from H, S, V and back.
uint32_t HSVColor(int32_t h, int32_t s, int32_t v);

// The hue (x) and saturation (y / 2) field.
class TColorTri : public TDXControl {
public:
    using TDXControl::TDXControl;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

// The value bar (y / 2).
class TColorBar : public TDXControl {
public:
    using TDXControl::TDXControl;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

// The current colour; a right click stores it into the selected cell.
class TColorC : public TDXControl {
public:
    using TDXControl::TDXControl;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

// One of the 28 numbered colours.
class TColorCell : public TDXControl {
public:
    using TDXControl::TDXControl;
    uint8_t Number = 1;
    uint16_t H = 0, S = 0, V = 0;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

class TColorDlg : public TDXForm {
public:
    using TDXForm::TDXForm;
    static constexpr int32_t kWidth = 600, kHeight = 270;
    static constexpr int32_t kSave = 960, kCancel = 486, kUndo = 488, kCorner = 956;
    TColorTri* Field = nullptr;
    std::array<TDXControl*, 29> Cells{}; // 0: the value bar; i: cell i
    TColorC* Swatch = nullptr;
    TDXComboBox* Entries = nullptr;
    TDXComboBox* Fonts = nullptr;
    TDXGenericButton* Buttons[7] = {}; // save, cancel, undo, the four corners
    TDXCheckBox* Preview = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void Command(int32_t id) override;

    // After a change of H, S or V: the chosen entry takes the colour while the preview box is ticked.
    void PreviewChange();
    // Writes H, S, V into the chosen entry's side column (no entry: nothing).
    void WriteEntry();
    void EntryChanged();
    void FontChanged();
    // Reads the table again (the saved copy in the developers' folder when there is one) and the cells from it.
    void ReloadTable();
};

// Makes the dialog on first use and shows it modally.
void ShowColorDialog();
TColorDlg* ColorDialog();
void FreeColorDialog();
// Where the picker saves: <DeveloperRoot>GameData/Interface/UIColors.txt ("" without the setting).
std::string DeveloperColorFile();

} // namespace korv
