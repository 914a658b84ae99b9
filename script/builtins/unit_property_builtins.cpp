// Unit property built-ins.
#include "script/builtins/unit_property_builtins.h"

#include <algorithm>
#include <cmath>

#include "behaviour/orders.h"
#include "behaviour/orders/finish_activity.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_ops.h"
#include "script/areas.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/presentation_hooks.h"
#include "script/builtins/unit_args.h"
#include "script/builtins/unit_filter.h"
#include "world/economy/bases.h"
#include "world/economy/experience.h"
#include "world/economy/extensions.h"
#include "world/economy/params.h"
#include "world/economy/script_events.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Gives scripts access to the properties of units: setters, getters for one unit, getters over a
// list, and hex geometry. RegisterUnitPropertyBuiltins binds script names to functions that read
// their arguments from TBuiltinArgs and write the result into r. Simple getters are plain
// functions wrapped by the Getter template, and list built-ins walk their units in list order.
// Setters whose value feeds other state recalculate it, and a change of side takes a standing unit
// off the map, alters it and puts it back, with the bases redone once at the end.
constexpr int32_t kFar = 99999;
// Raised by BringOutOfRed once a vehicle has left the red.
constexpr int32_t kEventUnitGoesFromRed = 59;
// Life must be above this to count as out of the red; exactly 250 is still in it.
constexpr int32_t kRedLine = 250;

tjednotka* Obj(int32_t n) { return ArgObject(n); }

// The object that stands for o on the map: a human's container, else o.
const tjednotka* Standing(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr && h->inside != nullptr ? h->inside : o;
}
// Accepts null, so callers can pass on the result of Obj unchecked.
bool Placed(const tjednotka* o) { return o != nullptr && o->placed != 0; }
// Stands on the map by itself: placed and not a human inside a container.
bool StandsAlone(const tjednotka* o) { return Placed(o) && Standing(o) == o; }

// An empty sum gives 0 instead of a division by zero. The fraction is cut off: 751 over 2 units
// gives 375.
int32_t Average(int64_t sum, int32_t count) { return count > 0 ? static_cast<int32_t>(sum / count) : 0; }
// percent x whole / 100 to the nearest whole number, halves to even.
int32_t PercentOf(int32_t percent, int32_t whole) {
    // Computed in double, so the product cannot overflow an int32. 5 percent of 50 is 2.5 and
    // gives 2, 15 percent is 7.5 and gives 8.
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(percent) * whole / 100.0));
}

// Scripts count skills and attributes from 1; users of these checks subtract 1 to index the
// arrays.
bool SkillIndex(int32_t s) { return s >= 1 && s <= 4; }
bool AttrIndex(int32_t a) { return a >= 1 && a <= 2; }
bool Side(int32_t s) { return s >= 0 && s < kSides; }

// --- Setters ---

void set_remembered_x(tvar& r, TBuiltinArgs& a) {
    tjednotka* o = Obj(a.Int(1));
    if (o != nullptr) o->script_x = a.Int(2);
    // True means only that the object exists; it need not be placed.
    set_var_bool(r, o != nullptr);
}

void set_remembered_y(tvar& r, TBuiltinArgs& a) {
    tjednotka* o = Obj(a.Int(1));
    if (o != nullptr) o->script_y = a.Int(2);
    set_var_bool(r, o != nullptr);
}

void set_dir(tvar& r, TBuiltinArgs& a) {
    tjednotka* o = Obj(a.Int(1));
    // A unit on the map cannot be turned this way; the call returns false and changes nothing.
    if (o == nullptr || o->placed != 0) return set_var_bool(r, false);
    // Adding 60, a multiple of 6, keeps small negatives positive: -1 becomes 59, then 5. Below -60
    // the remainder is negative and the next line adds 6, so -61 also gives 5. The 64-bit sum
    // cannot overflow.
    const int64_t d = (static_cast<int64_t>(a.Int(2)) + 60) % 6;
    o->dir = static_cast<uint8_t>(d < 0 ? d + 6 : d);
    set_var_bool(r, true);
}

