/*
 * Turns mouse and key input on the map into selections, orders and view movement. HandleMapMouse
 * compares the new button flags with the previous ones and passes presses, releases and double
 * clicks on; what they do depends on the input mode: select, pending order or formation. Icon keys
 * and Alt lead out of select mode, and a finished or cancelled order leads back. Left clicks in
 * select mode act on release, because a press may still become a drag, while right clicks order at
 * once.
 */
#include "gameui/selection/map_mouse.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "gameui/selection/execute_order.h"
#include "gameui/selection/game_cursor.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/placement.h"
#include "gameui/selection/projection.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_groups.h"
#include "gameui/selection/selection_hooks.h"
#include "session/view_scroll.h"
#include "view/game_view.h"
#include "view/hex_geometry.h"
#include "view/overlays/unit_overlays.h"
#include "view/view_focus.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

TMapMouse g_mouse;
// Used while no names are installed, so g_names is never null and its calls need no test.
TIconNames g_no_names;
TIconNames* g_names = &g_no_names;

// The target under the mouse: the picked object when the local side sees it.
tjednotka* TargetUnderMouse(int32_t& x, int32_t& y) {
    const TOrderInput& in = OrderInput();
    tjednotka* o = ObjectAtMapPoint(in.mouse_x, in.mouse_y, x, y);
    return o != nullptr && SelectionHooks().SeenByViewSide(o) ? o : nullptr;
}

// In select mode the left button only arms the click for Release, while the right one runs the
// default order. Pending mode gives the waiting order its target. What remains is formation mode,
// where left places and right turns.
void Press(bool right) {
    TOrderInput& in = OrderInput();
    g_mouse.pressed = 1;
    int32_t x = 0, y = 0;
    if (in.mode == kInputSelect) {
        if (!right) {
            g_mouse.click_consumed = 0;
            return;
        }
        ShowInputIndicator(false, false, false);
        if (SelectionLeader() == nullptr || SelectionHooks().OrdersLocked()) return;
        if (!HexAtScreenPoint(in.mouse_x, in.mouse_y, x, y)) return;
        tjednotka* target = TargetUnderMouse(x, y);
        tjednotka* acting = DefaultOrderActor();
        const int32_t kind = DefaultCommandAt(acting, target, x, y);
        ExecuteOrder(kind, target != nullptr ? target->number : 0, x, y);
        return;
    }
    if (in.mode == kInputPending) {
        // The order can end before the button comes up, and Release then finds select mode; this
        // flag keeps it from selecting what was just aimed at.
        g_mouse.click_consumed = 1;
        ShowInputIndicator(false, false, false);
        if ((SelectionLeader() != nullptr || SingleSelection() != nullptr) &&
            HexAtScreenPoint(in.mouse_x, in.mouse_y, x, y)) {
            // For kinds 5 and 41 a right click turns the site by one of six directions, 5 going
            // back to 0, and returns before the cancel below.
            if (right && (in.pending == 5 || in.pending == 41)) {
                BuildPlacement.direction = (BuildPlacement.direction + 1) % 6;
                return;
            }
            tjednotka* target = TargetUnderMouse(x, y);
            ExecutePendingOrder(target != nullptr ? target->number : 0, x, y);
        }
        // A right click leaves pending mode even when the target was refused; after a refused left
        // click the order keeps waiting.
        if (right) EndPendingOrder();
        return;
    }
    if (SelectionLeader() == nullptr) return;
    ShowInputIndicator(false, false, false);
    if (right) {
        RotateFormation(g_mouse.formation, (OrderFlags & kFlagShift) != 0 ? -1 : 1);
        return;
    }
    if (HexAtScreenPoint(in.mouse_x, in.mouse_y, x, y) && !SelectionHooks().OrdersLocked()) {
        PostFormationCommand(x, y, g_mouse.formation, OrderAppend());
        // Each member's marker starts where its ghost stood (the mouse without one).
        const std::vector<TFormationGhost>& ghosts = FormationGhosts();
        for (size_t i = 0; i < g_mouse.formation.size(); ++i) {
            const TFormationEntry& e = g_mouse.formation[i];
            const bool ghost = i < ghosts.size();
            SelectionHooks().AddOrderMarker(ghost ? ghosts[i].px : in.mouse_x, ghost ? ghosts[i].py : in.mouse_y, 1,
                                            nullptr, x + e.dx, y + e.dy);
        }
    }
}

