// Side, contamination, selection and bark built-ins.
#include "script/builtins/side_effect_builtins.h"

#include "behaviour/orders.h"
#include "behaviour/unit_hooks.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/list_values.h"
#include "script/builtins/unit_args.h"
#include "script/command_encoders.h"
#include "script/game_state.h"
#include "world/combat/attack_memory.h"
#include "world/combat/impacts.h"
#include "world/economy/mapmarks.h"
#include "world/economy/script_events.h"
#include "world/rules/def_constants.h"
#include "world/sides/sides.h"
#include "world/units/allegiance.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Answers script questions about fighting between sides and about artefacts, and changes artefact
// settings, attack marks, bark switches, contamination, selection and orders. Contamination is
// scheduled as a pending impact and not applied on the spot; Contaminate searches that pending
// list to avoid a second impact of its kind on the same hex. Bark switches are flags in the script
// game state, while selection goes through the unit interface hooks.
constexpr int32_t kContaminationImpact = 20, kArtifactContaminationImpact = 25;
constexpr int32_t kContaminationUpgrade = 25;
constexpr int32_t kEventDepositContaminated = 11;
constexpr int32_t kNoDirection = 6;
constexpr uint8_t kForceInvisibleCommand = 142;
// The mark values that attack_mark stores for a side; the three built-ins using it differ only in
// this number.
constexpr int32_t kAttackFirst = 0, kAttackNormally = -1, kNeverAttack = -2;

// Side 0 is accepted here, and the upper bound is exclusive because the result guards array
// indexes.
bool IsSide(int32_t s) { return s >= 0 && s < kSides; }

// The sides of a contact list [a] or [a, b]; false for a list the
// queries refuse. b is -1 when it is missing or -1 (any side).
bool ContactSides(const tvar& list, int32_t& a, int32_t& b) {
    if (list.small < 1) return false;
    // Both outputs may already be written when the list is refused, so callers use them only after
    // a true result. [3] and [3, -1] both give a = 3, b = -1.
    a = var_to_int(list_items(list)[0]);
    b = list.small >= 2 ? var_to_int(list_items(list)[1]) : -1;
    return IsSide(a) && (b == -1 || IsSide(b));
}

// A refused list gives -1. One side alone asks about an attack by anyone, a pair about those two
// sides.
void contact_time(tvar& r, TBuiltinArgs& a) {
    int32_t s1 = 0, s2 = 0;
    if (!ContactSides(a.List(1), s1, s2))
        set_var_int(r, -1);
    else
        set_var_int(r, s2 == -1 ? TicksSinceAnyAttack(s1) : TicksSinceSideAttack(s1, s2));
}

// The two forms use different tests: a lone side asks whether it was attacked recently, a pair
// whether there is an escalation between them.
void in_battle(tvar& r, TBuiltinArgs& a) {
    int32_t s1 = 0, s2 = 0;
    if (!ContactSides(a.List(1), s1, s2))
        set_var_int(r, 0);
    else
        set_var_bool(r, s2 == -1 ? IsSideRecentlyAttacked(s1) : HasSideEscalation(s1, s2));
}

void set_artifact_res(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(1);
    if (IsSide(side)) ArtifactResearch[side] = a.Bool(2) ? 1 : 0;
    set_var_bool(r, IsSide(side));
}

// Slots count from 1 to kArtifactSlots inclusive. The two values are stored as 16-bit numbers, so
// larger ones do not keep their value.
void set_artifact_use(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(1), slot = a.Int(2);
    const bool ok = IsSide(side) && slot >= 1 && slot <= kArtifactSlots;
    if (ok) ArtifactUse[side][slot] = {static_cast<int16_t>(a.Int(3)), static_cast<int16_t>(a.Int(4))};
    set_var_bool(r, ok);
}

TArtifactListHook default_artifact_list;
// Always points at a hook, at first the default with its empty list, so find_artifact needs no
// null test.
TArtifactListHook* artifact_list = &default_artifact_list;

constexpr int32_t kArtifactCargo = 4;