// A vehicle disabled in the red that has its life back comes out of it. A
// vehicle's `dying` counts its ticks in the red (the wounds step raises it
// from 1; below 0 the vehicle is being destroyed).
void BringOutOfRed(tvehicle* v) {
    // Null is allowed because set_lives passes whatever its cast gives. A vehicle being destroyed,
    // with dying below 0, is left alone however much life it has been given.
    if (v == nullptr || v->dying <= 0 || v->life <= kRedLine) return;
    const bool standing = v->placed != 0;
    // Removed in its old state and placed in its new one, with the parameters recalculated in
    // between. An unplaced vehicle gets the same change without touching the map.
    if (standing) RemoveUnitFromMap(v, true);
    v->dying = 0;
    RecalcObjectParamsDeep(v);
    if (standing) PlaceUnitOnMap(v, true);
    ClearOrders(v);
    // Raised last, when the vehicle is back on the map with its new parameters and no orders.
    raise_event1(kEventUnitGoesFromRed, v->number);
}

void set_lives(tvar&, TBuiltinArgs& a) {
    // Limited once for the whole list: 1500 gives each unit 1000, and a negative value gives 0.
    const int32_t life = std::clamp(a.Int(2), 0, 1000);
    ForEachListed(a.List(1), [&](tjednotka* o) {
        if (o == nullptr) return;
        o->life = life;
        NoteObjectChange(o);
        // A building keeps a second life value for dismantling, which has to follow the new one.
        if (tbuilding* b = AsBuilding(o)) b->dismantle_life = life;
        // Must come after life is written, since that is what it compares with the red line.
        BringOutOfRed(AsVehicle(o));
    });
}

// Reads the side from the object, so it must run after the side is changed. A human's old portrait
// image is dropped before a new one is built.
void Recolour(tjednotka* o) {
    ObjMapHooks().RecolourToSide(o, o->side);
    if (tclovek* h = AsHuman(o)) {
        ObjMapHooks().DropPortraitImage(h->number);
        ObjMapHooks().BuildPortrait(h);
    }
}

// The base bookkeeping after buildings changed side or base.
void RedoBases() {
    // Both callers run this once, after their loop, so the bases are worked out from the finished
    // set of buildings.
    AssignBuildingBases();
    RelinkExtensions(0);
    RecalcBase(0);
}

// A standing building that changed side leaves its base; a base's depot
// takes the base and its store along and the base's other buildings leave.
void LeaveBaseOnSideChange(tbuilding* b, int32_t side) {
    tbase* base = GetBase(b->base);
    // A building without a base has nothing to leave.
    if (base == nullptr) return;
    if (base->depot != b) {
        b->base = 0;
        return;
    }
    // The store carries its own copy of the side, which must stay equal to that of the base.
    base->side = static_cast<uint8_t>(side);
    if (base->store != nullptr) base->store->side = static_cast<uint8_t>(side);
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        tbuilding* other = AsBuilding(ObjectTable[n - 1]);
        // The depot's own base number is unchanged, so it still identifies the buildings to
        // release.
        if (other != nullptr && other != b && other->placed != 0 && other->base == b->base) other->base = 0;
    }
}

void set_side(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(2);
    if (!Side(side)) return set_var_bool(r, false);
    // True stands for a valid side only, even if the list is empty or names no objects.
    set_var_bool(r, true);
    ScriptPresentation().UnitListChanged();
    TUnitInterfaceHooks& ui = UnitInterfaceHooks();
    bool leader_lost = false, buildings = false;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        if (o == nullptr) return;
        // Remembered before the change, because the removal, the placing and the base step must
        // all go by the same answer.
        const bool standing = StandsAlone(o);
        // Removal runs while the unit still has its old side and placing after it has the new one;
        // moving the side change out from between them would give one of them the wrong side.
        if (standing) RemoveUnitWithTarget(o, true);
        o->side = static_cast<uint8_t>(side);
        RecalcObjectParams(o);
        Recolour(o);
        if (o->selected != 0) {
            if (ui.SelectionLeader() == o) {
                // The leader is cleared before the unit is deselected, and a new one is chosen
                // only after the loop. Choosing here could pick a unit that is itself further down
                // the list and about to be deselected.
                ui.SetSelectionLeader(nullptr);
                leader_lost = true;
            }
            ui.SetUnitSelected(o, false);
        }
        if (standing) PlaceUnitWithTarget(o, true);
        // Only standing buildings take part in the bases; an unplaced one changes side and keeps
        // its base number.
        if (tbuilding* b = AsBuilding(o); b != nullptr && standing) {
            LeaveBaseOnSideChange(b, side);
            buildings = true;
        }
        SetUnitTickStamp(o);
    });
    if (leader_lost) ui.ChooseSelectionLeader();
    if (buildings) RedoBases();
}