void Release(bool right) {
    TOrderInput& in = OrderInput();
    g_mouse.pressed = 0;
    if (right) {
        if (g_mouse.click_consumed == 0) ShowInputIndicator(false, true, false);
        return;
    }
    if (in.mode != kInputSelect) return;
    if (g_mouse.dragging != 0) {
        ShowInputIndicator(true, false, true);
        const tjednotka* lead = SelectionLeader();
        // Shift keeps the present selection, but not when nothing leads it or a building does;
        // then the rectangle starts afresh.
        if ((OrderFlags & kFlagShift) == 0 || lead == nullptr || lead->kind == kKindBuilding) DeselectAll();
        SelectInRectangle(g_mouse.drag_x, g_mouse.drag_y, g_mouse.drag_to_x, g_mouse.drag_to_y);
        PushSelectionHistory();
        g_mouse.dragging = 0;
        return;
    }
    if (g_mouse.click_consumed != 0) return;
    in.cursor_frame = 2;
    ShowInputIndicator(true, false, false);
    int32_t x = 0, y = 0;
    if (!HexAtScreenPoint(in.mouse_x, in.mouse_y, x, y)) return;
    tjednotka* target = TargetUnderMouse(x, y);
    if (target == nullptr) return;
    SelectByClick(target, OrderFlags, false);
    PushSelectionHistory();
    if (target->selected != 0) SelectionHooks().PlayAcknowledgement(target);
}

// Marks the click as consumed even when nothing was hit, because the button's release still
// follows and would otherwise select again without kFlagDouble. While an order is pending, a
// double click selects nothing.
void DoubleClick() {
    TOrderInput& in = OrderInput();
    g_mouse.pressed = 0;
    int32_t x = 0, y = 0;
    if (in.mode != kInputPending && HexAtScreenPoint(in.mouse_x, in.mouse_y, x, y)) {
        if (tjednotka* target = TargetUnderMouse(x, y)) {
            SelectByClick(target, OrderFlags | kFlagDouble, false);
            PushSelectionHistory();
        }
    }
    g_mouse.click_consumed = 1;
}

// The indicator shows the letters at the mouse for its frames; the world
// view draws them from its text marker pictures.
void SetIndicator(std::string letters) {
    const TOrderInput& in = OrderInput();
    g_mouse.indicator = std::move(letters);
    g_mouse.indicator_frames = kIndicatorFrames;
    g_mouse.indicator_x = in.mouse_x, g_mouse.indicator_y = in.mouse_y;
    if (!g_mouse.indicator.empty()) SetClickLetters(g_mouse.indicator, in.mouse_x, in.mouse_y, kIndicatorFrames);
}

void ClearIndicator() {
    g_mouse.indicator.clear();
    g_mouse.indicator_frames = 0;
    SetClickLetters("", 0, 0, 0);
}

} // namespace

TMapMouse& MapMouse() { return g_mouse; }
void ResetMapMouse() { g_mouse = TMapMouse{}; }
void SetIconNames(TIconNames* names) { g_names = names != nullptr ? names : &g_no_names; }

void ShowInputIndicator(bool left_released, bool right_released, bool drag_ended) {
    if (!SelectionHooks().InputIndicatorOn()) return;
    std::string t;
    if ((OrderFlags & kFlagShift) != 0) t += 's';
    if ((OrderFlags & kFlagCtrl) != 0) t += 'c';
    if ((OrderFlags & kFlagAlt) != 0) t += 'a';
    if (left_released) t += 'L';
    if (right_released) t += 'R';
    if (drag_ended) t += 'D';
    SetIndicator(std::move(t));
}

void DrawInputIndicator() {
    if (g_mouse.indicator_frames <= 0) return;
    --g_mouse.indicator_frames;
}

