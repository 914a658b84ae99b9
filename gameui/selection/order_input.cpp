/*
 * Keeps the state of the player's pointer input and works out what the cursor shows: which hex and
 * object lie under the mouse, what order a click there would mean and whether it can be done.
 * UpdateOrderCursor drives this. It finds the target, then follows either the default command or
 * the pending order, and later steps may replace the cursor an earlier one chose. The result stays
 * in one shared TOrderInput, so the animation frame is right only after an update.
 */
#include "gameui/selection/order_input.h"

#include <initializer_list>

#include "gameui/selection/order_encoders.h"
#include "gameui/selection/placement.h"
#include "gameui/selection/projection.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_hooks.h"
#include "core/lang.h"
#include "script/game_state.h"
#include "world/economy/bases.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/rules/rulelinks.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// "Value: %d", the dismantling value under the cursor.
constexpr int32_t kTextDismantleValue = 371;

// This kind survives an update while the cursor is held; another kind is put back to 1 then.
constexpr int32_t kCursorClock = 85;

TOrderInput g_input;

bool In(int32_t v, std::initializer_list<int32_t> set) {
    for (int32_t s : set)
        if (s == v) return true;
    return false;
}

// Activities 51 and 59 hide an object from the pointer.
bool Hidden(const tjednotka* o) { return o->activity == 51 || o->activity == 59; }

// Gives null without a map or off its edge, so callers can ask for neighbours such as x + 1, y + 2
// without testing them first.
tjednotka* OnHex(int32_t x, int32_t y) {
    if (CurrentMap == nullptr || IsOutsideMap(x, y)) return nullptr;
    return HexAt(x, y)->unit;
}

} // namespace

TOrderInput& OrderInput() { return g_input; }

// OrderFlags and BuildPlacement are defined with the encoders but belong to the same input state,
// so they are cleared together with it and with the projected leader.
void ResetOrderInput() {
    g_input = TOrderInput{};
    OrderFlags = 0;
    BuildPlacement = {};
    ClearProjection();
}

// The pending kind itself is left standing; only the mode says whether it counts. Code that reads
// the pending kind must therefore test the mode too.
void EndPendingOrder() {
    g_input.mode = kInputSelect;
    BuildPlacement.validity = 0;
}

bool HexAtScreenPoint(int32_t px, int32_t py, int32_t& x, int32_t& y) {
    if (CurrentMap == nullptr) return false;
    if (SelectionHooks().HexAtPixel(px, py, x, y)) return true;
    // When no hex lies under the pixel, the result is a row below the last one, so a caller that
    // goes on with x and y does not act on a stale hex. Without a map both stay untouched.
    x = 0;
    y = CurrentMap->last_row + 1;
    return false;
}

tjednotka* ObjectAtScreenPoint(int32_t px, int32_t py) {
    // Over a panel the map is not searched at all, even when the panel has no object under the
    // mouse and the answer is null.
    if (g_input.over_panel) return g_input.panel_object;
    tjednotka* best = nullptr;
    int32_t best_y = 0;
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr || o->placed == 0 || Hidden(o) || ContainerOf(o) != nullptr) continue;
        if (!SelectionHooks().SeenByViewSide(o)) continue;
        int32_t ax = 0, ay = 0;
        SelectionHooks().ScreenAnchor(o, ax, ay);
        const int32_t dx = px - ax;
        int32_t dy = py - ay;
        // Less than 32 pixels above the anchor the height does not count; further up it is
        // measured from 12 pixels above the anchor. With the anchor at 100, a mouse at 80 gives 0
        // and one at 60 gives -28. Below the anchor the full distance counts.
        if (py < ay) dy = ay - py < 32 ? 0 : py - (ay - 12);
        const int32_t d = dx * dx + dy * dy;
        bool hit = false;
        // The limits are squared radii: 13, 18, 30, 40 and 50 pixels for sizes 1 to 5. Size 1 is
        // also hit in a box reaching 13 pixels to either side and 39 up from the anchor. Other
        // sizes are never hit.
        switch (o->size) {
        case 1: hit = d <= 169 || (px >= ax - 13 && px <= ax + 13 && py >= ay - 39 && py <= ay); break;
        case 2: hit = d <= 324; break;
        case 3: hit = d <= 900; break;
        case 4: hit = d <= 1600; break;
        case 5: hit = d <= 2500; break;
        default: break;
        }
        // Among several hits the one lowest on the screen wins. At equal height the lower object
        // number stays, since the test is a strict one.
        if (hit && (best == nullptr || ay > best_y)) best = o, best_y = ay;
    }
    return best;
}

