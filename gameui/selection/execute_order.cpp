/*
 * Turns a command kind with its target and hex into a command line, picked by a letter and filled
 * with text fields, and posts it for the selection. ExecuteOrder switches on the kind; a case
 * whose condition fails posts nothing, and then no marker appears. What was posted is kept in a
 * small record, so a single switch at the end places the marker. PostIconCommand handles icons
 * that need no target, mostly through a table of icon names and letters.
 */
#include "gameui/selection/execute_order.h"

#include <string>

#include "gameui/selection/command_format.h"
#include "gameui/selection/map_mouse.h"
#include "gameui/selection/order_encoders.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/projection.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_hooks.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Marker kinds and what they point at.
enum class TMark { None, Hex, Target, Crate };

struct TPosted {
    bool posted = false;
    int32_t marker = 0;
    TMark at = TMark::None;
};

tjednotka* ObjectOnHex(int32_t x, int32_t y) {
    if (IsOutsideMap(x, y)) return nullptr;
    return HexAt(x, y)->unit;
}

const tjednotka* CrateOnHex(int32_t x, int32_t y) {
    const tjednotka* o = ObjectOnHex(x, y);
    return o != nullptr && o->kind == kKindCrate ? o : nullptr;
}

// The local side's first object the test accepts, by number.
template <typename Test> const tjednotka* FirstOwn(Test test) {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* o = ObjectTable[i];
        if (o != nullptr && o->side == LocalSide && o->dead_unit == 0 && test(o)) return o;
    }
    return nullptr;
}

// The side's teleport (a building of class 34) and the side's teleport
// receiver (a human of class 4 and nation 3).
// The teleport the icon or the click chose, else the side's first.
bool IsTeleport(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    return b != nullptr && GetBuildingClass(b->btype) == 34;
}
bool IsTeleportReceiver(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr && h->class_ == 4 && h->nation == 3;
}
// The chosen number may be of the wrong type, since teleports and receivers share one field, so
// side and type are tested again before it is used. A choice that fails gives way to the first own
// object that passes.
template <typename Test> const tjednotka* ChosenOrOwn(Test test) {
    const tjednotka* chosen = GetObjectByNumber(MapMouse().chosen_teleport);
    if (chosen != nullptr && chosen->side == LocalSide && test(chosen)) return chosen;
    return FirstOwn(test);
}
const tjednotka* OwnTeleport() { return ChosenOrOwn(IsTeleport); }
const tjednotka* OwnTeleportReceiver() { return ChosenOrOwn(IsTeleportReceiver); }

// The resource kind of a building's standing transport order (0 without one).
int32_t StandingTransportKind(const tjednotka* b) {
    return b->orders != nullptr && b->orders->code == '<' ? b->orders->p4 : 0;
}

} // namespace