void set_side_base(tvar& r, TBuiltinArgs& a) {
    const int32_t k = a.Int(1), side = a.Int(2);
    if (!Side(side)) return set_var_bool(r, false);
    set_var_bool(r, true);
    tbase* base = GetBase(k);
    // A missing base still returns true, since the result was set from the side alone.
    if (base == nullptr) return;
    ScriptPresentation().UnitListChanged();
    base->side = static_cast<uint8_t>(side);
    if (base->store != nullptr) base->store->side = static_cast<uint8_t>(side);
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        tbuilding* b = AsBuilding(ObjectTable[n - 1]);
        // Unlike set_side, the buildings stay in their base, because base, store and all its
        // placed buildings change side together.
        if (b == nullptr || b->placed == 0 || b->base != k) continue;
        RemoveUnitWithTarget(b, true);
        b->side = static_cast<uint8_t>(side);
        RecalcObjectParamsDeep(b);
        Recolour(b);
        PlaceUnitWithTarget(b, true);
    }
    RedoBases();
}

void set_skill(tvar&, TBuiltinArgs& a) {
    const int32_t skill = a.Int(2), level = a.Int(3);
    // An unknown skill number leaves the whole list untouched.
    if (!SkillIndex(skill)) return;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        tclovek* h = AsHuman(o);
        if (h == nullptr) return;
        h->skill[skill - 1] = static_cast<uint8_t>(level);
        SyncSkillLevel(h, skill);
        RecalcHumanParams(h);
    });
}

// A level moved by a bonus stays within 0..10.
uint8_t BonusLevel(uint8_t level, int32_t bonus) {
    // Added in 64 bits so that an extreme bonus cannot overflow: level 8 with bonus 5 gives 10,
    // level 2 with bonus -5 gives 0.
    return static_cast<uint8_t>(std::clamp<int64_t>(static_cast<int64_t>(level) + bonus, 0, 10));
}

void give_skill_bonus(tvar&, TBuiltinArgs& a) {
    const int32_t skill = a.Int(2), bonus = a.Int(3);
    if (!SkillIndex(skill)) return;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        tclovek* h = AsHuman(o);
        if (h == nullptr) return;
        h->skill[skill - 1] = BonusLevel(h->skill[skill - 1], bonus);
        // The base level moves by the same bonus but is limited separately: skill 9 and base 4
        // with bonus 3 become 10 and 7.
        h->base_skill[skill - 1] = BonusLevel(h->base_skill[skill - 1], bonus);
        RecalcHumanParams(h);
        // The panel is refreshed only if the changed human is the selection leader.
        if (UnitInterfaceHooks().SelectionLeader() == h) ScriptPresentation().RefreshInfoPanel();
    });
}

void set_attr(tvar&, TBuiltinArgs& a) {
    const int32_t attr = a.Int(2), value = a.Int(3);
    if (!AttrIndex(attr)) return;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        if (tclovek* h = AsHuman(o)) h->attr[attr - 1] = static_cast<int16_t>(value);
    });
}

// Accepts null, so the result of a cast can be passed straight in. Vehicles with any other engine
// are passed over by both fuel built-ins.
bool BurnsFuel(const tvehicle* v) { return v != nullptr && (v->engine == 1 || v->engine == 2); }

void set_fuel(tvar& r, TBuiltinArgs& a) {
    // Starts false and turns true at the first vehicle that takes fuel, so one is enough.
    // set_b_level, set_mark and set_class instead demand that every element fits.
    set_var_bool(r, false);
    const int32_t percent = std::clamp(a.Int(2), 0, 100);
    ForEachListed(a.List(1), [&](tjednotka* o) {
        tvehicle* v = AsVehicle(o);
        if (!BurnsFuel(v)) return;
        v->fuel = PercentOf(percent, v->fuel_max);
        // Follows the rounded amount, not the percentage: 1 percent of a tank of 40 rounds to 0
        // and marks the vehicle as out of fuel. Set before the recalculation below.
        v->out_of_fuel = v->fuel == 0 ? 1 : 0;
        RecalcVehicleParams(v);
        set_var_bool(r, true);
    });
}