// The caller passes in the hex under the mouse. The picture test comes first, and the hex and its
// neighbours are asked only when it finds nothing.
tjednotka* ObjectAtMapPoint(int32_t px, int32_t py, int32_t& x, int32_t& y) {
    if (tjednotka* o = ObjectAtScreenPoint(px, py); o != nullptr || g_input.over_panel) return o;
    auto building = [](tjednotka* o) { return o != nullptr && o->kind == kKindBuilding ? o : nullptr; };
    auto crate = [](tjednotka* o) { return o != nullptr && o->kind == kKindCrate ? o : nullptr; };
    tjednotka* found = OnHex(x, y);
    // On the mouse's own hex whatever stands there counts, but on the neighbours only buildings
    // do, and after them crates.
    if (found == nullptr) found = building(OnHex(x, y + 1));
    if (found == nullptr) found = building(OnHex(x + 1, y + 1));
    if (found == nullptr) {
        tjednotka* b = building(OnHex(x + 1, y + 2));
        const int32_t cls = BuildingClassOf(b);
        if (b != nullptr && ((cls < 16 || cls > 25) || (cls == 28 && b->nation == 1))) found = b;
    }
    if (found == nullptr) {
        // A crate on a neighbouring hex moves x and y onto it, so that the order goes to the
        // crate's hex: from 5,7 a crate at 6,8 changes them to 6,8. A building found nearby leaves
        // them alone.
        if (tjednotka* c = crate(OnHex(x, y + 1))) found = c, y += 1;
        else if (tjednotka* c2 = crate(OnHex(x + 1, y + 1))) found = c2, x += 1, y += 1;
    }
    // The hex lookup can bring back an object that the picture test passed over as hidden, so it
    // is dropped again here.
    if (found != nullptr && found->kind != kKindCrate && Hidden(found)) return nullptr;
    return found;
}

int32_t DefaultCommandAt(const tjednotka* acting, const tjednotka* target, int32_t x, int32_t y) {
    if (acting == nullptr || IsOutsideMap(x, y)) return 0;
    const int32_t kind = GetDefaultCommand(acting, target, x, y, false);
    // With no target and no command found, a placed unit falls back to command 1, which shows the
    // move cursor. A building does so only with someone inside to send out.
    if (kind != 0 || target != nullptr || acting->placed == 0) return kind;
    const tbuilding* b = AsBuilding(acting);
    return b == nullptr || b->occupant_count > 0 ? 1 : 0;
}

int32_t AttitudeCursorVariant(const tjednotka* acting, const tjednotka* target) {
    if (target == nullptr) return 1;
    // Crates and sides outside 1 to 8 count as neutral for an acting unit before the attitude
    // table is asked. The range test further down keeps both sides inside that table.
    if (acting != nullptr && (target->kind == kKindCrate || target->side == 0 || target->side > 8)) return 4;
    const int32_t side = acting != nullptr ? acting->side : LocalSide;
    if (side < 0 || side >= kSides || target->side >= kSides) return 1;
    switch (SideAttitude[side][target->side]) {
    case kNeutral: return 4;
    case kFriend: return 2;
    case kEnemy: return 3;
    default: return 1;
    }
}