// Whether a placed object holds an artefact of the kind: a human carrying
// one counts as kind 1, a vehicle by the kind of cargo it carries, a crate
// of artefacts (crate type 4) by its contents' kind.
bool HoldsArtifact(const tjednotka* o, int32_t kind) {
    // The type tests return at once, so a human or vehicle that does not match is never examined
    // as a crate.
    if (const tclovek* h = AsHuman(o)) return kind == 1 && h->cargo_kind == kArtifactCargo;
    // Kinds 1 to 4 map to cargo[0] to cargo[3]; the range test keeps any other kind away from the
    // array.
    if (const tvehicle* v = AsVehicle(o)) return kind >= 1 && kind <= 4 && v->cargo[kind - 1] > 0;
    // A crate matches only if both its type and the wanted kind are 4.
    return o->kind == kKindCrate && o->crate_type == kArtifactCargo && kind == kArtifactCargo;
}

// The first match wins: listed artefacts before objects, and objects in rising number. The result
// is an [x, y] list when something is found but the plain number 0 when not, so scripts have to
// tell the two apart.
void find_artifact(tvar& r, TBuiltinArgs& a) {
    const int32_t kind = a.Int(1);
    for (const tartifactplace& p : artifact_list->Artifacts())
        if (p.kind == kind) return SetIntList(r, {p.x, p.y});
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tjednotka* o = GetObjectByNumber(n);
        // Objects off the map are skipped, since their position would not be a place to go to.
        if (o != nullptr && o->placed != 0 && HoldsArtifact(o, kind)) return SetIntList(r, {o->x, o->y});
    }
    set_var_int(r, 0);
}

// The unit's attack mark for the side, read by the attack priorities.
template <int32_t kMark> void attack_mark(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(1);
    tjednotka* o = ArgObject(a.Int(2));
    const bool ok = IsSide(side) && o != nullptr;
    if (ok) SetAttackMark(o, side, static_cast<int16_t>(kMark));
    set_var_bool(r, ok);
}

// This switch is stored inverted, as "off", while the video switch below is stored as "on".
void enable_exclamations(tvar&, TBuiltinArgs&) { ScriptGameState.exclamations_off = false; }
void disable_exclamations(tvar&, TBuiltinArgs&) { ScriptGameState.exclamations_off = true; }
void enable_video_exclamations(tvar&, TBuiltinArgs&) { ScriptGameState.video_exclamations = true; }
void disable_video_exclamations(tvar&, TBuiltinArgs&) { ScriptGameState.video_exclamations = false; }

bool SiberiumDepositAt(int32_t x, int32_t y) {
    // Marks count from 1 and 0 means none, so mark 3 is MapMarks[2].
    const int32_t m = Hex(x, y).mark;
    return m >= 1 && m <= MapMarkCount && MarkKind(MapMarks[m - 1]) == kMarkSiberium;
}

bool ContaminationPendingAt(int32_t x, int32_t y) {
    for (const tpendingimpact* n = PendingImpacts; n != nullptr; n = n->next)
        if (n->type == kContaminationImpact && n->x == x && n->y == y) return true;
    return false;
}

void contaminate(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(1), x = a.Int(2), y = a.Int(3);
    // The map test comes first because the deposit test reads the hex directly.
    const bool ok = !IsOutsideMap(x, y) && SiberiumDepositAt(x, y) && !ContaminationPendingAt(x, y);
    set_var_bool(r, ok);
    if (!ok) return;
    const int32_t percent = GetUpgradeValue(kContaminationUpgrade, side);
    tdamagetriple d;
    // The side's upgrade value is a percentage, and the division drops fractions: damage 15 at 150
    // percent becomes 22.
    for (int32_t k = 0; k < 3; ++k) d.v[k] = contamination_damage[k] * percent / 100;
    // Takes y before x, unlike the event below. No object is named as the source.
    ScheduleImpactFrom(contaminatedelay, kContaminationImpact, nullptr, kNoDirection, y, x, d);
    // Raised when the impact is scheduled, not when it takes effect.
    raise_event3(kEventDepositContaminated, 0, x, y);
}

