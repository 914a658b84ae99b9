// Base store, cargo, research and permission built-ins.
#include "script/builtins/economy_builtins.h"

#include <algorithm>
#include <limits>

#include "behaviour/unit_ops.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/presentation_hooks.h"
#include "script/builtins/unit_args.h"
#include "world/economy/bases.h"
#include "world/economy/params.h"
#include "world/rules/def_tech.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Gives scripts access to base stores, unit cargo, technologies and interface restrictions. A
// handler reads its arguments by position from 1, checks base, material, side or technology before
// touching a table, and leaves its answer in r; a rejected request is answered there with false,
// 0, -1 or an empty list. The cargo handlers walk a list of objects and share the Carrier test and
// the two load limits, while the technology handlers share TechSide and FullProgress.
// RegisterEconomyBuiltins ties the handlers to their script names and has to run before scripts
// can use them.
constexpr int32_t kMatMulti = 5;
// A human holds at most 10 of a single material; a vehicle holds at most 100 over its four
// materials together.
constexpr int32_t kHumanCargo = 10;
constexpr int32_t kVehicleCargo = 100;

// --- Base stores ---

tstore* Store(int32_t base) { return GetBase(base) != nullptr ? GetBaseStore(base) : nullptr; }
bool Material3(int32_t m) { return m >= 1 && m <= 3; }

// -1 stands for a base without a store, while a material outside 1..3 on an existing base reads as
// 0. Materials count from 1, so material 2 is amount[1].
void get_resource_type(tvar& r, TBuiltinArgs& a) {
    const tstore* s = Store(a.Int(1));
    const int32_t m = a.Int(2);
    set_var_int(r, s == nullptr ? -1 : Material3(m) ? s->amount[m - 1] : 0);
}

// Amounts stop at the ends of the 32-bit range instead of wrapping.
int32_t Saturated(int64_t v) {
    // The caller adds in 64 bits, so 2147483647 + 1 arrives here whole and is cut back to
    // 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void add_resource_type(tvar& r, TBuiltinArgs& a) {
    tstore* s = Store(a.Int(1));
    const int32_t m = a.Int(2);
    if (s != nullptr && Material3(m)) s->amount[m - 1] = Saturated(static_cast<int64_t>(s->amount[m - 1]) + a.Int(3));
    set_var_bool(r, s != nullptr);
}

void set_resource_type(tvar& r, TBuiltinArgs& a) {
    tstore* s = Store(a.Int(1));
    const int32_t m = a.Int(2);
    if (s != nullptr && Material3(m)) s->amount[m - 1] = a.Int(3);
    set_var_bool(r, s != nullptr);
}

// The list stays empty for an unknown base, which lets a script tell it from a base whose four
// values are all 0.
void get_energy(tvar& r, TBuiltinArgs& a) {
    set_var_empty_list(r);
    if (const tstore* s = Store(a.Int(1)))
        for (const int32_t v : {s->demand, s->nominal, s->supply, s->potential}) list_append_int(r, v);
}

void get_resources(tvar& r, TBuiltinArgs& a) {
    set_var_empty_list(r);
    if (const tstore* s = Store(a.Int(1)))
        for (const int32_t v : {s->amount[0], s->amount[1], s->amount[2], s->demand}) list_append_int(r, v);
}

// --- Cargo ---

bool Carrier(const tjednotka* o) { return o != nullptr && CanCarryCargo(o); }

void can_carry(tvar& r, TBuiltinArgs& a) { set_var_bool(r, Carrier(ArgObject(a.Int(1)))); }
void carry(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = ArgObject(a.Int(1));
    set_var_bool(r, o != nullptr && HasCargo(o, true));
}
// The question is put with 10, a human's full load, whatever kind of object is asked about.
void can_carry_next(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = ArgObject(a.Int(1));
    set_var_bool(r, o != nullptr && CanTakeCargo(o, kHumanCargo));
}

// Calls f with every listed object that can carry cargo.
template <typename F> void ForEachCarrier(const tvar& list, F&& f) {
    ForEachListed(list, [&](tjednotka* o) {
        if (Carrier(o)) f(o);
    });
}

// Folds all loads into one number: the first load found sets kind, and a further one turns it into
// 5. A single vehicle with materials 1 and 3 gives 5, and so do two humans who both hold material
// 1. 0 means that no listed carrier holds anything.
void get_cargo_type(tvar& r, TBuiltinArgs& a) {
    int32_t kind = 0;
    const auto entry = [&](int32_t k) { kind = kind == 0 ? k : kMatMulti; };
    ForEachCarrier(a.List(1), [&](tjednotka* o) {
        // This only saves work: once kind is 5, further entries would leave it at 5.
        if (kind == kMatMulti) return;
        if (const tclovek* h = AsHuman(o)) {
            if (h->cargo_kind > 0) entry(h->cargo_kind);
        } else if (const tvehicle* v = AsVehicle(o); v != nullptr && v->cargo_total > 0) {
            for (int32_t m = 0; m < 4; ++m)
                if (v->cargo[m] > 0) entry(m + 1);
        }
    });
    set_var_int(r, kind);
}

