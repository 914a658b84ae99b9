#pragma once
// The controls that layout files put on the wizard's page panel, as plain
// state: kind, name, place, flags, texts, font, colours and picture. The
// wizard window draws them and feeds input back; the page logic and the
// tests work on this state alone, without a window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "installer/wizard/setuppicture.h"

namespace korv::setup {

enum class TLayoutKind : uint8_t { Label, Edit, ShellTree, Button, Image, Panel, Bevel, Memo, RichEdit, Gauge };

struct TLayoutFont {
    std::string Face = "MS Shell Dlg 2";
    int32_t Size = 8;
    bool Bold = false;
    // False while the control uses its parent's font (and colour).
    bool OwnFont = false;
    uint32_t Colour = 0; // Windows form: blue in the high byte
};

class TLayoutControl {
public:
    TLayoutKind Kind = TLayoutKind::Label;
    std::string Name;
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    bool Enabled = true;
    // What the control shows: the caption of a label, button or panel, the
    // text of an edit, the lines of a memo or rich edit (CR between lines).
    std::u16string Text;
    TLayoutFont Font;
    bool AutoSize = false;
    bool WordWrap = false;
    bool Transparent = false;
    bool Border = false;
    bool Stretch = false;
    bool Center = false;
    // Gauge.
    uint32_t ForeColour = 0x000080;
    uint32_t BackColour = 0xFFFFFF;
    int32_t Position = 0;
    int32_t Maximum = 100;
    // Image.
    TSetupPicture Picture;
    // Folder tree: the selected folder (a local path, '/' at its end).
    std::string SelectedFolder;
};

// The page panel: owner of every layout control, and their stacking order
// (first drawn first, so the last is on top).
class TPagePanel {
public:
    uint32_t Colour = 0xFFFFFF;
    // Names compared without case; a repeated or invalid name raises
    // korv::Error. The new control goes on top.
    TLayoutControl* Create(TLayoutKind kind, const std::string& name);
    void SendToBack(TLayoutControl* control);
    const std::vector<TLayoutControl*>& ZOrder() const { return order_; }
    size_t Count() const { return controls_.size(); }
    void Clear();

private:
    std::vector<std::unique_ptr<TLayoutControl>> controls_;
    std::vector<TLayoutControl*> order_;
};

// Letters, digits and "_", not starting with a digit; the empty name too
// (a control without a name).
bool IsValidControlName(const std::string& name);

} // namespace korv::setup