void set_b_level(tvar& r, TBuiltinArgs& a) {
    const int32_t level = std::clamp(a.Int(2), 0, 10);
    // A wrong element makes the result false but does not stop the loop, so the buildings after it
    // still get their level. An empty list returns true.
    bool all = true;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        tbuilding* b = AsBuilding(o);
        if (b == nullptr) {
            all = false;
            return;
        }
        b->level = static_cast<uint8_t>(level);
        RecalcBuildingParams(b);
    });
    set_var_bool(r, all);
}

void set_mark(tvar& r, TBuiltinArgs& a) {
    const auto mark = static_cast<uint8_t>(a.Int(2));
    bool all = true;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        if (o == nullptr) all = false;
        else o->script_mark = mark;
    });
    set_var_bool(r, all);
}

void set_last_mission(tvar&, TBuiltinArgs& a) {
    const auto value = static_cast<uint8_t>(a.Int(2));
    ForEachListed(a.List(1), [&](tjednotka* o) {
        if (tclovek* h = AsHuman(o)) h->last_mission = value;
    });
}

void give_mission_experience(tvar&, TBuiltinArgs& a) {
    const int32_t index = a.Int(2);
    ForEachListed(a.List(1), [&](tjednotka* o) { GiveMissionExperience(AsHuman(o), index); });
}

// The demand for a duration above 1 also keeps the division in get_working_progress from dividing
// by zero.
bool Working(const tjednotka* o) { return o != nullptr && o->activity != 0 && o->act_duration > 1; }

void set_working_progress(tvar& r, TBuiltinArgs& a) {
    set_var_bool(r, false);
    const int32_t percent = a.Int(2);
    ForEachListed(a.List(1), [&](tjednotka* o) {
        if (!Working(o)) return;
        // Progress stays within 1..act_duration: with a duration of 200, 0 percent gives 1 and 150
        // percent gives 200. Working guarantees that the upper limit is not below the lower one.
        o->act_progress = std::clamp(PercentOf(percent, o->act_duration), 1, o->act_duration);
        set_var_bool(r, true);
    });
}

void set_class(tvar& r, TBuiltinArgs& a) {
    const int32_t cls = a.Int(2);
    // The class is checked once, before any human is changed.
    if (cls < 1 || cls > 21) return set_var_bool(r, false);
    bool all = true;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        tclovek* h = AsHuman(o);
        if (h == nullptr) all = false;
        else SetHumanClass(h, cls);
    });
    set_var_bool(r, all);
}

// --- Getters of one unit ---

// A getter of one unit: the value for an object, the default for none.
template <int32_t (*Get)(const tjednotka*), int32_t Default> void Getter(tvar& r, TBuiltinArgs& a) {
    // Get is only called with an object, so the wrapped functions need no null test of their own.
    // Default covers a number that names nothing.
    const tjednotka* o = Obj(a.Int(1));
    set_var_int(r, o != nullptr ? Get(o) : Default);
}