// x and y are local copies that some cases overwrite, so that the marker lands on the hex the line
// names and not on the one clicked. The cases reach the marker step through r, which stays
// unposted when a condition fails.
bool ExecuteOrder(int32_t kind, int32_t target_number, int32_t x, int32_t y) {
    if (SelectionHooks().OrdersLocked()) return false;
    tjednotka* target = target_number > 0 ? GetObjectByNumber(target_number) : nullptr;
    const bool append = OrderAppend(), solo = OrderLeaderOnly();
    const int32_t t = target != nullptr ? target->number : 0;
    TPosted r;
    auto all = [&](uint8_t letter, const std::string& fields, int32_t marker, TMark at) {
        PostForSelection(letter, solo, append, fields);
        r = {true, marker, at};
    };
    auto unit = [&](uint8_t letter, int32_t marker, TMark at) {
        if (target != nullptr) all(letter, Field("unit:", t), marker, at);
    };
    const std::string to = Field2("to:", x, y);
    switch (kind) {
    case 1: case 30:
        // With a target this is no plain move: a crate on the hex gives 'c' aimed at the hex, and
        // any other target gives 130 aimed at the unit.
        if (target == nullptr) all('M', to, 1, TMark::Hex);
        else if (CrateOnHex(x, y) != nullptr) all('c', to, 3, TMark::Crate);
        else all(130, Field("unit:", t), 3, TMark::Target);
        break;
    case 2:
        if (target != nullptr) all('A', Field("unit:", t), 2, TMark::Target);
        else all(GetHexOccupancy(x, y) == 0 ? 'a' : 124, to, 2, TMark::Hex);
        break;
    case 3: if (IsLiving(target)) all('L', Field("unit:", t), 3, TMark::Target); break;
    case 4: if (IsMachine(target)) all('R', Field("unit:", t), 3, TMark::Target); break;
    case 5: {
        // The placement's own hex, kind and direction go into the line, not x and y.
        BuildPlacement.validity = 0;
        std::string fields = Field2("to:", BuildPlacement.x, BuildPlacement.y);
        // The last character of the first field text is dropped so that unitcr: follows the hex
        // directly.
        fields.pop_back();
        fields += Field2("unitcr:", BuildPlacement.kind, BuildPlacement.direction);
        PostForFirstChunk('B', solo, append, fields);
        r = {true, 2, TMark::Hex};
        x = BuildPlacement.x, y = BuildPlacement.y;
        break;
    }
    case 6: if (target != nullptr && target->kind == kKindBuilding) unit('r', 3, TMark::Target); break;
    case 7: case 8: {
        const tjednotka* on = ObjectOnHex(x, y);
        // A crate is passed on as no object, so only the hex remains as the aim.
        if (on != nullptr && on->kind == kKindCrate) on = nullptr;
        PostChargeCommand(kind == 8, on, x, y, append, solo);
        r = {true, 2, TMark::Hex};
        break;
    }
    case 9:
        // The line names the free controller found for the target, not the target itself.
        if (target != nullptr)
            if (const tjednotka* c = FindFreeController(target)) all('l', Field("unit:", c->number), 0, TMark::None);
        break;
    case 11: case 25:
        // Only one of the two fields carries the aim: a living target sends its number with hex
        // 0,0, anything else sends unit 0 with the clicked hex.
        if (IsLiving(target)) all('T', Field("unit:", t) + Field2("to:", 0, 0), 3, TMark::Hex);
        else all('T', Field("unit:", 0) + to, 1, TMark::Hex);
        break;
    case 12: case 13: case 14: case 15: {
        // Kinds 12, 13 and 14 become par 1, 2 and 3, and 15 becomes 5. A crate must be of type
        // par, so kind 13 takes only a type 2 crate, while kind 15 accepts a crate of any type.
        const int32_t par = kind == 15 ? 5 : kind - 11;
        if (target != nullptr && target->kind == kKindBuilding) {
            all('<', Field("unit:", t) + Field("par:", par), 3, TMark::Hex);
        } else if (const tjednotka* c = CrateOnHex(x, y); c != nullptr && (kind == 15 || c->crate_type == par)) {
            all('N', to, 3, TMark::Hex);
        }
        break;
    }
    case 16: all('%', to, 2, TMark::Hex); break;
    case 17: all('&', to, 2, TMark::Hex); break;
    case 18: unit('O', 3, TMark::Target); break;
    case 19: unit(132, 3, TMark::Target); break;
    case 20: unit('E', 3, TMark::Target); break;
    case 21: unit(134, 3, TMark::Target); break;
    case 22: all('c', to, 3, TMark::Hex); break;
    case 23: unit(135, 3, TMark::Target); break;
    case 24: unit(136, 1, TMark::Hex); break;
    case 26:
        if (const tjednotka* teleport = OwnTeleport()) all('e', to + Field("par:", teleport->number), 2, TMark::Hex);
        break;
    case 28: unit(137, 3, TMark::Target); break;
    case 29: if (target != nullptr && target->kind == kKindVehicle) unit('h', 2, TMark::Hex); break;
    case 34:
        if (target != nullptr && (target->kind == kKindHuman || VehicleHasDriver(target))) unit('t', 2, TMark::Hex);
        break;
    case 31:
        if (target != nullptr)
            all('<', Field("unit:", t) + Field("par:", target->kind == kKindBuilding ? StandingTransportKind(target) : 5),
                3, TMark::Hex);
        break;
    case 32:
        if (!IsOutsideMap(x, y) && HexAt(x, y)->env != nullptr) all('g', to, 2, TMark::Hex);
        break;
    case 33: {
        const tjednotka* lead = SelectionLeader();
        if (lead == nullptr) break;
        // A target on the hex blocks the order unless the hex is marked or the target is a
        // building of class 30. With a target the line names the target's own hex, which may
        // differ from x and y.
        const bool marked = HasMapMarkKind2At(x, y, lead->side);
        const tbuilding* b = AsBuilding(target);
        if (target == nullptr) {
            if (marked) all('G', to, 2, TMark::Hex);
        } else if ((b != nullptr && GetBuildingClass(b->btype) == 30) || marked) {
            all('G', Field2("to:", target->x, target->y), 2, TMark::Hex);
        }
        break;
    }
    case 35: unit(138, 3, TMark::Target); break;
    case 37: if (target != nullptr && target->kind == kKindBuilding) unit('Y', 2, TMark::Hex); break;
    case 38: if (target != nullptr && target->kind == kKindBuilding) unit('Q', 2, TMark::Hex); break;
    case 41:
        BuildPlacement.validity = 0;
        all('X', Field2("to:", BuildPlacement.x, BuildPlacement.y) + Field("par:", BuildPlacement.direction), 2,
            TMark::Hex);
        x = BuildPlacement.x, y = BuildPlacement.y;
        break;
    case 40:
        if (const tjednotka* receiver = OwnTeleportReceiver()) all('q', to + Field("par:", receiver->number), 2, TMark::Hex);
        break;
    case 42: unit(139, 3, TMark::Target); break;
    case 43: case 44: case 51: {
        const tjednotka* lead = SelectionLeader();
        // The hex field is formatted again after this call because `to` was built from the hex
        // before snapping; the marker uses the snapped x and y as well.
        if (lead == nullptr || !SnapHexToEnemyArea(x, y, 1, lead->side)) break;
        const std::string snapped = Field2("to:", x, y);
        if (kind == 51) all(140, snapped + Field("par:", 3), 2, TMark::Hex);
        else all('V', snapped + Field("par:", kind == 43 ? 3 : 4), 2, TMark::Hex);
        break;
    }
    case 45: all(124, to, 2, TMark::Hex); break;
    case 46: {
        if (target == nullptr || target->kind != kKindVehicle) break;
        const tjednotka* lead = SelectionLeader();
        // Two letters cover this kind. When the projected leader's free controller is the human
        // leader itself, 143 names only the vehicle; otherwise '5' names the vehicle and the free
        // controller found for the leader, and without one nothing is posted.
        const tjednotka* controller = FindFreeController(ProjectedLeader());
        if (lead != nullptr && lead->kind == kKindHuman && controller == lead) unit(143, 0, TMark::None);
        else if (const tjednotka* c = FindFreeController(lead))
            all('5', Field("unit:", t) + Field("par:", c->number), 0, TMark::None);
        break;
    }
    case 47: if (target != nullptr && target->kind == kKindVehicle) unit('6', 0, TMark::None); break;
    case 48: {
        // The artefact of the slot chosen with its icon: one on a unit, one on a place, or one without either.
        const int32_t side = LocalSide < kSides ? LocalSide : 0, n = CurrentArtifactSlot;
        if (n < 1 || n > kArtifactSlots) break;
        // The mode decides what the line carries: modes 4 and 8 to 15 send the target's number as
        // the first value of to:, mode 3 sends the hex, and the rest, or a unit mode without a
        // target, send two zeros. Slot 2 with mode 9 used on unit 17 gives to: 17 and 0, and par:
        // 2.
        const int32_t k = ArtifactUse[side][n].mode;
        const bool on_unit = target != nullptr && (k == 4 || (k >= 8 && k <= 15));
        const std::string where = on_unit ? Field2("to:", t, 0) : k == 3 ? to : Field2("to:", 0, 0);
        all('7', where + Field("par:", n), 3, TMark::Hex);
        break;
    }
    case 49: if (target != nullptr && target->kind == kKindBuilding) unit(']', 1, TMark::Hex); break;
    default: break;
    }
    if (!r.posted) return false;
    TSelectionHooks& hooks = SelectionHooks();
    // The marker flies from the mouse's map pixel.
    const int32_t sx = OrderInput().mouse_x, sy = OrderInput().mouse_y;
    switch (r.at) {
    case TMark::Hex: hooks.AddOrderMarker(sx, sy, r.marker, nullptr, x, y); break;
    case TMark::Target: hooks.AddOrderMarker(sx, sy, r.marker, target, 0, 0); break;
    case TMark::Crate: hooks.AddOrderMarker(sx, sy, r.marker, CrateOnHex(x, y), x, y); break;
    case TMark::None: break;
    }
    return true;
}