// The old position and flags are saved first, because the edges, the drag state and the handlers
// all work on the difference. x and y are relative to the view and become map pixels here.
void HandleMapMouse(int32_t x, int32_t y, uint8_t flags) {
    TOrderInput& in = OrderInput();
    const int32_t prev_x = in.mouse_x, prev_y = in.mouse_y;
    const uint8_t prev = OrderFlags;
    in.mouse_x = ViewLeft + x;
    in.mouse_y = ViewTop + y;
    in.over_panel = false;
    OrderFlags = flags;
    auto edge = [&](uint8_t bit, uint8_t& down, uint8_t& up) {
        // A button counts as pressed or released only in the call where its bit changes: held over
        // two calls, it gives 1 and then 0 for down.
        down = (prev & bit) == 0 && (flags & bit) != 0 ? 1 : 0;
        up = (prev & bit) != 0 && (flags & bit) == 0 ? 1 : 0;
    };
    edge(kFlagLeft, g_mouse.left_pressed, g_mouse.left_released);
    edge(kFlagRight, g_mouse.right_pressed, g_mouse.right_released);
    // The rectangle is anchored at the position before this event, not at the new one.
    if (g_mouse.left_pressed != 0) g_mouse.drag_x = prev_x, g_mouse.drag_y = prev_y;
    const bool held = (prev & kFlagLeft) != 0 && (flags & kFlagLeft) != 0;
    const bool moved = prev_x != in.mouse_x || prev_y != in.mouse_y;
    if (held && in.mode == kInputSelect && moved && g_mouse.pressed != 0) {
        // Small movements stay clicks: 3 pixels across and 2 down from the anchor make a distance
        // of 5, which must exceed kDragThreshold to start a drag. The far corner is followed even
        // below the threshold, so it is current when dragging starts.
        if (g_mouse.dragging == 0 &&
            std::abs(in.mouse_x - g_mouse.drag_x) + std::abs(in.mouse_y - g_mouse.drag_y) > kDragThreshold)
            g_mouse.dragging = 1;
        g_mouse.drag_to_x = in.mouse_x;
        g_mouse.drag_to_y = in.mouse_y;
    }
    // A double click replaces the press and release handling of this event, since its left press
    // would otherwise start a new click.
    if ((flags & kFlagDouble) != 0 && g_mouse.right_pressed == 0) {
        DoubleClick();
        return;
    }
    if (g_mouse.left_pressed != 0 || g_mouse.right_pressed != 0) Press(g_mouse.right_pressed != 0);
    if (g_mouse.left_released != 0 || g_mouse.right_released != 0) Release(g_mouse.right_released != 0);
}

// A pending order takes the unit as its target whatever the button. Otherwise left selects, and
// right either follows the unit or gives the default order on the unit's own hex.
void ClickUnitPicture(tjednotka* o, uint8_t flags) {
    OrderFlags = flags;
    g_mouse.click_consumed = 1;
    if (o == nullptr) return;
    if (OrderInput().mode == kInputPending) {
        ExecutePendingOrder(o->number, o->x, o->y);
        return;
    }
    if ((flags & kFlagLeft) != 0) {
        SelectByClick(o, flags, true);
        if (o->selected != 0) SelectionHooks().PlayAcknowledgement(o);
        return;
    }
    if ((flags & kFlagRight) == 0) return;
    tjednotka* lead = SelectionLeader();
    // The own leader's face (or a passenger's of it) brings the view to the unit.
    if (o == lead || o == SingleSelection() || (lead != nullptr && ContainerOf(o) == lead)) {
        session::ViewScroll.follow_object = o->number;
        return;
    }
    if (lead == nullptr) return;
    ExecuteOrder(DefaultCommandAt(DefaultOrderActor(), o, o->x, o->y), o->number, o->x, o->y);
}