// Commands 1 and 30 share cursor 53, so code that must tell them apart has to look at the command,
// as UpdateOrderCursor does for ground that cannot be walked on.
int32_t DefaultCursorKind(int32_t k) {
    switch (k) {
    case 1: case 30: return 53;
    case 2: return 52;
    case 3: return 54;
    case 4: return 55;
    case 6: return 59;
    case 11: return 60;
    case 18: case 35: return 61;
    case 19: return 67;
    case 20: case 23: return 62;
    case 21: return 57;
    case 22: return 68;
    case 24: case 42: return 82;
    case 25: return 65;
    case 28: return 72;
    case 31: return 83;
    default: return 1;
    }
}

namespace {

// The kind of the artefact in the slot chosen with its icon (0 none).
int32_t CurrentArtefactKind() {
    // Slots count from 1, so slot 0 means none is chosen. A local side beyond the table reads the
    // row of side 0.
    const int32_t side = LocalSide < kSides ? LocalSide : 0, slot = CurrentArtifactSlot;
    return slot >= 1 && slot <= kArtifactSlots ? ArtifactUse[side][slot].mode : 0;
}

// The cursor of a pending kind P; sets the variant and animation it asks for.
int32_t PendingCursorKind(int32_t p, bool possible, const tjednotka* acting, const tjednotka* target) {
    const bool building_acts = acting != nullptr && acting->kind == kKindBuilding;
    switch (p) {
    case 1: {
        // The follow cursor needs a ready human or vehicle other than the acting unit itself;
        // anything else under the mouse leaves the plain move cursor.
        const bool follow = target != nullptr && target != acting && IsReady(target) &&
                            (target->kind == kKindHuman || target->kind == kKindVehicle);
        return follow ? 23 : 3;
    }
    case 2: case 34: return 2;
    case 3: return 4;
    case 4: return 5;
    case 5: case 41: return 7;
    case 6: return 9;
    case 7: case 8: return possible ? 8 : 19;
    case 9: return possible ? 26 : 29;
    case 11: return 10;
    case 12: case 13: case 14: case 15: case 49: return possible ? 26 : building_acts ? 27 : 26;
    // This writes the variant straight into the shared state. It holds because the caller has set
    // the attitude variant, or 1 for an impossible order, before the call.
    case 16: case 17: g_input.cursor_variant = 4; return 2;
    case 25: return 15;
    case 26: case 40: return target != nullptr && target->unitmode != 3 ? 19 : 21;
    case 27: case 38: case 37: return possible ? 26 : 27;
    case 29: return 14;
    case 32: return 25;
    case 33: return 24;
    case 39: return possible ? 26 : 29;
    case 43: case 44: g_input.cursor_variant = 3; return 2;
    case 45: g_input.cursor_variant = 1; return 2;
    case 46: case 47: return possible ? 26 : 28;
    case 48: return ArtefactCursorKind(CurrentArtefactKind(), possible);
    case 51: g_input.cursor_variant = 3; return 12;
    default: return 1;
    }
}

// What some pending kinds add to their cursor: an attack that can break an
// environment element, where a camera or a contamination can go, and the
// value of a building to dismantle, shown as a message.
void PendingCursorDetails(TOrderInput& in, const tjednotka* acting, const tjednotka* target, const tenvelement* env,
                          bool unseen) {
    switch (in.pending) {
    // Possible is turned on here although the command test may have refused, because an
    // environment element is not an object and is not passed to that test as a target. It takes a
    // vehicle with attack kind 12 and an element whose set can be destroyed.
    case 2: case 34:
        if (env != nullptr && RuleEnvSetDestroy(env->set) &&
            acting != nullptr && acting->kind == kKindVehicle && acting->attack_kind == 12)
            in.cursor_variant = 4, in.possible = true;
        break;
    case 32:
        if (!in.possible || unseen) in.animate = 0;
        else in.cursor_variant = 4;
        break;
    case 33:
        if (in.possible && target == nullptr) in.cursor_variant = 4;
        break;
    case 37:
        if (in.possible && target != nullptr) {
            int32_t cost[5] = {};
            GetBuildingRefund(target, cost, 1.0L);
            std::u16string text;
            // The first cost is rounded to the nearest ten: 44 becomes 40 and 45 becomes 50.
            FormatTextById(kTextDismantleValue, {(cost[0] + 5) / 10 * 10}, text);
            ShowSideMessage(LocalSide, text, 100, 0);
        }
        break;
    default: break;
    }
}

} // namespace