int32_t Kind(const tjednotka* o) { return o->kind; }
int32_t Nation(const tjednotka* o) { return o->nation; }
// A human in a container reports the container's hex; an unplaced unit gives -1, the same as a
// missing one.
int32_t PosX(const tjednotka* o) { return Placed(o) ? Standing(o)->x : -1; }
int32_t PosY(const tjednotka* o) { return Placed(o) ? Standing(o)->y : -1; }
int32_t RememberedX(const tjednotka* o) { return o->script_x; }
int32_t RememberedY(const tjednotka* o) { return o->script_y; }
int32_t Dir(const tjednotka* o) { return o->dir; }
int32_t SideOf(const tjednotka* o) { return o->side; }
int32_t Class(const tjednotka* o) { const tclovek* h = AsHuman(o); return h != nullptr ? h->class_ : 0; }
int32_t Sex(const tjednotka* o) { const tclovek* h = AsHuman(o); return h != nullptr ? h->sex : 0; }
int32_t Engine(const tjednotka* o) { const tvehicle* v = AsVehicle(o); return v != nullptr ? v->engine : 0; }
int32_t Control(const tjednotka* o) { const tvehicle* v = AsVehicle(o); return v != nullptr ? v->control : 0; }
int32_t Weapon(const tjednotka* o) { const tvehicle* v = AsVehicle(o); return v != nullptr ? v->weapon : 0; }
int32_t Chassis(const tjednotka* o) { const tvehicle* v = AsVehicle(o); return v != nullptr ? v->chassis : 0; }
// Gives the class from KindClass, not the btype number stored in the building.
int32_t BType(const tjednotka* o) { const tbuilding* b = AsBuilding(o); return b != nullptr ? KindClass(b) : -1; }
int32_t BLevel(const tjednotka* o) { const tbuilding* b = AsBuilding(o); return b != nullptr ? b->level : -1; }
int32_t BWeapon(const tjednotka* o) { const tbuilding* b = AsBuilding(o); return b != nullptr ? b->turret_weapon : 0; }
// An unplaced building reports 0 even if it still holds a base number.
int32_t BaseOf(const tjednotka* o) { const tbuilding* b = AsBuilding(o); return b != nullptr && b->placed != 0 ? b->base : 0; }
int32_t FreeMode(const tjednotka* o) { return Placed(o) && o->free_mode != 0; }
int32_t Live(const tjednotka* o) { return Placed(o) && o->life > 0; }
// Goes by life alone, so an unplaced unit with life left is neither dead here nor live for Live.
int32_t Dead(const tjednotka* o) { return o->life <= 0; }
int32_t Ok(const tjednotka* o) { return Placed(o) && (o->life > kRedLine || IgnoresWounds(o)); }
int32_t Dying(const tjednotka* o) { return Placed(o) && (o->life <= kRedLine || IgnoresWounds(o)); }
int32_t Constructed(const tjednotka* o) { return Placed(o) && o->activity == 18; }
int32_t PlacedQ(const tjednotka* o) { return Placed(o); }
int32_t InUnit(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr && h->inside != nullptr ? h->inside->number : 0;
}
int32_t DrivenBy(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    // A driver is reported only for control 1 or 4; under any other control the answer is 0 even
    // with a driver set.
    return v != nullptr && (v->control == 1 || v->control == 4) && v->driver != nullptr ? v->driver->number : 0;
}
int32_t ControlledBy(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    // Needs control 2 as well as a controller, which is stricter than the f_linked filter test.
    return v != nullptr && v->control == 2 && v->controller != nullptr ? v->controller->number : 0;
}
int32_t HasTaskQ(const tjednotka* o) { return o->orders != nullptr && o->plan_flag != 0; }
int32_t Busy(const tjednotka* o) {
    static constexpr int32_t kBusy[] = {18, 22, 23, 26, 27, 28, 48, 52};
    // Not the opposite of Idle: a unit without orders whose activity is 30 is neither busy nor
    // idle.
    return o->orders != nullptr || std::find(std::begin(kBusy), std::end(kBusy), o->activity) != std::end(kBusy);
}
int32_t Idle(const tjednotka* o) { return o->orders == nullptr && o->activity == 0; }
int32_t TamedBy(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr && h->tamer != nullptr ? h->tamer->number : 0;
}
int32_t WantsAttack(const tjednotka* o) {
    // Looks at the first order only; an attack queued behind another order does not count.
    if (!Placed(o) || o->orders == nullptr || o->orders->code != 'A') return 0;
    // The order holds a number, not a pointer, so it is looked up again, and a target that is gone
    // gives 0.
    const tjednotka* t = Obj(o->orders->p3);
    return t != nullptr ? t->number : 0;
}
// Reports the target held in attack_target, which may be set without an attack order in front of
// the queue.
int32_t AttacksQ(const tjednotka* o) { return Placed(o) && o->attack_target != nullptr ? o->attack_target->number : 0; }

void is_dead(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = Obj(a.Int(1));
    // A number that names nothing counts as dead, so scripts can ask about a unit that no longer
    // exists.
    set_var_bool(r, o == nullptr || Dead(o));
}

void get_ident(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = Obj(a.Int(1));
    set_var_text(r, o != nullptr ? o->ident : std::string());
}

void get_mark(tvar& r, TBuiltinArgs& a) {
    // For a missing object r is not written and keeps what it held before the call.
    if (const tjednotka* o = Obj(a.Int(1))) set_var_int(r, o->script_mark);
}

