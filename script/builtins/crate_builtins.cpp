// Crate built-ins.
#include "script/builtins/crate_builtins.h"

#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/unit_args.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/units/destruction.h"

namespace korv {

namespace {

// The crate lying on the hex; nil for a hex outside the map or without one.
tjednotka* CrateOn(int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    return h != nullptr && h->unit != nullptr && h->unit->kind == kKindCrate ? h->unit : nullptr;
}

// A crate may be picked up from its pick-up tick on (-1: at once).
bool PickUpTickCome(const tjednotka* c) { return c->anim3 <= GameTick; }

// The result is written only when a crate is found; otherwise r keeps what it held on entry.
void get_resource_type_xy(tvar& r, TBuiltinArgs& a) {
    if (const tjednotka* c = CrateOn(a.Int(1), a.Int(2))) set_var_int(r, c->crate_type);
}

void get_resource_amount_xy(tvar& r, TBuiltinArgs& a) {
    // For a crate, anim2 holds the amount and anim3 the pick-up tick.
    if (const tjednotka* c = CrateOn(a.Int(1), a.Int(2))) set_var_int(r, c->anim2);
}

void change_resource_amount_xy(tvar&, TBuiltinArgs& a) {
    tjednotka* c = CrateOn(a.Int(1), a.Int(2));
    if (c == nullptr) return;
    // The new amount replaces the old one and is not added to it. Zero destroys the crate, so no
    // empty crate stays on the hex.
    const int32_t amount = a.Int(3);
    if (amount != 0)
        c->anim2 = amount;
    else
        destroy_unit(c);
}

// Returns how many crates were destroyed, not the material they held. The pick-up tick is not
// looked at, so crates that get_resource_area still leaves out are destroyed too.
void erase_resource_area(tvar& r, TBuiltinArgs& a) {
    const int32_t material = a.Int(2);
    int32_t count = 0;
    ForEachAreaHex(a.Int(1), [&](int32_t x, int32_t y) {
        tjednotka* c = CrateOn(x, y);
        if (c == nullptr || c->crate_type != material) return;
        destroy_unit(c);
        ++count;
    });
    set_var_int(r, count);
}

void get_resource_area(tvar& r, TBuiltinArgs& a) {
    const int32_t material = a.Int(2);
    int32_t sum = 0;
    // At GameTick 500 a crate with anim3 520 adds nothing to the sum; from tick 520 on its amount
    // counts. One with -1 counts at once.
    ForEachAreaHex(a.Int(1), [&](int32_t x, int32_t y) {
        const tjednotka* c = CrateOn(x, y);
        if (c != nullptr && c->crate_type == material && PickUpTickCome(c)) sum += c->anim2;
    });
    set_var_int(r, sum);
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterCrateBuiltins() {
    Bind("GetResourceTypeXY", get_resource_type_xy);
    Bind("GetResourceAmountXY", get_resource_amount_xy);
    Bind("ChangeResourceAmountXY", change_resource_amount_xy);
    Bind("EraseResourceArea", erase_resource_area);
    Bind("GetResourceArea", get_resource_area);
}

} // namespace korv