// Kind 3 shows the move cursor whether possible or not. For an impossible use the cursor tells
// what to point at: 29 a human, 28 a vehicle, 27 a building, and 26 for the other kinds.
int32_t ArtefactCursorKind(int32_t k, bool possible) {
    if (k == 3) return 3;
    if (possible) return 26;
    if (k == 5 || k == 9 || k == 13) return 29;
    if (k == 6 || k == 10 || k == 14) return 28;
    return k == 7 || k == 11 || k == 15 ? 27 : 26;
}

// Letting go does not restore a cursor; the clock stays until the next UpdateOrderCursor works out
// a new one.
void HoldOrderCursor(bool hold) {
    g_input.cursor_held = hold;
    if (hold) g_input.cursor_kind = kCursorClock;
}

void UpdateOrderCursor() {
    TOrderInput& in = g_input;
    // A cut-scene keeps the cursor as it was.
    if (ScriptGameState.ingame_video) return;
    // Returning before the reset below leaves variant, animation and the other results as they
    // were when the hold began.
    if (in.cursor_held) {
        if (in.cursor_kind != kCursorClock) in.cursor_kind = 1;
        return;
    }
    // The projection is renewed before ProjectedLeader is read, because the result depends on
    // whether Shift is held now.
    ProjectSelectionLeader(SelectionHooks().ShiftHeld());
    in.animate = 1;
    in.cursor_variant = 1;
    in.cursor_kind = 1;
    // Starts as the pending kind; only a pending move replaces it, with the default command found
    // at the target.
    in.remembered_default = in.pending;
    in.possible = false;
    tjednotka* acting = ProjectedLeader();
    // Remembered apart, since acting is soon set to the default order's actor, which need not be
    // the projected leader.
    const bool has_leader = acting != nullptr;
    int32_t x = 0, y = 0;
    tjednotka* target = nullptr;
    const bool on_hex = HexAtScreenPoint(in.mouse_x, in.mouse_y, x, y);
    if (in.over_panel) target = in.panel_object;
    else if (on_hex) target = ObjectAtMapPoint(in.mouse_x, in.mouse_y, x, y);
    if (target != nullptr && !SelectionHooks().SeenByViewSide(target)) target = nullptr;
    // Tested after the object search, which may have moved x and y to a crate's hex.
    const bool on_map = on_hex && !IsOutsideMap(x, y);
    // A hex the view side never saw hides what stands there; with a leader
    // the cursor offers a move into it.
    bool unseen = false;
    if (!in.over_panel && on_map && target == nullptr && SelectionHooks().HexUnseen(x, y)) {
        unseen = true;
        if (has_leader) in.cursor_kind = 53;
    }
    acting = DefaultOrderActor();
    in.cursor_variant = AttitudeCursorVariant(acting, target);
    const tenvelement* env = on_map && target == nullptr ? HexAt(x, y)->env : nullptr;
    if (in.mode == kInputSelect) {
        const int32_t def = on_map ? DefaultCommandAt(acting, target, x, y) : 0;
        if (unseen) {
            if (has_leader) {
                // On an unseen hex a command shows the move cursor, except for 22, 43, 44 and 51,
                // which have cursors of their own; command 0 shows the plain one.
                switch (def) {
                case 0: in.cursor_kind = 1; break;
                case 22: in.cursor_kind = 68; break;
                case 43: case 44: in.cursor_kind = 52, in.cursor_variant = 3; break;
                case 51: in.cursor_kind = 62; break;
                default: in.cursor_kind = 53; break;
                }
            }
        } else {
            in.cursor_kind = DefaultCursorKind(def);
        }
        if (!in.over_panel && on_map && in.cursor_kind == 53 && def != 30 && acting != nullptr) {
            // Ground the unit cannot walk on, or a building with nobody to send out.
            if (const tbuilding* b = AsBuilding(acting)) {
                // A building does not walk, so its first occupant is tested in its place. Failing
                // that shows the plain cursor, while a unit that cannot walk there gets the
                // impassable one.
                if (b->occupant_count <= 0 || b->occupants[0] == nullptr ||
                    GetObjectMoveCost(b->occupants[0], x, y, 6) < 1)
                    in.cursor_kind = 1;
            } else if (GetObjectMoveCost(acting, x, y, 6) < 1) {
                in.cursor_kind = 84;
            }
        }
        if (in.cursor_kind == 52 && env != nullptr) in.cursor_variant = 4;
        // This comes after the ground test, so a target on ground the unit cannot walk on keeps
        // cursor 84 and is not offered as one to follow.
        if (in.cursor_kind == 53 && target != nullptr && target != acting && IsReady(target) &&
            (target->kind == kKindHuman || target->kind == kKindVehicle) && !unseen)
            in.cursor_kind = 73;
    } else if (in.mode == kInputPending) {
        // Another unit of the selection may carry out the pending kind, so acting is chosen anew
        // before the test. Without one, or off the map, the order is impossible.
        acting = PendingOrderActor(in.pending);
        in.possible = acting != nullptr && on_map && CanDoCommand(acting, target, x, y, in.pending, false, false);
        if (!in.possible) in.cursor_variant = 1;
        if (in.pending == 1 && acting != nullptr && on_map) {
            const int32_t def = DefaultCommandAt(acting, target, x, y);
            if (def != 0) in.remembered_default = def;
        }
        in.cursor_kind = PendingCursorKind(in.pending, in.possible, acting, target);
        PendingCursorDetails(in, acting, target, env, unseen);
        // Both building kinds refresh the placement state on every update, also off the map, so
        // that its validity follows the mouse.
        if (in.pending == 5 || in.pending == 41) {
            EvaluatePlacement(acting, x, y, on_map);
            in.cursor_variant = 0;
        }
        // A move onto ground the unit cannot walk on.
        if (in.pending != 32 && !in.over_panel && in.cursor_kind == 3 && in.remembered_default != 30 &&
            acting != nullptr && acting->kind != kKindBuilding && on_map && GetObjectMoveCost(acting, x, y, 6) < 1 &&
            (target == nullptr || target->unitmode == 4))
            in.cursor_kind = 19;
    }
    // A target the leader's queued orders already lead to: the orders
    // would go round again (a patrol).
    if (!in.over_panel && on_map && IsPlannedTarget(target, x, y)) {
        // Only a cursor that is still the plain move one turns into a patrol, so this has to
        // follow the ground tests: 84 and 19 stay as they are.
        if (in.mode == kInputSelect && in.cursor_kind == 53) in.cursor_kind = 66;
        if (in.mode == kInputPending && in.cursor_kind == 3) in.cursor_kind = 16;
    }
    if (in.over_panel) {
        // A panel has no ground to move to. Cursor 74 then marks the acting unit, something inside
        // it or the single selected object.
        if (in.cursor_kind == 53) in.cursor_kind = 1;
        if (in.mode == kInputSelect && target != nullptr &&
            (target == acting || ContainerOf(target) == acting || target == SingleSelection()))
            in.cursor_kind = 74;
        // The listed cursors already ask for a target or show a refusal, so they stay; others fall
        // back to the plain one unless the order can be done on the panel's object.
        if (in.mode == kInputPending && !In(in.cursor_kind, {20, 26, 27, 28, 29, 85}) &&
            (target == nullptr || !in.possible))
            in.cursor_kind = 1;
    }
    const int32_t k = in.cursor_kind;
    // A cursor with variant 1 stands still unless the order is possible or the kind is listed. An
    // attack that cannot be done (kind 2, variant 1) does not move, while a pending move (kind 3)
    // does. An animation switched off earlier stays off.
    const bool keeps = in.cursor_variant != 1 || in.possible || In(k, {3, 8, 20, 21, 27, 28, 29});
    in.animate = in.animate == 1 && keeps ? 1 : 0;
}