void get_lab_kind(tvar& r, TBuiltinArgs& a) {
    const tbuilding* b = AsBuilding(Obj(a.Int(1)));
    const int32_t which = a.Int(2);
    if (which != 1 && which != 2) return;
    const int32_t cls = b != nullptr ? KindClass(b) : -1;
    // A missing building has class -1 and leaves here as well, so b is not null below.
    if (cls < 6 || cls > 8) return set_var_int(r, 0);
    set_var_int(r, GetBuildingClass(which == 1 ? b->addon1 : b->addon2));
}

void get_ext_positions(tvar& r, TBuiltinArgs& a) {
    set_var_empty_list(r);
    const tbuilding* b = AsBuilding(Obj(a.Int(1)));
    if (b == nullptr || KindClass(b) != 3) return;
    for (int32_t k = 1; k <= 5; ++k) {
        // Set afresh for each k, because GetAttachOffset changes the coordinates and the facing it
        // is given.
        int32_t x = b->x, y = b->y, facing = b->dir;
        GetAttachOffset(x, y, facing, k);
        tlocalvar pair;
        set_var_empty_list(pair);
        list_append_int(pair, x);
        list_append_int(pair, y);
        list_append_var(r, pair);
    }
}

void is_at(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = Obj(a.Int(1));
    // Compares the unit's own coordinates, while GetX and GetY answer with those of a human's
    // container.
    set_var_bool(r, Placed(o) && o->x == a.Int(2) && o->y == a.Int(3));
}

void is_in_area(tvar& r, TBuiltinArgs& a) { set_var_bool(r, IsUnitInArea(a.Int(1), a.Int(2))); }

void in_area(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    // The map test is needed because an area's mask may reach beyond the map.
    set_var_bool(r, !IsOutsideMap(x, y) && AreaHoldsHex(a.Int(3), x, y));
}

void units_inside(tvar& r, TBuiltinArgs& a) {
    set_var_empty_list(r);
    const tjednotka* o = Obj(a.Int(1));
    if (const tvehicle* v = AsVehicle(o)) {
        if (v->driver != nullptr) list_append_int(r, v->driver->number);
    } else if (const tbuilding* b = AsBuilding(o)) {
        // The mason is held apart from the occupants and comes first in the list.
        if (b->mason != nullptr) list_append_int(r, b->mason->number);
        for (int32_t i = 0; i < b->occupant_count && i < 16; ++i)
            if (b->occupants[i] != nullptr) list_append_int(r, b->occupants[i]->number);
    }
}

// --- Getters over a list ---

void get_lives(tvar& r, TBuiltinArgs& a) {
    const tvar& list = a.List(1);
    int64_t sum = 0;
    ForEachListed(list, [&](tjednotka* o) { sum += o != nullptr ? o->life : 0; });
    // Divides by the length of the list, so a missing unit counts as one with no life: a unit with
    // 600 and a missing one give 300. The averages below leave out elements that do not fit.
    set_var_int(r, Average(sum, list.small));
}

void get_skill(tvar& r, TBuiltinArgs& a) {
    const int32_t skill = a.Int(2);
    int64_t sum = 0;
    int32_t count = 0;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        const tclovek* h = AsHuman(o);
        // Non-humans are left out of the count too: levels 4 and 7 with a vehicle between them
        // give 11 / 2 = 5. An unknown skill number leaves everyone out and the result is 0.
        if (h == nullptr || !SkillIndex(skill)) return;
        sum += h->skill[skill - 1];
        ++count;
    });
    set_var_int(r, Average(sum, count));
}

void get_attr(tvar& r, TBuiltinArgs& a) {
    const int32_t attr = a.Int(2);
    int64_t sum = 0;
    int32_t count = 0;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        const tclovek* h = AsHuman(o);
        // Checked inside the loop, so an unknown attribute number counts nobody and Average
        // returns 0.
        if (h == nullptr || !AttrIndex(attr)) return;
        sum += h->attr[attr - 1];
        ++count;
    });
    set_var_int(r, Average(sum, count));
}

// A vehicle without a tank has no fuel share and stays out of the average.
void get_fuel(tvar& r, TBuiltinArgs& a) {
    int64_t sum = 0;
    int32_t count = 0;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        const tvehicle* v = AsVehicle(o);
        if (!BurnsFuel(v) || v->fuel_max <= 0) return;
        // Each vehicle adds its own percentage, so large and small tanks weigh the same. 33 of 90
        // is cut to 36, and together with a full tank the average is 68.
        sum += static_cast<int64_t>(v->fuel) * 100 / v->fuel_max;
        ++count;
    });
    set_var_int(r, Average(sum, count));
}

