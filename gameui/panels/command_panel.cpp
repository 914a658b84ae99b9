/*
 * Builds one button per placed icon, shows those of one icon group at a time, and turns a click
 * into a change of group or a key code for send_key. CreateControls also frees the combos, so
 * CreateCombos has to run after it. ShowGroup then copies the icon table's states into the
 * buttons, fills the combos and decides what is visible. FollowSelection reconciles the open group
 * with the selection's, while Click and GoBack move between groups through the same ShowGroup.
 * base_group is the selection's group, current_group the one on show, and sticky marks a sub-group
 * opened with Shift.
 */
#include "gameui/panels/command_panel.h"

#include <algorithm>

#include "core/cp1252.h"
#include "core/lang.h"
#include "gameui/icons/factory_choices.h"
#include "gameui/icons/icon_states.h"
#include "gameui/panels/command_buttons.h"
#include "gameui/panels/message_lines.h"
#include "gameui/screen_sounds.h"
#include "gameui/selection/selection.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "toolkit/combobox.h"
#include "toolkit/interface_files.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/image_text.h"
#include "world/economy/bases.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/units/queries.h"

namespace korv::gameui {

namespace {

constexpr uint32_t kHintDelayMs = 500;
constexpr int32_t kCostText = 370;

// The second and third steps of the three-step research lines: a disabled
// one is not shown (the first step stands in its place).
bool IsLaterResearchStep(int32_t code) {
    switch (code) {
    case 127: case 128: case 130: case 131: case 133: case 134: case 136: case 137:
    case 139: case 140: case 142: case 143: case 145: case 146: return true;
    default: return false;
    }
}

// With cut set, the first two characters of the formatted text are dropped, and a text of two
// characters or fewer becomes empty. BuildIconHint asks for this where it puts its own line break
// in front.
std::u16string CostLine(const tcost& c, bool cut) {
    std::u16string text;
    FormatTextById(kCostText, {c.r[0], c.r[1], c.r[2]}, text);
    return cut ? (text.size() > 2 ? text.substr(2) : std::u16string{}) : text;
}

// What the icon builds costs (an empty text when it builds nothing): the
// tower a breastwork is rebuilt to less half of what the breastwork cost, a
// building, an upgrade of the leader, or a laboratory's add-on.
std::u16string BuildCostLine(int32_t icon, const tjednotka* lead) {
    if (lead == nullptr) return {};
    const tbuilding* b = AsBuilding(lead);
    const auto kind_cost = [](int32_t cls, int32_t nation) {
        const int32_t kind = FindBuildingKind(cls, nation);
        return kind > 0 ? CostLine(GetBuildingKindCost(kind), false) : std::u16string{};
    };
    if (icon == 72 || icon == 73) {
        const int32_t kind = FindBuildingKind(icon == 72 ? 32 : 33, lead->nation);
        if (kind <= 0) return {};
        tcost c = GetBuildingKindCost(kind);
        int32_t held[5] = {};
        // The refund array is offset by one from the cost array, so held[1] is taken from c.r[0],
        // and so on up to held[3] from c.r[2].
        GetBuildingRefund(lead, held, 0.5L);
        for (int32_t i = 0; i < 3; ++i) c.r[i] -= held[i + 1];
        return CostLine(c, false);
    }
    if (const int32_t cls = GetIconBuildingClass(icon); cls >= 0) {
        const tjednotka* first = lead;
        // A leader standing inside a building takes the nation of that building, because the
        // nation selects which building kind is priced.
        if (tjednotka* c = ContainerOf(first); c != nullptr && c->kind == kKindBuilding) first = c;
        return kind_cost(cls, first->nation);
    }
    // The range test on btype must come before the lookup, since btype indexes the building table
    // directly. An upgraded_to of 0 means there is nothing to price.
    if ((icon == 43 || icon == 44) && b != nullptr && b->btype >= 1 && b->btype <= MaxBuildings) {
        const int32_t up = tdefbuildings.buildings[b->btype].upgraded_to;
        return up > 0 ? kind_cost(up, b->nation) : std::u16string{};
    }
    // Six consecutive icons map onto six consecutive building classes: icon 162 is priced as class
    // 12.
    if (icon >= 160 && icon <= 165 && b != nullptr) return kind_cost(10 + (icon - 160), b->nation);
    return {};
}

} // namespace

// Vehicle and weapon costs are worked out before the state test, so they show on a disabled icon
// too. What BuildCostLine returns is added afterwards and appears only when the icon is not
// disabled.
std::u16string BuildIconHint(int32_t icon, const std::u16string& caption, const TIconState& state) {
    std::u16string cost;
    const tjednotka* lead = SelectionLeader();
    if (icon == 47) {
        const TChosenParts p = ChosenPartsOf(IconActingUnit());
        cost = u"\r" + CostLine(GetVehicleCost(p.part[0], p.part[1], p.part[2], p.part[3]), true);
    } else if (icon == 216 || icon == 217) {
        cost = u"\r" + CostLine(GetVehicleCost(0, 0, 0, ChosenPartsOf(IconActingUnit()).part[3]), true);
    }
    // CommandButtonHint ignores its cost line for a disabled button, so the cost is joined to the
    // caption here and the reason follows it.
    if (state.state == kIconDisabled) return CommandButtonHint(caption + cost, state.state, state.reason, {});
    cost += BuildCostLine(icon, lead);
    return CommandButtonHint(caption, state.state, state.reason, cost);
}

void TCommButton::Paint() {
    const TCommGrid& g = panel->grid;
    // Without a picture row or a button picture the button is still usable: it draws a frame with
    // its hot key letter, grey when disabled.
    if (picture_row < 0 || panel->pictures == nullptr) {
        const bool off = state.state == kIconDisabled;
        Canvas->FrameRect(5, 5, Width - 10, Height - 10, 2, off ? 0x404040 : 0x008000);
        Canvas->TextRect(0, 0, Width, Height, 16, std::u16string(1, hot_key), off ? 0x606060 : 0x00CF00, -1, 0);
        return;
    }
    const TButtonCell c = CommandButtonCell(state.state, pressed_look, state.value, hover, picture_row, g.cell_w,
                                            g.cell_h, panel->pictures->width, panel->pictures->height);
    // A button narrower than the picture cell shows the cell's left part (a half of the original's square cells).
    Canvas->Draw(panel->pictures, 0, 0, c.x, c.y, std::min(Width, g.cell_w), g.cell_h, kCanvasKeyed);
}

void TCommButton::SetPressedLook(bool on) {
    if (pressed_look == on) return;
    pressed_look = on;
    Invalidate();
}

// Hovering also takes the mouse capture, so that the move which leaves the button still arrives
// here and can end the hover and its hint. Key events are handled after the mouse part, by hot
// key.
bool TCommButton::HandleEvent(uievent& e) {
    if (e.IsMouse) {
        const bool inside = e.X >= 0 && e.X < Width && e.Y >= 0 && e.Y < Height;
        if (inside != hover) {
            hover = inside;
            Invalidate();
        }
        switch (e.Kind) {
        case EvLeftDown:
            pressed = true;
            SetPressedLook(true);
            CaptureControl = this;
            return true;
        case EvLeftUp:
            // A release counts only while this button holds the capture, and it clicks only when
            // the pointer is inside, so dragging off the button before letting go cancels the
            // press.
            if (CaptureControl != this) return false;
            ShowCommPanelHint(u"", 0);
            CaptureControl = nullptr;
            SetPressedLook(false);
            pressed = false;
            if (inside) Click(e.Shift);
            return true;
        case EvRightDown: Invalidate(); return inside;
        case EvMouseMove:
            // During a press the pressed look follows the pointer in and out, but the capture is
            // kept until the release.
            if (pressed) {
                SetPressedLook(inside);
                return true;
            }
            if (CaptureControl == nullptr || CaptureControl == this) {
                if (inside) {
                    if (CaptureControl != this) {
                        CaptureControl = this;
                        if (!caption.empty()) {
                            hint = BuildIconHint(icon, caption, state);
                            // A hint_time of 0 means no hint is waiting, so a clock reading of 0
                            // is stored as 1.
                            hint_time = ToolkitTicks() == 0 ? 1 : ToolkitTicks();
                        }
                    }
                    return true;
                }
                if (CaptureControl == this) {
                    CaptureControl = nullptr;
                    hint_time = 0;
                    ShowCommPanelHint(u"", 0);
                }
            }
            return false;
        default: return false;
        }
    }
    if (e.Kind != EvKeyDown) return false;
    // Ctrl with key 69 (E) is left to other handlers even when E is this button's hot key.
    if ((e.Shift & ShiftCtrl) != 0 && e.Key == 69) return false;
    if (hot_key != 0 && e.Key == static_cast<int32_t>(hot_key)) {
        Click(e.Shift);
        return true;
    }
    // Escape clicks icons 0 and 1 but still returns false, so the key is not reported as handled.
    if ((icon == 0 || icon == 1) && e.Key == 27) Click(e.Shift);
    return false;
}

// Shows the hint once the pointer has rested for the delay: entered at tick 1000, it appears at
// 1500. hint_time is cleared first, so it shows once per entry, and losing the capture drops it.
void TCommButton::Update() {
    if (hint_time == 0) return;
    if (CaptureControl != this) {
        hint_time = 0;
        return;
    }
    if (ToolkitTicks() - hint_time >= kHintDelayMs) {
        hint_time = 0;
        ShowFloatingHint(this, hint);
    }
}

// Resets press, hover and the waiting hint together, since after the loss no release or leaving
// move would arrive here to end them.
void TCommButton::CaptureLost() {
    ShowCommPanelHint(u"", 0);
    pressed_look = pressed = hover = false;
    hint_time = 0;
}

// The sound plays even for an icon that is not enabled; the state test comes after it. An enabled
// icon then opens its sub-group, goes back, or sends its key code and returns the panel to
// base_group.
void TCommButton::Click(uint8_t shift) {
    hover = false;
    ScreenSounds().PlayEffect(icon == 0 || icon == 1 || icon == 3 ? "Effects\\Interface\\cancel.wav"
                                                                   : "Effects\\Interface\\funkce.wav");
    if (state.state != kIconEnabled) return;
    ShowCommPanelHint(u"", 0);
    const TIconInfo& info = IconTable()[icon];
    if (info.opens != 0) {
        panel->ShowGroup(info.opens);
        // Opening with Shift makes the sub-group sticky. From then on an order click needs Shift
        // as well, and FollowSelection closes the group once Shift is up.
        if ((shift & ShiftKey) != 0) panel->sticky = true;
    } else if (icon == 0 || icon == 1) {
        panel->GoBack();
    } else if (!panel->sticky || (shift & ShiftKey) != 0) {
        if (panel->send_key) panel->send_key(key_code, shift & (ShiftKey | ShiftAlt | ShiftCtrl));
        panel->ShowGroup(panel->base_group);
    }
}

// Frees buttons and combos and nulls their entries, which the other methods test before use, so
// calling it twice is harmless.
void TCommandPanel::Clear() {
    for (TCommButton*& b : buttons) {
        if (b != nullptr) b->Destroy();
        b = nullptr;
    }
    // A combo frees its pieces, caption and list itself: Destroy, not DestroyTree.
    for (TDXImageComboBox*& c : combos) {
        if (c != nullptr) c->Destroy();
        c = nullptr;
    }
}

void TCommandPanel::CreateCombos(TDXControl* parent, int32_t screen_width, int32_t kind) {
    // A combo frees its pieces, caption and list itself: Destroy, not DestroyTree.
    for (TDXImageComboBox*& c : combos) {
        if (c != nullptr) c->Destroy();
        c = nullptr;
    }
    // Widths above 1024 use the 1024 templates: 1280 gives "1024_Factory combobox:combobox|0",
    // while 800 keeps its own number.
    const std::string prefix = std::to_string(screen_width <= 1024 ? screen_width : 1024) + "_Factory combobox:combobox|";
    for (int32_t n = 0; n < kFactoryLists; ++n) {
        const std::string name = prefix + std::to_string(n);
        auto* c = TDXControl::Make<TDXImageComboBox>(parent, 0, 0, 0, 0, Cp1252ToUtf16(name));
        c->Hide();
        // A data set without the combo's template gets no combo.
        if (c->Caption == nullptr) {
            // The array entry stays null for a destroyed combo, which is why LayoutCombos and
            // ShowGroup test for it.
            c->Destroy();
            continue;
        }
        // The change handler captures nothing and finds its list through Tag. Both Tag and the
        // stored choice count from 1: in the combo with Tag 3, picking item 0 sets current[2] to
        // 1.
        c->Tag = n + 1;
        c->OnChange = [](TDXControl* sender) {
            auto* combo = static_cast<TDXImageComboBox*>(sender);
            FactoryChoices().current[combo->Tag - 1] = combo->ItemIndex + 1;
            StoreFactoryChoices();
            IconStatesChanged = true;
        };
        combos[static_cast<size_t>(n)] = c;
    }
    if (kind >= 1 && kind <= 9) LayoutCombos(kind);
}

// Places the combos by the layout row of the interface kind and leaves them hidden; ShowGroup
// decides which appear. kRow holds the vertical position by list, not the list order, and the last
// two lists share a row and a caption.
void TCommandPanel::LayoutCombos(int32_t kind) {
    static constexpr int32_t kRow[kFactoryLists] = {1, 3, 2, 0, 0};
    static constexpr int32_t kCaption[kFactoryLists] = {372, 373, 377, 376, 376};
    for (int32_t n = 0; n < kFactoryLists; ++n) {
        TDXImageComboBox* c = combos[static_cast<size_t>(n)];
        if (c == nullptr) continue;
        const tuiparamrow& r =
            GetUIParameter(n == 4 ? "CommPanelTurretComboBox" : "CommPanelCombos").rows[static_cast<size_t>(kind) % 10];
        // The combo's middle piece repeats to fill the layout's width (16 pixels a piece, the ends about 36).
        OElement e;
        if (FindTemplateElement(c->TemplateName, "combobox", e)) {
            // A layout width of 180 gives (180 - 36) / 16 = 9 repeats; a narrow one still gets 1.
            e.RepeatX = std::max(1, (r.width - 36) / 16);
            c->SetElement(e);
            // The new pieces came in above the caption.
            if (c->Caption != nullptr) c->Caption->BringToFront();
        }
        // The row height is the step between combos: with y 100 and height 24, list 1 sits in row
        // 3 at 172. Width and height are the combo's own, read after SetElement has changed its
        // pieces.
        c->SetBounds(r.x, r.y + r.height * kRow[n], c->Width, c->Height);
        c->Realign();
        c->Hide();
        c->HintText = TextById(kCaption[n]);
    }
}

void TCommandPanel::CreateControls(TDXControl* parent, const TCommGrid& g) {
    // This destroys the factory combos as well, so they have to be created again after the
    // buttons.
    Clear();
    host = parent;
    grid = g;
    const TIconInfo* t = IconTable();
    for (int32_t i = 0; i < kIconCount; ++i) {
        const TIconInfo& info = t[i];
        // A width of 0 marks an icon with no place in the grid; its entry in buttons stays null.
        if (info.width == 0) continue;
        const TRect r = CommandButtonRect(info.left, info.top, info.width, g.x0, g.y0, g.w, g.h);
        const std::string name = std::string("CommBtn_") + info.name;
        auto* b = TDXControl::Make<TCommButton>(parent, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top,
                                                std::u16string(name.begin(), name.end()));
        b->panel = this;
        b->icon = i;
        b->half = info.width == kIconCell / 2;
        b->caption = info.caption != 0 ? TextById(info.caption) : std::u16string{};
        const char16_t k = GetAccelChar(b->caption);
        // Hot keys are stored in upper case to match the key codes in HandleEvent: 'a' (97)
        // becomes 65. '#' means the caption has none, stored as 0.
        b->hot_key = k == u'#' ? 0 : k >= u'a' && k <= u'z' ? static_cast<char16_t>(k - 32) : k;
        b->key_code = CommandKeyCode(info.code);
        b->picture_row = info.picture_row;
        b->Hide();
        buttons[static_cast<size_t>(i)] = b;
    }
}

// Also serves to refresh the group already on show, since FollowSelection calls it again with the
// same group. It therefore leaves alone what the user is working with and repaints a button only
// when its state changed.
void TCommandPanel::ShowGroup(int32_t group) {
    TIconInfo* icons = IconTable();
    const bool factory = (group == 14 || group == 15) && icons[47].state.state != kIconHidden;
    const bool turret = ((group == 30 || group == 31) && icons[216].state.state != kIconHidden) ||
                        (group == 66 && icons[217].state.state != kIconHidden);
    const TFactoryChoices& f = FactoryChoices();
    for (int32_t n = 0; n < kFactoryLists; ++n) {
        TDXImageComboBox* c = combos[static_cast<size_t>(n)];
        if (c == nullptr) continue;
        const bool shown = n < 4 ? factory : turret;
        c->SetVisible(shown);
        // The list holding the focus is not refilled, as clearing it would pull the items away
        // during a choice.
        if (!shown || FocusControl == c->DropList) continue;
        c->DropList->Items.Clear();
        for (int32_t k = 0; k < f.count[n]; ++k) c->DropList->Items.Add(Cp1252ToUtf16(f.lists[n][k].name));
        if (c->DropForm == nullptr || !c->DropForm->Visible) {
            // The stored choice counts from 1 and list items from 0. An empty list gives -1, which
            // also blanks the combo's text.
            const int32_t i = f.count[n] > 0 ? f.current[n] - 1 : -1;
            c->ItemIndex = i;
            c->DropList->ItemIndex = i;
            c->SetText(i >= 0 ? c->DropList->Items.Get(i) : std::u16string());
        }
        c->DropList->Invalidate();
    }
    current_group = static_cast<uint8_t>(group);
    const TIconSet set = GetIconGroupIcons(group);
    TIconInfo* t = IconTable();
    for (int32_t i = 0; i < kIconCount; ++i) {
        TCommButton* b = buttons[static_cast<size_t>(i)];
        if (b == nullptr) continue;
        TIconState& st = t[i].state;
        // The hidden state is written back into the shared icon table, not just into the button.
        if (st.state == kIconDisabled && IsLaterResearchStep(t[i].code)) st.state = kIconHidden;
        // The range test relies on the order of the state constants from kIconEnabled to
        // kIconDone.
        const bool shown = set.test(t[i].code) && st.state >= kIconEnabled && st.state <= kIconDone;
        if (!(b->state == st)) {
            b->state = st;
            b->Invalidate();
        }
        b->SetVisible(shown);
    }
    // The basic laboratory's aggression research stands where Attack or Stop would.
    if (group >= 18 && group <= 20 && buttons[81] != nullptr) {
        const tjednotka* lead = SelectionLeader();
        const TCommButton* to = buttons[lead != nullptr && lead->nation == 3 ? 5 : 3];
        // Just the left edge is taken over; the button keeps its own row and size.
        if (to != nullptr) buttons[81]->SetBounds(to->Left, buttons[81]->Top, buttons[81]->Width, buttons[81]->Height);
    }
    if (host != nullptr) host->Invalidate();
}

// Finds the icon that opens the current group, then the first group in table order that holds this
// icon. Where several groups hold it the table order decides, so some cases are settled by
// base_group beforehand. Nothing changes when no opener or no group is found.
void TCommandPanel::GoBack() {
    const TIconInfo* t = IconTable();
    int32_t opener = -1;
    for (int32_t i = 0; i < kIconCount && opener < 0; ++i)
        if (t[i].opens == current_group) opener = t[i].code;
    if (current_group == 51 && base_group == 9) opener = 201;
    if (opener < 0) return;
    if (current_group == 66 && (base_group == 30 || base_group == 31)) {
        ShowGroup(base_group);
        return;
    }
    const TIconGroup* groups = IconGroupTable();
    for (int32_t i = 0; i < kIconGroupCount; ++i) {
        if (groups[i].shared.test(static_cast<size_t>(opener)) || groups[i].own.test(static_cast<size_t>(opener))) {
            ShowGroup(groups[i].id);
            return;
        }
    }
}

void TCommandPanel::FollowSelection(uint8_t selection_group, bool states_changed, bool first_unit_changed) {
    // Any selection group other than 70 now differs from base_group, so the test below closes an
    // open sub-group when the first unit changes.
    if (first_unit_changed) base_group = 70;
    if (states_changed) ShowGroup(current_group);
    const bool shift = shift_held ? shift_held() : false;
    // A sub-group opened without Shift stays while the selection's group is unchanged. With no
    // sub-group open the base group is shown again on every call, which picks up new states and
    // choices.
    if (selection_group != base_group || base_group == current_group || (sticky && !shift)) {
        sticky = false;
        base_group = selection_group;
        ShowGroup(base_group);
    }
}

} // namespace korv::gameui