namespace {

// One icon that acts at once. With needs_leader set, the icon still counts as handled when nothing
// leads the selection, but no line goes out.
struct TIconLine {
    std::string_view icon;
    uint8_t letter;
    bool needs_leader;
};

// Different icons may share a letter, such as Stop and FortStop with 'S'. Values above 127, such
// as 144, fit because the letter is unsigned.
constexpr TIconLine kIconLines[] = {
    {"ExitVehicle", 'U', false}, {"SelfDestruction", 'K', false}, {"CargoUnload", 'J', false},
    {"CargoUnload2", 'J', false}, {"PutDown", 'J', true},         {"Stop", 'S', true},
    {"FortStop", 'S', true},     {"Free", 'F', true},             {"Hold", 'H', true},
    {"Walk", 'W', true},         {"Crawl", 'C', true},            {"FireExp", '*', true},
    {"EverybodyExit", 144, true}, {"ExitBuilding", 'u', true},    {"SabreOn", 'z', true},
    {"CarabineOn", 'Z', true},   {"RebuildToBunker", '2', true},  {"RebuildToTurret", '3', true},
    {"TransportStop", 'y', true}, {"ActionCancel", 'x', true},    {"CancelPlaceWeapon", 'x', true},
    {"MakeInvisible", 'I', true}, {"Patrol", '~', true},          {"Patrol2", '~', true},
    {"Maintenance", 141, true},
};

} // namespace