void get_working_progress(tvar& r, TBuiltinArgs& a) {
    int64_t sum = 0;
    int32_t count = 0;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        if (!Working(o)) return;
        // Widened before multiplying so that a long activity cannot overflow; progress 150 of 300
        // gives 50.
        sum += static_cast<int64_t>(o->act_progress) * 100 / o->act_duration;
        ++count;
    });
    set_var_int(r, Average(sum, count));
}

void crawls(tvar& r, TBuiltinArgs& a) {
    int32_t count = 0;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        const tclovek* h = AsHuman(o);
        if (h != nullptr && h->crawl != 0) ++count;
    });
    // The number of crawling humans, not a yes or no.
    set_var_int(r, count);
}

void is_selected(tvar& r, TBuiltinArgs& a) {
    const tvar& list = a.List(1);
    const tvar* items = list_items(list);
    bool any = false;
    // Written out instead of using ForEachListed, which cannot stop early; this loop ends at the
    // first selected unit.
    for (int32_t i = 0; i < list.small && !any; ++i) {
        const int32_t n = var_to_int(items[i]);
        const tjednotka* o = n > 0 ? Obj(n) : nullptr;
        any = Placed(o) && o->selected != 0;
    }
    set_var_bool(r, any);
}

// --- Geometry ---

// The (x, y) step of directions 0..5; other directions do not move.
void DirStep(int32_t dir, int32_t& dx, int32_t& dy) {
    // Directions three apart are opposite: 1 steps (1, 0) and 4 steps (-1, 0), so a shift one way
    // and the same shift the other way cancel out.
    static constexpr int32_t kDx[6] = {0, 1, 1, 0, -1, -1}, kDy[6] = {-1, 0, 1, 1, 0, -1};
    dx = dir >= 0 && dir < 6 ? kDx[dir] : 0;
    dy = dir >= 0 && dir < 6 ? kDy[dir] : 0;
}

void shift_x(tvar& r, TBuiltinArgs& a) {
    int32_t dx = 0, dy = 0;
    DirStep(a.Int(2), dx, dy);
    // From x = 10, direction 5 and distance 3 give 7, while direction 0 leaves x at 10. The
    // product is formed in 64 bits so that a large distance cannot overflow it.
    set_var_int(r, static_cast<int32_t>(a.Int(1) + static_cast<int64_t>(a.Int(3)) * dx));
}

void shift_y(tvar& r, TBuiltinArgs& a) {
    int32_t dx = 0, dy = 0;
    DirStep(a.Int(2), dx, dy);
    // The same direction must be given to both shifts: direction 1 moves x alone, so this returns
    // its first argument unchanged.
    set_var_int(r, static_cast<int32_t>(a.Int(1) + static_cast<int64_t>(a.Int(3)) * dy));
}

void get_dist_units(tvar& r, TBuiltinArgs& a) {
    const tjednotka *p = Obj(a.Int(1)), *q = Obj(a.Int(2));
    // Uses the units' own coordinates and not their containers', unlike the f_dist filter test.
    set_var_int(r, Placed(p) && Placed(q) ? HexDistance(p->x, p->y, q->x, q->y) : kFar);
}

void get_dist_unit_xy(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = Obj(a.Int(1));
    set_var_int(r, Placed(o) ? HexDistance(o->x, o->y, a.Int(2), a.Int(3)) : kFar);
}

void get_dist_xy(tvar& r, TBuiltinArgs& a) { set_var_int(r, HexDistance(a.Int(1), a.Int(2), a.Int(3), a.Int(4))); }

