// Unit query and order list built-ins.
#include "script/builtins/unit_query_builtins.h"

#include "behaviour/orders.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/list_values.h"
#include "script/builtins/unit_args.h"
#include "script/builtins/unit_filter.h"
#include "world/combat/combat_hooks.h"
#include "world/economy/experience.h"
#include "world/economy/params.h"
#include "world/info/object_figures.h"
#include "world/units/placement.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Answers script questions about single units and makes small changes to them, from finding the
// best at a skill to teleporting. Object numbers from the arguments become pointers through
// ArgObject or ArgHuman, and the answer goes into r. The functions keep no state between calls and
// leave the real work on orders, figures and movement to the world code. RegisterUnitQueryBuiltins
// ties them to their script names, and a few names share one template that differs only in its
// flags.
constexpr int32_t kHumanLoad = 10, kVehicleLoad = 100;
constexpr size_t kBuildingNameLength = 9;
constexpr int32_t kTeleportSound = 1;

tclovek* ArgHuman(int32_t n) { return AsHuman(ArgObject(n)); }
// Scripts number skills from 1 to 4 while the arrays start at 0, so a number must pass this test
// before skill - 1 is used as an index.
bool IsSkill(int32_t s) { return s >= 1 && s <= 4; }
int32_t SkillSum(const tclovek* h) { return h->skill[0] + h->skill[1] + h->skill[2] + h->skill[3]; }

void units_linked(tvar& r, TBuiltinArgs& a) {
    const tclovek* h = ArgHuman(a.Int(1));
    set_var_int(r, h != nullptr ? h->remote_count : 0);
}

// The listed human whose skill is highest (lowest), ties to the larger
// (smaller) sum of all four skills, full ties to the earlier one.
template <bool kMax, bool kPlacedOnly> void find_skill(tvar& r, TBuiltinArgs& a) {
    tlocalvar units;
    copy_var(units, a.List(1));
    const int32_t skill = a.Int(2);
    const tclovek* best = nullptr;
    // A skill number outside 1 to 4 leaves best null, so the answer is 0, the same as for a list
    // without a suitable human.
    if (IsSkill(skill))
        ForEachListed(units, [&](tjednotka* o) {
            const tclovek* h = AsHuman(o);
            // Listed numbers that give no human are passed over, and with kPlacedOnly so are
            // humans that are not placed.
            if (h == nullptr || (kPlacedOnly && h->placed == 0)) return;
            if (best == nullptr) {
                best = h;
                return;
            }
            const int32_t level = h->skill[skill - 1], best_level = best->skill[skill - 1];
            // The comparisons are strict, so a full tie keeps the human met first. For skill 1,
            // {5,3,2,1} with sum 11 replaces {5,2,2,1} with sum 10 in the maximum search, while
            // the minimum search keeps the latter.
            const bool better = kMax ? (level > best_level || (level == best_level && SkillSum(h) > SkillSum(best)))
                                     : (level < best_level || (level == best_level && SkillSum(h) < SkillSum(best)));
            if (better) best = h;
        });
    set_var_int(r, best != nullptr ? best->number : 0);
}

void get_unit_activity(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = ArgObject(a.Int(1));
    // An object that exists but is not placed also answers 0, whatever its activity field holds.
    set_var_int(r, o != nullptr && o->placed != 0 ? o->activity : 0);
}

void get_task_list(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = ArgObject(a.Int(1));
    set_var_empty_list(r);
    for (const torder* t = o != nullptr ? o->orders : nullptr; t != nullptr; t = t->next) {
        tlocalvar order;
        set_var_empty_list(order);
        tlocalvar code;
        set_var_text(code, std::string(1, t->code));
        list_push_back_moved(order, code);
        // Together with the code text this makes seven elements per order. p3 is looked up as an
        // object number and given as 0 when it names no object, and any nonzero repeat becomes 1.
        for (const int32_t v : {t->p1, t->p2, ArgObject(t->p3) != nullptr ? static_cast<int32_t>(t->p3) : 0, t->p4, t->p5, t->repeat != 0 ? 1 : 0})
            list_append_int(order, v);
        list_push_back_moved(r, order);
    }
}

template <bool kClear> void copy_tasks(tvar& r, TBuiltinArgs& a) {
    tjednotka* to = ArgObject(a.Int(1));
    const tjednotka* from = ArgObject(a.Int(2));
    // A source without orders counts as failure, so even CopyTasks then leaves the target's own
    // orders as they were.
    const bool ok = to != nullptr && from != nullptr && from->orders != nullptr;
    if (ok) CopyOrdersFrom(from, to, kClear);
    set_var_bool(r, ok);
}

template <bool kClear> void set_task_list(tvar& r, TBuiltinArgs& a) {
    const int32_t n = a.Int(1);
    tjednotka* o = ArgObject(n);
    // Clearing comes before appending, so when AppendScriptTaskList returns false under
    // SetTaskList the old orders are already gone. AddTaskList skips this step and keeps them.
    if (o != nullptr && kClear) ClearOrders(o);
    set_var_bool(r, o != nullptr && AppendScriptTaskList(n, a.List(2)));
}

void SetFigures(tvar& r, const tobjectfigures& f) {
    // Scripts pick these seven numbers by position, so the order must stay as it is; GetProperties
    // and ImagineProperties both rely on it.
    SetIntList(r, {f.speed, f.defence, f.sight, f.range, f.attack[0], f.attack[1], f.attack[2]});
}

