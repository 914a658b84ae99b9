#pragma once
// The command panel: one button per placed command icon, showing the icons
// of one icon group at a time (the selection's group, or a sub-group a
// group icon opened), each in the look of its state, with its caption, its
// cost and a disabled icon's reason as the hint. A click opens or leaves a
// sub-group, or hands the icon to the game's key handling as 0xBB00 + its
// code, which turns it into an order.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "gameui/icons/icon_table.h"
#include "toolkit/control.h"

namespace korv {
class TSurf;
class TDXImageComboBox;
}

namespace korv::gameui {

class TCommandPanel;

class TCommButton : public TDXControl {
public:
    using TDXControl::TDXControl;
    TCommandPanel* panel = nullptr;
    int32_t icon = 0;
    char16_t hot_key = 0;
    std::u16string caption;
    int32_t key_code = 0;
    TIconState state;
    int32_t picture_row = -1;
    bool pressed_look = false, pressed = false, hover = false, half = false;
    uint32_t hint_time = 0;
    std::u16string hint;

    void Paint() override;
    bool HandleEvent(uievent& event) override;
    void Update() override;
    void CaptureLost() override;
    void Click(uint8_t shift);
    void SetPressedLook(bool on);
};

// The grid and picture cells of the kind: "CommButtons" and "CommButtonsSize".
struct TCommGrid {
    int32_t x0 = 0, y0 = 0, w = 36, h = 36;
    int32_t cell_w = 36, cell_h = 36;
};

class TCommandPanel {
public:
    TDXControl* host = nullptr;     // the buttons' parent (the panel's picture)
    TSurf* pictures = nullptr;      // the button picture, not owned
    std::array<TCommButton*, kIconCount> buttons{};
    uint8_t base_group = 0, current_group = 0;
    bool sticky = false;
    TCommGrid grid;
    // The factory's chassis, engine, control and weapon, and the turret's weapon.
    std::array<TDXImageComboBox*, 5> combos{};
    // Where a clicked order icon goes (the game's key handling).
    std::function<void(int32_t key, uint8_t shift)> send_key;
    // Whether Shift is held now.
    std::function<bool()> shift_held;

    // Replaces every button by one per placed icon of the icon table.
    void CreateControls(TDXControl* parent, const TCommGrid& g);
    void Clear();
    // The five factory combos for a screen width, named "<width>_Factory
    // combobox:combobox|0" to "|4", and their places for the interface kind.
    void CreateCombos(TDXControl* parent, int32_t screen_width, int32_t kind);
    void LayoutCombos(int32_t kind);
    void ShowGroup(int32_t group);
    void GoBack();
    // Per frame after the icon states: keeps the panel on the selection's group.
    void FollowSelection(uint8_t selection_group, bool states_changed, bool first_unit_changed);
    TCommButton* ButtonOf(int32_t icon) const { return icon >= 0 && icon < kIconCount ? buttons[icon] : nullptr; }
};

// The hint of an icon's button as the panel shows it: the caption, the
// cost of what the icon builds or a disabled icon's reason.
std::u16string BuildIconHint(int32_t icon, const std::u16string& caption, const TIconState& state);

} // namespace korv::gameui