// Returns 0 when the question does not arise, 1 when the pending kind cannot be used on o, and 2
// when it can.
uint8_t PendingOrderStateFor(const tjednotka* o) {
    const TOrderInput& in = OrderInput();
    const int32_t k = in.pending;
    if (in.mode != kInputPending || o == nullptr) return 0;
    const bool on_units = k == 3 || k == 4 || k == 6 || k == 9 || (k >= 12 && k <= 15) || k == 27 ||
                          (k >= 37 && k <= 39) || (k >= 46 && k <= 49);
    if (!on_units) return 0;
    const tjednotka* acting = ProjectedLeader();
    // Kinds 9 and 46 to 49 are asked even without an acting unit.
    if (acting == nullptr && k != 9 && (k < 46 || k > 49)) return 1;
    return CanDoCommandOn(acting, o, k, false, true) ? 2 : 1;
}

// Checks the aim for the kinds that have a condition. A refusal returns with the mode still
// pending, so the player may click again. Otherwise, apart from kinds 27 and 39, the order is
// issued and the mode ends, whether or not ExecuteOrder posted a line.
void ExecutePendingOrder(int32_t target_number, int32_t x, int32_t y) {
    TOrderInput& in = OrderInput();
    const int32_t p = in.pending;
    tjednotka* acting = PendingOrderActor(p);
    tjednotka* target = target_number > 0 ? GetObjectByNumber(target_number) : nullptr;
    auto on = [&](bool strict) { return target != nullptr && CanDoCommandOn(acting, target, p, false, strict); };
    switch (p) {
    case 3: case 4: case 6: case 37: if (!on(false)) return; break;
    case 9: case 38: case 46: case 47: case 49: case 12: case 13: case 14: case 15: if (!on(true)) return; break;
    case 27: case 39:
        if (on(true)) {
            // First of two clicks: this one only stores the teleport and turns kind 27 into 26, or
            // 39 into 40. The next click supplies the hex, and ExecuteOrder reads the stored
            // number.
            g_mouse.chosen_teleport = target_number;
            in.pending = p == 27 ? 26 : 40;
        }
        return;
    case 48:
        if (target != nullptr ? !on(false) : !CanDoCommand(acting, nullptr, x, y, p, false, false)) return;
        break;
    case 45: if (!CanDoCommand(acting, nullptr, x, y, p, false, false)) return; break;
    default: break;
    }
    const int32_t kind = p == 1 && in.remembered_default != 0 ? in.remembered_default : p;
    // Must precede ExecuteOrder, which reads the site from BuildPlacement and not from its
    // arguments.
    if (kind == 5 || kind == 41) BuildPlacement.x = x, BuildPlacement.y = y;
    ExecuteOrder(kind, target_number, x, y);
    EndPendingOrder();
}

int32_t PendingKindOfIcon(std::string_view icon) {
    struct TEntry {
        std::string_view icon;
        int32_t kind;
    };
    static constexpr TEntry kPending[] = {
        {"Move", 1}, {"Attack", 2}, {"Heal", 3}, {"RepairVehicle", 4}, {"RepairBuilding", 6},
        {"CraneRepairBuilding", 6}, {"PlaceDelayedCharge", 7}, {"PlaceExp", 8}, {"LinkToCT", 9}, {"Tame", 11},
        {"TransportCans", 12}, {"TransportOil", 13}, {"TransportSib", 14}, {"Transport1", 15},
        {"Transport2", 15}, {"SpaceOn", 16}, {"TimeOn", 17}, {"TameAr", 25}, {"Infect", 29},
        {"PlaceHiddenCamera", 32}, {"Contaminate", 33}, {"SleepOn", 34}, {"DismantleBuilding", 37},
        {"RecycleVehicle", 38}, {"AttackGround", 45}, {"CT_Link", 46}, {"CT_UnLink", 47}, {"LinkToBase", 49},
    };
    for (const TEntry& e : kPending)
        if (e.icon == icon) return e.kind;
    return 0;
}

void StartBuildingPlacement(int32_t building_class, uint8_t flags) {
    BeginBuildingPlacement(PendingOrderActor(5), building_class, flags);
}