void get_properties(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = ArgObject(a.Int(1));
    SetFigures(r, o != nullptr ? GetObjectParameters(o) : tobjectfigures{});
}

void imagine_properties(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = ArgObject(a.Int(1));
    SetFigures(r, o != nullptr ? PreviewObjectParameters(o, ArgHuman(a.Int(2)), a.Int(3)) : tobjectfigures{});
}

void can_carry_how_much(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = ArgObject(a.Int(1));
    int32_t room = 0;
    if (o != nullptr && CanCarryCargo(o)) {
        // Room is the fixed load less what is carried: a human with 3 has 7 left, a vehicle with
        // 60 has 40. An object that is neither, or that CanCarryCargo turns down, keeps 0.
        if (const tclovek* h = AsHuman(o)) room = kHumanLoad - h->cargo_amount;
        if (const tvehicle* v = AsVehicle(o)) room = kVehicleLoad - v->cargo_total;
    }
    set_var_int(r, room);
}

void teleport_unit(tvar& r, TBuiltinArgs& a) {
    tjednotka* o = ArgObject(a.Int(1));
    const int32_t x = a.Int(2), y = a.Int(3);
    const tclovek* h = AsHuman(o);
    // The target hex must be on the map, and the unit must be a vehicle or a human who is not
    // inside anything. When this fails, the short circuit on the next step keeps TeleportUnitNear
    // from being called.
    bool ok = !IsOutsideMap(x, y) && ((h != nullptr && h->inside == nullptr) || AsVehicle(o) != nullptr);
    ok = ok && TeleportUnitNear(o, x, y, a.Int(4));
    if (ok && a.Bool(5)) CombatHooks().PlayUnitSpecialSound(o, kTeleportSound);
    set_var_bool(r, ok);
}

void add_experience(tvar& r, TBuiltinArgs& a) {
    tclovek* h = ArgHuman(a.Int(1));
    const int32_t skill = a.Int(2);
    const bool ok = h != nullptr && IsSkill(skill);
    if (ok) AddExperienceScaled(h, skill, a.Int(3));
    set_var_bool(r, ok);
}

void set_bname(tvar& r, TBuiltinArgs& a) {
    tlocalvar list;
    copy_var(list, a.List(1));
    // Names are cut to nine chars before the loop, so "Headquarters" is stored as "Headquart" in
    // each listed building.
    const std::string name = a.Str(2).substr(0, kBuildingNameLength);
    bool ok = true;
    ForEachListed(list, [&](tjednotka* o) {
        // A number without an object is skipped and does not spoil the result. An object that is
        // no building turns the result false, yet the buildings after it are still renamed.
        if (o == nullptr) return;
        if (tbuilding* b = AsBuilding(o))
            b->shown_name = name;
        else
            ok = false;
    });
    set_var_bool(r, ok);
}

void side_shoot(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = ArgObject(a.Int(1));
    // -1 stands for a number that names no object; otherwise the stored side is passed on
    // unchanged.
    set_var_int(r, o != nullptr ? o->last_attacker_side : -1);
}

void unit_shoot(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = ArgObject(a.Int(1));
    set_var_int(r, o != nullptr ? o->last_attacker : -1);
}

// Writes nothing into r, and a number without an object changes nothing.
void set_unit_display_number(tvar&, TBuiltinArgs& a) {
    if (tjednotka* o = ArgObject(a.Int(1))) o->display_number = static_cast<int16_t>(a.Int(2));
}

void copy_skills(tvar& r, TBuiltinArgs& a) {
    const tclovek* from = ArgHuman(a.Int(1));
    tclovek* to = ArgHuman(a.Int(2));
    const bool ok = from != nullptr && to != nullptr;
    set_var_bool(r, ok);
    if (!ok) return;
    // Level, base level and experience are copied together for each skill so that the three stay
    // in step.
    for (int32_t k = 0; k < 4; ++k) {
        to->skill[k] = from->skill[k];
        to->base_skill[k] = from->base_skill[k];
        to->experience[k] = from->experience[k];
    }
    // Must follow the loop, so that the recalculation works from the copied skills and not the old
    // ones.
    RecalcHumanParams(to);
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterUnitQueryBuiltins() {
    Bind("UnitsLinked", units_linked);
    // The first flag chooses highest or lowest, the second limits the search to placed humans;
    // FindMaxSkill2 is the one name here that also considers unplaced ones.
    Bind("FindMaxSkill", find_skill<true, true>);
    Bind("FindMaxSkill2", find_skill<true, false>);
    Bind("FindMinSkill", find_skill<false, true>);
    Bind("GetUnitActivity", get_unit_activity);
    Bind("GetTaskList", get_task_list);
    Bind("CopyTasks", copy_tasks<true>);
    Bind("AddCopyTasks", copy_tasks<false>);
    Bind("SetTaskList", set_task_list<true>);
    Bind("AddTaskList", set_task_list<false>);
    Bind("GetProperties", get_properties);
    Bind("ImagineProperties", imagine_properties);
    Bind("CanCarryHowMuch", can_carry_how_much);
    Bind("TeleportUnit", teleport_unit);
    Bind("AddExperience", add_experience);
    Bind("SetBName", set_bname);
    Bind("SideShoot", side_shoot);
    Bind("UnitShoot", unit_shoot);
    Bind("SetUnitDisplayNumber", set_unit_display_number);
    Bind("CopySkills", copy_skills);
}

} // namespace korv