// Needs neither a deposit nor a free hex, only a position on the map. The third argument scales
// the delay in percent, so a base of 200 with 50 gives 100; the damage is not scaled.
void art_contamination(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    set_var_bool(r, !IsOutsideMap(x, y));
    if (IsOutsideMap(x, y)) return;
    tdamagetriple d;
    for (int32_t k = 0; k < 3; ++k) d.v[k] = siberiumexplosion_contamination_damage[k];
    ScheduleImpactFrom(siberiumexplosion_contamination_duration * a.Int(3) / 100, kArtifactContaminationImpact,
                       nullptr, kNoDirection, y, x, d);
}

void select_units(tvar&, TBuiltinArgs& a) {
    TUnitInterfaceHooks& ui = UnitInterfaceHooks();
    ForEachListed(a.List(1), [&](tjednotka* o) {
        if (o != nullptr) ui.SetUnitSelected(o, true);
    });
    // The leader is chosen once, after the whole list has been handled, so that the choice sees
    // the final selection.
    ui.ChooseSelectionLeader();
}

void deselect_units(tvar&, TBuiltinArgs& a) {
    TUnitInterfaceHooks& ui = UnitInterfaceHooks();
    ForEachListed(a.List(1), [&](tjednotka* o) {
        if (o == nullptr) return;
        ui.SetUnitSelected(o, false);
        // Clears the single selection too if it is this unit, which would otherwise still refer to
        // a deselected one.
        if (ui.SingleSelection() == o) ui.SetSingleSelection(nullptr);
    });
    ui.ChooseSelectionLeader();
}

// A missing unit makes the result false but does not stop the loop, so the others still lose their
// orders. An empty list gives true.
void remove_tasks(tvar& r, TBuiltinArgs& a) {
    bool all = true;
    ForEachListed(a.List(1), [&](tjednotka* o) {
        if (o != nullptr)
            ClearOrders(o);
        else
            all = false;
    });
    set_var_bool(r, all);
}

void com_force_invisible(tvar&, TBuiltinArgs& a) {
    TScriptLine(kForceInvisibleCommand).Post(ScriptUnitListText(a.List(1)));
}

// Posts the same command with the queue flag raised, then puts back the earlier value and not
// simply false, so a script that had queueing on keeps it.
void add_com_force_invisible(tvar& r, TBuiltinArgs& a) {
    const bool saved = ScriptGameState.com_queue;
    ScriptGameState.com_queue = true;
    com_force_invisible(r, a);
    ScriptGameState.com_queue = saved;
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

// Null brings back the default hook. The hook is not owned here and must outlive its use.
void SetArtifactListHook(TArtifactListHook* hook) {
    artifact_list = hook != nullptr ? hook : &default_artifact_list;
}

void RegisterSideEffectBuiltins() {
    Bind("ContactTime", contact_time);
    Bind("InBattle", in_battle);
    Bind("SetArtifactRes", set_artifact_res);
    Bind("SetArtifactUse", set_artifact_use);
    Bind("FindArtifact", find_artifact);
    Bind("PriorityAttack", attack_mark<kAttackFirst>);
    Bind("DoNotAttack", attack_mark<kNeverAttack>);
    Bind("NormalAttack", attack_mark<kAttackNormally>);
    Bind("EnableExclamations", enable_exclamations);
    Bind("DisableExclamations", disable_exclamations);
    Bind("EnableVideoExclamations", enable_video_exclamations);
    Bind("DisableVideoExclamations", disable_video_exclamations);
    Bind("Contaminate", contaminate);
    Bind("ArtContamination", art_contamination);
    Bind("SelectUnits", select_units);
    Bind("DeselectUnits", deselect_units);
    Bind("RemoveTasks", remove_tasks);
    Bind("ComForceInvisible", com_force_invisible);
    Bind("AddComForceInvisible", add_com_force_invisible);
}

} // namespace korv