int32_t CursorAnimationFrame(uint32_t ms) {
    if (g_input.animate == 0) return 1;
    const uint32_t t = ms / 160;
    // Frame 1 is the still picture, so the moving cursor skips it: each step lasts 160 ms and the
    // frames run 2, 2, 3, 4, 5, 6, then start again after 960 ms.
    return t % 6 != 0 ? static_cast<int32_t>(t % 6 + 1) : 2;
}

const char* CursorPicture(int32_t kind) {
    struct TEntry {
        int32_t kind;
        const char* picture;
    };
    static constexpr TEntry kPictures[] = {
        {1, "cursors\\default"}, {2, "cursors\\attack"}, {3, "cursors\\move"}, {4, "cursors\\heal"},
        {5, "cursors\\RepairVehicle"}, {6, "cursors\\StandBy"}, {7, "cursors\\build"}, {8, "cursors\\LayMine"},
        {9, "cursors\\RepairBuilding"}, {10, "cursors\\tame"}, {11, "cursors\\refuel"}, {12, "cursors\\Enter"},
        {14, "cursors\\infect"}, {15, "cursors\\TameAnimal"}, {16, "cursors\\Patrol"}, {17, "cursors\\PushVehicle"},
        {18, "cursors\\Collect"}, {19, "cursors\\Move-UnpassableTerrain"}, {20, "cursors\\SelectTarget"},
        {21, "cursors\\PlaceTeleportExit"}, {22, "cursors\\EnterTeleport"}, {23, "cursors\\FollowUnit"},
        {24, "cursors\\ZkazSiberium"}, {25, "cursors\\PlaceHCamera"}, {26, "cursors\\Select"},
        {27, "cursors\\SelectBuilding"}, {28, "cursors\\SelectVehicle"}, {29, "cursors\\SelectHuman"},
        {30, "cursors\\SelectMaterial"}, {52, "cursors\\attack-default"}, {53, "cursors\\Move-default"},
        {54, "cursors\\heal-default"}, {55, "cursors\\RepairVehicle-default"}, {57, "cursors\\build-default"},
        {59, "cursors\\RepairBuilding-default"}, {60, "cursors\\Tame-default"}, {61, "cursors\\refuel-default"},
        {62, "cursors\\Enter-default"}, {65, "cursors\\TameAnimal-default"}, {66, "cursors\\Patrol-default"},
        {67, "cursors\\PushVehicle-default"}, {68, "cursors\\Collect-default"},
        {72, "cursors\\EnterTeleport-default"}, {73, "cursors\\FollowUnit-default"},
        {74, "cursors\\Default-CenterOnUnit"}, {81, "cursors\\Load-Default"}, {82, "cursors\\Unload-Default"},
        {83, "cursors\\Transport-Default"}, {84, "cursors\\UnpassableTerrain-Default"}, {85, "cursors\\Clock"},
    };
    // A kind without an entry gets the default picture, so a new cursor kind shows nothing of its
    // own until it is added to the table. The texts are literals and stay valid for the caller.
    for (const TEntry& e : kPictures)
        if (e.kind == kind) return e.picture;
    return "cursors\\default";
}

} // namespace korv
