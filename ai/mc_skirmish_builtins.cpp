// Skirmish configuration built-ins and the conditional strategy filter.
#include "ai/mc_skirmish_builtins.h"

#include <algorithm>
#include <vector>

#include "ai/mc_script_values.h"
#include "ai/mc_skirmish.h"
#include "ai/mc_tasks.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"

namespace korv {

namespace {

// Strategy step keywords and the building classes the filter inserts.
constexpr int32_t kStepBuild = 1, kStepUpgrade = 2;
// The lab and extension ranges include both ends: 9 to 15 and 16 to 25.
constexpr int32_t kBDepot = 0, kBWarehouse = 1, kBWorkshop = 2, kBFactory = 3, kBArmoury = 4, kBBarracks = 5,
                  kBLab = 6, kBLabFirst = 9, kBLabLast = 15, kBExtFirst = 16, kBExtLast = 25;

// The slot of a live skirmish task; -1 after the warning otherwise.
int32_t SkirmishSlot(int32_t id) {
    // Checking skirmishData too lets callers use a slot of 0 or more without testing the pointer
    // again, as mcs_get_veh_list does.
    const int32_t slot = LiveMcSlot(id, kMcSkirmish);
    if (slot < 0 || !McTaskTable[slot].skirmishData) {
        runtime_error_text(builtin_caller, "McSkirmish config: macro not found.");
        return -1;
    }
    return slot;
}

// A list argument for the entry setters: an empty list counts as missing.
const tintlist* Given(const tintlist& list) { return list.empty() ? nullptr : &list; }

// The argument numbered first is the weapon list; chassis, engines, controls and the area number
// follow it. Entry 0 comes from mcs_add_vehicles, where the script names no entry. The lists stay
// in locals because the setter gets pointers to them.
int32_t Vehicles(int32_t slot, int32_t entry, TBuiltinArgs& a, int32_t first) {
    const tintlist weapons = McInts(a.List(first)), chassis = McInts(a.List(first + 1)),
                   engines = McInts(a.List(first + 2)), controls = McInts(a.List(first + 3));
    return SetSkirmishVehicles(slot, entry, Given(weapons), Given(chassis), Given(engines), Given(controls),
                               a.Int(first + 4));
}

// Both lists are passed even when empty, so the setter never gets a null pointer from here, unlike
// in Vehicles.
int32_t Fortification(int32_t slot, int32_t entry, TBuiltinArgs& a, int32_t first) {
    const tintlist classes = McInts(a.List(first)), weapons = McInts(a.List(first + 1));
    return SetSkirmishFortification(slot, entry, &classes, &weapons);
}

void mcs_set_pos_list(tvar& r, TBuiltinArgs& a) {
    const int32_t slot = SkirmishSlot(a.Int(1));
    if (slot >= 0) SetSkirmishPosList(slot, McsValue(a.List(2)));
    set_var_int(r, slot >= 0 ? 1 : 0);
}

void mcs_add_vehicles(tvar& r, TBuiltinArgs& a) {
    const int32_t slot = SkirmishSlot(a.Int(1));
    set_var_int(r, slot >= 0 ? Vehicles(slot, 0, a, 2) : 0);
}

// The entry the setter returns is dropped; the script gets 1 for a live task and 0 otherwise,
// where mcs_add_vehicles returns the entry.
void mcs_change_vehicles(tvar& r, TBuiltinArgs& a) {
    const int32_t slot = SkirmishSlot(a.Int(1));
    if (slot >= 0) Vehicles(slot, a.Int(2), a, 3);
    set_var_int(r, slot >= 0 ? 1 : 0);
}

void mcs_add_fortification(tvar& r, TBuiltinArgs& a) {
    const int32_t slot = SkirmishSlot(a.Int(1));
    set_var_int(r, slot >= 0 ? Fortification(slot, 0, a, 2) : 0);
}

void mcs_change_fortification(tvar& r, TBuiltinArgs& a) {
    const int32_t slot = SkirmishSlot(a.Int(1));
    if (slot >= 0) Fortification(slot, a.Int(2), a, 3);
    set_var_int(r, slot >= 0 ? 1 : 0);
}

void mcs_set_strategy(tvar& r, TBuiltinArgs& a) {
    const int32_t slot = SkirmishSlot(a.Int(1));
    if (slot >= 0) SetSkirmishStrategy(slot, McsValue(a.List(2)));
    set_var_int(r, slot >= 0 ? 1 : 0);
}

// An unknown task or an entry outside 1..kSkirmishVehicleEntries gives an empty list. Scripts
// count entries from 1, the array from 0.
void mcs_get_veh_list(tvar& r, TBuiltinArgs& a) {
    const int32_t slot = SkirmishSlot(a.Int(1));
    const int32_t entry = a.Int(2);
    tlocalvar out;
    set_var_empty_list(out);
    if (slot >= 0 && entry >= 1 && entry <= kSkirmishVehicleEntries) {
        const tintset& set = McTaskTable[slot].skirmishData->vehicleEntries[entry - 1].vehicles;
        for (int32_t i = 0; i < set.count; ++i) list_append_int(out, set.values[i]);
    }
    copy_var(r, out);
}

void mcs_parking(tvar& r, TBuiltinArgs& a) {
    const int32_t slot = SkirmishSlot(a.Int(1));
    const bool add = a.Bool(3);
    if (slot >= 0)
        for (const int32_t unit : McInts(a.List(2))) SetSkirmishParking(slot, unit, add);
    set_var_int(r, slot >= 0 ? 1 : 0);
}

void AppendStep(tvar& list, int32_t a, int32_t b, int32_t c) {
    tlocalvar step;
    set_var_empty_list(step);
    list_append_int(step, a);
    list_append_int(step, b);
    list_append_int(step, c);
    list_push_back_moved(list, step);
}

// The argument alternates conditions and steps; a step whose condition is 0 is dropped, and a last
// condition without a step is ignored. Prerequisites go in front of a kept step: 1, [2, 3, 2]
// becomes [1, 2, 2], [2, 3, 2], the workshop before its upgrade to a factory.
void mcs_conditional_strategy_filter(tvar& r, TBuiltinArgs& a) {
    const std::vector<const tvar*> pairs = McElements(a.List(1));
    tlocalvar out;
    set_var_empty_list(out);
    std::vector<int32_t> numbered; // lab specialisations given a position here
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (var_to_int(*pairs[i]) == 0) continue;
        tlocalvar step;
        // var_make_list changes its argument, so it works on a copy rather than on the caller's
        // element.
        copy_var(step, *pairs[i + 1]);
        var_make_list(step);
        const tintlist v = McInts(step);
        const int32_t kind = v.size() > 0 ? v[0] : 0, cls = v.size() > 1 ? v[1] : 0, c = v.size() > 2 ? v[2] : 0;
        if (kind == kStepBuild && cls >= kBExtFirst && cls <= kBExtLast) {
            // Five extension numbers go with one level: c of 1 to 5 gives level 1, and 6 to 10
            // gives level 2.
            const int32_t level = (c - 1) / 5 + 1;
            AppendStep(out, kStepBuild, kBWorkshop, level);
            AppendStep(out, kStepUpgrade, kBFactory, level);
        } else if (kind == kStepUpgrade && cls == kBBarracks) {
            AppendStep(out, kStepBuild, kBArmoury, c);
        } else if (kind == kStepUpgrade && cls == kBWarehouse) {
            AppendStep(out, kStepBuild, kBDepot, c);
        } else if (kind == kStepUpgrade && cls == kBFactory) {
            AppendStep(out, kStepBuild, kBWorkshop, c);
        } else if (kind == kStepUpgrade && cls >= kBLabFirst && cls <= kBLabLast) {
            int32_t position = c;
            // A step without a number, or with 0, takes its position from the order in which
            // specialisations first appear. A repeat is dropped whole, along with its
            // prerequisite.
            if (c == 0) {
                // Two specialisations share a laboratory position.
                if (std::find(numbered.begin(), numbered.end(), cls) != numbered.end()) continue;
                numbered.push_back(cls);
                // The first and second specialisation get position 1, the third and fourth get 2.
                position = (static_cast<int32_t>(numbered.size()) - 1) / 2 + 1;
            }
            AppendStep(out, kStepBuild, kBLab, position);
        }
        // Comes after the branches so that the prerequisites stand ahead of the step in the list.
        list_push_back_moved(out, step);
    }
    copy_var(r, out);
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterMcSkirmishBuiltins() {
    Bind("McSSetPosList", mcs_set_pos_list);
    Bind("McSAddVehicles", mcs_add_vehicles);
    Bind("McSChangeVehicles", mcs_change_vehicles);
    Bind("McSAddFortification", mcs_add_fortification);
    Bind("McSChangeFortification", mcs_change_fortification);
    Bind("McSSetStrategy", mcs_set_strategy);
    Bind("McSGetVehList", mcs_get_veh_list);
    Bind("McSParking", mcs_parking);
    Bind("McSConditionalStrategyFilter", mcs_conditional_strategy_filter);
}

} // namespace korv