void SelectNextIdleUnit() {
    for (int32_t k = 1; k <= ObjectCount; ++k) {
        // Starts after the last unit shown and wraps: with 5 objects and last_idle 3 the slots are
        // 4, 0, 1, 2, 3. The last one comes round at the end, so a lone idle unit is found again.
        // With no objects the loop body, and its modulo, never runs.
        const int32_t slot = (g_mouse.last_idle + k) % ObjectCount;
        tjednotka* o = ObjectTable[slot];
        if (o == nullptr || o->placed == 0 || (LocalSide != 0 && o->side != LocalSide) || GetIdleMark(o) == 0) continue;
        g_mouse.last_idle = slot;
        SelectByClick(o, 0, false);
        const tjednotka* at = ContainerOf(o) != nullptr ? ContainerOf(o) : o;
        CentreViewOnHex(at->x, at->y);
        return;
    }
}

// Returns whether the key was used. Keys bound to icons and the mode keys are tried first and
// depend on the input mode; arrows and group digits that fall through to the lower part work in
// every mode.
bool HandleGameKeyDown(int32_t key, uint8_t shift) {
    TOrderInput& in = OrderInput();
    const int32_t icon = IconOfKey(key);
    const bool is_icon = icon != kNoIcon && (key >> 8) == 0xBB;
    if (in.mode == kInputSelect) {
        if (key == 18) {
            if (SelectionHooks().InputIndicatorOn()) {
                SetIndicator("a");
            }
            g_mouse.formation = BuildFormation();
            if (!g_mouse.formation.empty()) in.mode = kInputFormation;
            return true;
        }
        if (key == 88) return true;
        if (is_icon) {
            OrderFlags = shift;
            const std::string_view name = g_names->IconName(icon);
            // The order of the tests decides: history first, then commands that act at once, then
            // those that wait for a target. The branch with the empty body has done its work in
            // its condition.
            if (name == "SelectionUndo") SelectionHistoryBack();
            else if (name == "SelectionRedo") SelectionHistoryForward();
            else if (PostIconCommand(name, shift) || g_names->PostIconOrder(icon, shift)) {
            } else if (SelectionLeader() == nullptr) {
                if (const int32_t k = PendingKindOfIcon(name); k == 9 || k == 46 || k == 47)
                    in.mode = kInputPending, in.pending = k;
            } else if (const int32_t cls = g_names->IconBuildingClass(icon); cls >= 0) {
                StartBuildingPlacement(cls, shift);
            } else if (name == "PlaceTeleportExit" || name == "PlaceTeleportExit2") {
                // The side's one teleport (or operator) is taken at once;
                // with none or several the next click chooses it.
                const bool own = name == "PlaceTeleportExit";
                const int32_t side = SelectionLeader()->side;
                g_mouse.chosen_teleport = own ? FindOnlyClass34Building(side) : FindOnlyClass4Nation3(side);
                in.mode = kInputPending;
                // Kinds 26 and 40 wait only for the destination; 27 and 39 first wait for the
                // teleport or receiver itself, which ExecutePendingOrder stores.
                in.pending = g_mouse.chosen_teleport != 0 ? (own ? 26 : 40) : (own ? 27 : 39);
            } else if (const int32_t k = PendingKindOfIcon(name); k != 0) {
                in.mode = kInputPending;
                in.pending = k;
            }
            return true;
        }
    } else if (in.mode == kInputPending) {
        if (key == 27) {
            EndPendingOrder();
            return true;
        }
        if (is_icon) {
            const std::string_view name = g_names->IconName(icon);
            if (name == "Stop" || name == "FortStop") EndPendingOrder();
            return true;
        }
    }
    // Packs the shift bits above the key code: bit 1 adds 1024, bit 4 adds 512 and bit 2 adds 256.
    // Left arrow 37 with bit 4 gives 549, which scrolls at the double step, and 1584 is digit key
    // 48 with bits 1 and 4.
    const int32_t ch = key + ((shift & 1) != 0 ? 1024 : 0) + ((shift & 4) != 0 ? 512 : 0) + ((shift & 2) != 0 ? 256 : 0);
    switch (ch) {
    case 33: SelectionHistoryForward(); return true;
    case 34: SelectionHistoryBack(); return true;
    case 37: case 1061: g_mouse.scroll_x = -1; return true;
    case 38: case 1062: g_mouse.scroll_y = -1; return true;
    case 39: case 1063: g_mouse.scroll_x = 1; return true;
    case 40: case 1064: g_mouse.scroll_y = 1; return true;
    case 549: g_mouse.scroll_x = -2; return true;
    case 550: g_mouse.scroll_y = -2; return true;
    case 551: g_mouse.scroll_x = 2; return true;
    case 552: g_mouse.scroll_y = 2; return true;
    default: break;
    }
    if (ch >= 48 && ch <= 57) {
        const int32_t digit = ch - 48;
        const uint32_t now = SelectionHooks().SystemMilliseconds();
        DeselectAll();
        SelectSelectionGroup(digit);
        // A second press of the same digit within kGroupKeyRepeat also moves the view to the
        // group.
        if (digit == g_mouse.last_digit && now - g_mouse.last_digit_ms < kGroupKeyRepeat) CenterViewOnGroup(digit);
        g_mouse.last_digit = digit;
        g_mouse.last_digit_ms = now;
        return true;
    }
    if (ch == 190) return SelectNextIdleUnit(), true;
    if (ch >= 560 && ch <= 569) return StoreSelectionGroup(ch - 560), true;
    if (ch >= 1072 && ch <= 1081) {
        const int32_t digit = ch - 1072;
        if (SelectionGroup(digit).active != 0) DeselectSelectionGroup(digit);
        else SelectSelectionGroup(digit);
        return true;
    }
    if (ch >= 1584 && ch <= 1593) return AddSelectionToGroup(ch - 1584), true;
    return false;
}