// Material 5 sums every kind. With a human holding 4 of material 2 and a vehicle holding 30 of
// material 2 and 10 of material 3, asking for 2 gives 34 and asking for 5 gives 44.
void get_cargo(tvar& r, TBuiltinArgs& a) {
    const int32_t m = a.Int(2);
    int64_t sum = 0;
    // Without this test, material 0 would match humans whose cargo_kind is 0.
    if (m != 0)
        ForEachCarrier(a.List(1), [&](tjednotka* o) {
            if (const tclovek* h = AsHuman(o)) {
                if (m == kMatMulti ? h->cargo_kind > 0 : h->cargo_kind == m) sum += h->cargo_amount;
            } else if (const tvehicle* v = AsVehicle(o)) {
                for (int32_t k = 1; k <= 4; ++k)
                    if (m == kMatMulti || m == k) sum += v->cargo[k - 1];
            }
        });
    set_var_int(r, Saturated(sum));
}

// A material that a script can load: 0 (nothing) to 4.
bool CargoMaterial(int32_t m) { return m >= 0 && m <= 4; }

// Replaces the load of each listed carrier. The answer is true only if everything asked for
// fitted, but what does fit is loaded even when the answer is false.
void set_cargo(tvar& r, TBuiltinArgs& a) {
    int32_t m = a.Int(2), amount = a.Int(3);
    if (!CargoMaterial(m)) return set_var_bool(r, false);
    // Material 0 and an amount below 1 both mean "unload", so both values become 0 together and no
    // carrier keeps a kind without an amount.
    if (m == 0 || amount < 1) m = amount = 0;
    // Judged before the amount is cut: a request for 150 loads a vehicle with 100 and still
    // answers false.
    bool ok = amount <= kVehicleCargo;
    amount = std::min(amount, kVehicleCargo);
    ForEachListed(a.List(1), [&](tjednotka* o) {
        if (!Carrier(o)) {
            // An object that cannot carry spoils the answer only when there is something to load;
            // unloading it counts as done.
            if (amount > 0) ok = false;
            return;
        }
        if (tclovek* h = AsHuman(o)) {
            h->cargo_kind = m;
            h->cargo_amount = std::min(amount, kHumanCargo);
            if (amount > kHumanCargo) ok = false;
        } else if (tvehicle* v = AsVehicle(o)) {
            // The other slots are cleared so that cargo_total stays equal to the sum of the four.
            // With m at 0 no k matches and the vehicle is emptied.
            for (int32_t k = 1; k <= 4; ++k) v->cargo[k - 1] = k == m ? amount : 0;
            v->cargo_total = amount;
        }
        RequestInfoRefresh(o, false);
    });
    set_var_bool(r, ok);
}

// Adds to the load already there instead of replacing it, and answers false as soon as one listed
// object could not take the full amount.
void add_cargo(tvar& r, TBuiltinArgs& a) {
    const int32_t m = a.Int(2);
    int32_t amount = a.Int(3);
    if (!CargoMaterial(m)) return set_var_bool(r, false);
    if (m == 0 || amount == 0) return set_var_bool(r, true);
    bool ok = amount <= kVehicleCargo;
    amount = std::min(amount, kVehicleCargo);
    ForEachListed(a.List(1), [&](tjednotka* o) {
        if (!Carrier(o)) {
            ok = false;
            return;
        }
        if (tclovek* h = AsHuman(o)) {
            // A human holds one kind at a time: another kind is refused and the old load stays.
            // Kind 0 means empty hands and accepts any material.
            if (h->cargo_kind != 0 && h->cargo_kind != m) {
                ok = false;
            } else {
                h->cargo_kind = m;
                h->cargo_amount += amount;
                // A human with 7 who is given 5 ends with 10, and the answer is false.
                if (h->cargo_amount > kHumanCargo) {
                    h->cargo_amount = kHumanCargo;
                    ok = false;
                }
            }
        } else if (tvehicle* v = AsVehicle(o)) {
            int32_t add = amount;
            // Only the free room is filled: a vehicle at 80 that is given 40 takes 20. The total
            // and the material's slot then grow by the same number, which keeps them in step.
            if (v->cargo_total + add > kVehicleCargo) {
                add = kVehicleCargo - v->cargo_total;
                ok = false;
            }
            v->cargo_total += add;
            v->cargo[m - 1] += add;
        }
        RequestInfoRefresh(o, false);
    });
    set_var_bool(r, ok);
}

// --- Research and permissions ---