void get_dist_unit_area(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = Obj(a.Int(1));
    // kFar stands for an unknown area or a unit that is not placed.
    if (GetArea(a.Int(2)) == nullptr || !Placed(o)) return set_var_int(r, kFar);
    const tjednotka* s = Standing(o);
    // What remains if the area exists but has no hex on the map, so scripts can tell this from the
    // 99999 of kFar.
    int32_t best = 9999;
    // Measures every hex of the area on each call, so the cost grows with the size of its mask.
    ForEachAreaHex(a.Int(2), [&](int32_t x, int32_t y) { best = std::min(best, HexDistance(s->x, s->y, x, y)); });
    set_var_int(r, best);
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

// The strings are the names looked up in the built-in table, so they must match it exactly; the
// C++ names are free to change.
void RegisterUnitPropertyBuiltins() {
    Bind("SetRememberedX", set_remembered_x);
    Bind("SetRememberedY", set_remembered_y);
    Bind("SetDir", set_dir);
    Bind("SetLives", set_lives);
    Bind("SetSide", set_side);
    Bind("SetSideBase", set_side_base);
    Bind("SetSkill", set_skill);
    Bind("GiveSkillBonus", give_skill_bonus);
    Bind("SetAttr", set_attr);
    Bind("SetFuel", set_fuel);
    Bind("SetBLevel", set_b_level);
    Bind("SetMark", set_mark);
    Bind("SetLastMission", set_last_mission);
    Bind("GiveMissionExperience", give_mission_experience);
    Bind("SetWorkingProgress", set_working_progress);
    Bind("SetClass", set_class);
    Bind("GetType", Getter<Kind, 0>);
    Bind("GetNation", Getter<Nation, 0>);
    Bind("GetIdent", get_ident);
    // The second template argument answers for a missing object: -1 where 0 is an ordinary value,
    // such as a coordinate, direction or side, and 0 where it already means none.
    Bind("GetX", Getter<PosX, -1>);
    Bind("GetY", Getter<PosY, -1>);
    Bind("GetRememberedX", Getter<RememberedX, -1>);
    Bind("GetRememberedY", Getter<RememberedY, -1>);
    Bind("GetDir", Getter<Dir, -1>);
    Bind("GetSide", Getter<SideOf, -1>);
    Bind("GetClass", Getter<Class, 0>);
    Bind("GetSex", Getter<Sex, 0>);
    Bind("GetEngine", Getter<Engine, 0>);
    Bind("GetControl", Getter<Control, 0>);
    Bind("GetWeapon", Getter<Weapon, 0>);
    Bind("GetChassis", Getter<Chassis, 0>);
    Bind("GetBType", Getter<BType, -1>);
    Bind("GetBLevel", Getter<BLevel, -1>);
    Bind("GetLabKind", get_lab_kind);
    Bind("GetBWeapon", Getter<BWeapon, 0>);
    Bind("GetExtPositions", get_ext_positions);
    Bind("GetMark", get_mark);
    Bind("GetBase", Getter<BaseOf, 0>);
    Bind("GetLives", get_lives);
    Bind("GetSkill", get_skill);
    Bind("GetAttr", get_attr);
    Bind("GetFuel", get_fuel);
    Bind("GetWorkingProgress", get_working_progress);
    Bind("Crawls", crawls);
    Bind("IsSelected", is_selected);
    Bind("ShiftX", shift_x);
    Bind("ShiftY", shift_y);
    Bind("GetDistUnits", get_dist_units);
    Bind("GetDistUnitXY", get_dist_unit_xy);
    Bind("GetDistXY", get_dist_xy);
    Bind("GetDistUnitArea", get_dist_unit_area);
    Bind("GetFreeMode", Getter<FreeMode, 0>);
    // The yes-or-no getters bound through Getter write the integers 0 and 1, while IsDead and the
    // other separate functions write a boolean.
    Bind("IsLive", Getter<Live, 0>);
    Bind("IsDead", is_dead);
    Bind("IsOK", Getter<Ok, 0>);
    Bind("IsDying", Getter<Dying, 0>);
    Bind("IsConstructed", Getter<Constructed, 0>);
    Bind("IsPlaced", Getter<PlacedQ, 0>);
    Bind("IsAt", is_at);
    Bind("IsInArea", is_in_area);
    Bind("InArea", in_area);
    Bind("IsInUnit", Getter<InUnit, 0>);
    Bind("IsDrivenBy", Getter<DrivenBy, 0>);
    Bind("IsControledBy", Getter<ControlledBy, 0>);
    Bind("UnitsInside", units_inside);
    Bind("HasTask", Getter<HasTaskQ, 0>);
    Bind("IsBusy", Getter<Busy, 0>);
    Bind("IsIdle", Getter<Idle, 0>);
    Bind("IsTamedBy", Getter<TamedBy, 0>);
    Bind("WantsToAttack", Getter<WantsAttack, 0>);
    Bind("Attacks", Getter<AttacksQ, 0>);
}

} // namespace korv