bool HandleGameKeyUp(int32_t key, uint8_t /*shift*/) {
    if (key == 37 || key == 39) g_mouse.scroll_x = 0;
    if (key == 38 || key == 40) g_mouse.scroll_y = 0;
    if (key == 18 && OrderInput().mode == kInputFormation) {
        ClearIndicator();
        g_mouse.formation.clear();
        OrderInput().mode = kInputSelect;
        return true;
    }
    return false;
}

// The leader must be entry 0 at offset 0,0, because RotateFormation and DrawFormationPreview start
// their work at entry 1 and treat it as the fixed point. Units inside a container are left out,
// and without a leader the list is empty.
std::vector<TFormationEntry> BuildFormation() {
    std::vector<TFormationEntry> f;
    const tjednotka* lead = SelectionLeader();
    if (lead == nullptr) return f;
    f.push_back({lead->number, 0, 0});
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr || o == lead || o->placed == 0 || o->selected != 1 || ContainerOf(o) != nullptr) continue;
        f.push_back({n, o->x - lead->x, o->y - lead->y});
    }
    return f;
}

// Each row of kTurn is a 2 x 2 matrix that turns a hex offset by one sixth more than the row
// before. Offset (1, 0) turned once gives 1*1 + 0*-1 = 1 and 1*1 + 0*0 = 1, so (1, 1); row 5 takes
// that back to (1, 0).
void RotateFormation(std::vector<TFormationEntry>& formation, int32_t step) {
    static constexpr int32_t kTurn[6][4] = {{1, 0, 0, 1},   {1, -1, 1, 0},  {0, -1, 1, -1},
                                            {-1, 0, 0, -1}, {-1, 1, -1, 0}, {0, 1, -1, 1}};
    if (formation.size() < 2) return;
    // Brings a step of either sign into 0 to 5, so -1 uses row 5.
    const int32_t* m = kTurn[((step % 6) + 6) % 6];
    for (size_t i = 1; i < formation.size(); ++i) {
        TFormationEntry& e = formation[i];
        // Both old values are kept because the new dy still needs the old dx.
        const int32_t dc = e.dx, dr = e.dy;
        e.dx = dc * m[0] + dr * m[1];
        e.dy = dc * m[2] + dr * m[3];
    }
}

} // namespace korv