bool TechSide(int32_t tech, int32_t side) { return tech >= 1 && tech <= kTechCount && IsSideNumber(side); }
// The progress of a whole research: the technology's time, fifty times.
int64_t FullProgress(int32_t tech) { return static_cast<int64_t>(tech_table[tech].time) * 50; }

// A researched technology gives 2 whatever flag2 holds; flag2 alone gives 1. A bad technology or
// side gives 0, the same as neither flag.
void get_tech(tvar& r, TBuiltinArgs& a) {
    const int32_t tech = a.Int(1), side = a.Int(2);
    if (!TechSide(tech, side)) return set_var_int(r, 0);
    const ttechstate& t = TechState[tech][side];
    set_var_int(r, t.researched != 0 ? 2 : t.flag2 != 0 ? 1 : 0);
}

void set_tech(tvar& r, TBuiltinArgs& a) {
    const int32_t tech = a.Int(1), side = a.Int(2), state = a.Int(3);
    // Set first, so that a bad technology or side and a state outside 0..2 both leave false
    // behind.
    set_var_bool(r, false);
    if (!TechSide(tech, side)) return;
    if (state >= 0 && state <= 2) {
        ttechstate& t = TechState[tech][side];
        t.flag2 = state >= 1 ? 1 : 0;
        t.researched = state == 2 ? 1 : 0;
        t.allowed = 0;
        set_var_bool(r, true);
        if (side == LocalSide) ScriptPresentation().UnitListChanged();
        // Runs for every valid state, 0 and 1 included, and comes after the new flags are stored
        // in TechState.
        if (tech >= 48 && tech <= 68) ApplyTechUpgrades(tech, side);
        if (tech == 5) RecalcAllParams(true, false, false, side);
    }
    InfoRefreshRequested = true;
}

// Entries count from 0, unlike technologies, which count from 1.
bool Entry(int32_t entry, int32_t side) { return entry >= 0 && entry < kRestrictionItems && IsSideNumber(side); }

void get_restrict(tvar& r, TBuiltinArgs& a) {
    const int32_t entry = a.Int(1), side = a.Int(2);
    set_var_bool(r, Entry(entry, side) && Restrictions[entry][side] != 0);
}

void set_restrict(tvar& r, TBuiltinArgs& a) {
    const int32_t entry = a.Int(1), side = a.Int(2);
    if (!Entry(entry, side)) return set_var_bool(r, false);
    Restrictions[entry][side] = a.Bool(3) ? 1 : 0;
    set_var_bool(r, true);
}

// The side comes first here, the reverse of GetTech and SetTech.
void researched(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(1), tech = a.Int(2);
    set_var_bool(r, TechSide(tech, side) && TechState[tech][side].researched != 0);
}

// A technology whose time is 0 has a full progress of 0 and is answered with 0 to avoid dividing
// by it. With a time of 40 the full progress is 2000, so a progress of 500 reads as 25.
void get_tech_progress(tvar& r, TBuiltinArgs& a) {
    const int32_t tech = a.Int(1), side = a.Int(2);
    if (!TechSide(tech, side) || FullProgress(tech) == 0) return set_var_int(r, 0);
    set_var_int(r, static_cast<int32_t>(static_cast<int64_t>(TechState[tech][side].progress) * 100 / FullProgress(tech)));
}

// Writes only the progress: even 100 percent leaves the researched flag alone. Both directions
// round down, so with a time of 1, setting 33 stores 16 of 50 and reads back as 32.
void set_tech_progress(tvar& r, TBuiltinArgs& a) {
    const int32_t tech = a.Int(1), side = a.Int(2), percent = std::clamp(a.Int(3), 0, 100);
    if (!TechSide(tech, side)) return set_var_bool(r, false);
    TechState[tech][side].progress = static_cast<int32_t>(FullProgress(tech) * percent / 100);
    set_var_bool(r, true);
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

// The handlers are local to this source, so these bindings are the only way to reach them.
void RegisterEconomyBuiltins() {
    Bind("GetResourceType", get_resource_type);
    Bind("AddResourceType", add_resource_type);
    Bind("SetResourceType", set_resource_type);
    Bind("GetEnergy", get_energy);
    Bind("GetResources", get_resources);
    Bind("CanCarry", can_carry);
    Bind("Carry", carry);
    Bind("CanCarryNext", can_carry_next);
    Bind("GetCargoType", get_cargo_type);
    Bind("GetCargo", get_cargo);
    Bind("SetCargo", set_cargo);
    Bind("AddCargo", add_cargo);
    Bind("GetTech", get_tech);
    Bind("SetTech", set_tech);
    Bind("GetRestrict", get_restrict);
    Bind("SetRestrict", set_restrict);
    Bind("Researched", researched);
    Bind("GetTechProgress", get_tech_progress);
    Bind("SetTechProgress", set_tech_progress);
}

} // namespace korv