// True means the icon was recognised, not that a line was posted. HandleGameKeyDown relies on this
// to stop looking for another meaning of the key.
bool PostIconCommand(std::string_view icon, uint8_t flags) {
    OrderFlags = flags;
    const bool append = (flags & kFlagShift) != 0, solo = (flags & kFlagCtrl) != 0;
    const tjednotka* lead = SelectionLeader();
    for (const TIconLine& l : kIconLines) {
        if (l.icon != icon) continue;
        if (l.needs_leader && lead == nullptr) return true;
        PostSelectionCommand(l.letter, solo, append);
        return true;
    }
    if (icon == "UnLink") {
        PostSelectionCommand('n', solo, append);
        // The selection lets go of its leader only after the line has been posted, and an order
        // still waiting for its target ends with it.
        Selection().leader = nullptr;
        SelectionHooks().EndPendingOrder();
        return true;
    }
    if (icon == "StandGround") {
        if (lead == nullptr) return true;
        // One icon serves both ways: with the side option on and attack_flag at 0 it posts 'F',
        // otherwise 'H'.
        const bool free = GetSideGameOption(LocalSide, GO_PermanentStandGround) && lead->attack_flag == 0;
        PostSelectionCommand(free ? 'F' : 'H', solo, append);
        return true;
    }
    if (icon == "ActionPause" || icon == "ActionResume") {
        if (lead != nullptr) PostSelectionCommand('_', false, false);
        return true;
    }
    if (icon == "Bury") {
        // The body goes when the line runs; the interface only lets go of it.
        if (tjednotka* body = SingleSelection(); body != nullptr && body->dead_unit != 0) {
            PostBuryCommand(body->number);
            Selection().single = nullptr;
        }
        return true;
    }
    if (icon == "AttackPrior" || icon == "AttackNo") {
        if (lead == nullptr && SingleSelection() != nullptr)
            PostOneUnitParCommand(icon == "AttackPrior" ? '8' : '9', SingleSelection()->number, LocalSide, append);
        return true;
    }
    return false;
}

} // namespace korv
