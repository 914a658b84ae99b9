/*
 * Reads the combat figures of an object, or of an imagined pairing of a human with a vehicle or
 * building. A preview copies the relevant fields into three shared scratch records, links them,
 * recalculates the parameters and reads the result, then undoes the links. Attack values go
 * through a replaceable hook, so live objects and previews answer by the same rule. Because the
 * scratch records are shared, one preview must be finished before another begins.
 */
#include "world/info/object_figures.h"

#include "world/economy/params.h"
#include "world/info/info_values.h"
#include "world/units/queries.h"

namespace korv {

namespace {

TAttackValueHook default_hook;
// Never nil, since the setter swaps nil for the default hook; callers use it unchecked.
TAttackValueHook* attack_hook = &default_hook;

// Picks the hook method by the object's kind; an object of another kind has no attack and gives 0.
int32_t AttackOf(const tjednotka* o, int32_t n) {
    if (const tclovek* h = AsHuman(o)) return attack_hook->HumanAttackValue(h, n);
    if (const tvehicle* v = AsVehicle(o)) return attack_hook->VehicleWeaponPercent(v, n);
    if (const tbuilding* b = AsBuilding(o)) return attack_hook->BuildingWeaponValue(b, n);
    return 0;
}

void TakeMoving(tobjectfigures& f, const tjednotka* o) {
    f.speed = o->speed;
    f.defence = o->defence;
    f.sight = o->sight;
    f.range = o->range;
}

// The scratch records: made once, kept for the program's life.
struct TScratch {
    tclovek* human = nullptr;
    tvehicle* vehicle = nullptr;
    tbuilding* building = nullptr;
    TScratch() {
        human = AsHuman(NewObjectRecord(kKindHuman));
        vehicle = AsVehicle(NewObjectRecord(kKindVehicle));
        building = AsBuilding(NewObjectRecord(kKindBuilding));
        for (tjednotka* o : {static_cast<tjednotka*>(human), static_cast<tjednotka*>(vehicle),
                             static_cast<tjednotka*>(building)}) {
            // Set once here and not copied from the source object, so a preview starts from 1000
            // of 1000 life however damaged the real unit is.
            o->life = 1000;
            o->max_life = 1000;
        }
    }
};

// The records are made at the first call, not at program start.
TScratch& Scratch() {
    static TScratch s;
    return s;
}

// The human's side, nation, class, class-related fields and weapon kind.
void CopyHuman(tclovek* to, const tclovek* from, int32_t class_override) {
    to->side = from->side;
    to->nation = from->nation;
    // An override of 0 keeps the human's own class.
    to->class_ = class_override != 0 ? static_cast<uint8_t>(class_override) : from->class_;
    to->attr[0] = from->attr[0];
    to->attr[1] = from->attr[1];
    for (int32_t i = 0; i < 4; ++i) {
        to->skill[i] = from->skill[i];
        to->base_skill[i] = from->base_skill[i];
        to->experience[i] = from->experience[i];
        to->limits[i] = from->limits[i];
    }
    // A class change starts the human on its first attack.
    to->active_attack = class_override != 0 && class_override != from->class_ ? 1 : from->active_attack;
    to->attack_kind = from->attack_kind;
    // Drops the link left by an earlier preview. The caller sets the new one after this copy, so
    // the two steps must keep their order.
    to->inside = nullptr;
}

// Nothing of a preview stays linked between the scratch records.
void Unlink(TScratch& s) {
    s.vehicle->driver = s.vehicle->controller = nullptr;
    s.building->occupants[0] = nullptr;
    s.building->occupant_count = 0;
    s.human->inside = nullptr;
}

// Building classes whose attack and range in a preview come from the human inside instead of from
// a turret.
bool HumanBuildingClass(int32_t cls) { return cls == 4 || cls == 5 || cls == 31 || cls == 35; }

} // namespace

int32_t TAttackValueHook::HumanAttackValue(const tclovek* h, int32_t n) { return GetHumanAttackValue(h, n); }
int32_t TAttackValueHook::VehicleWeaponPercent(const tvehicle* v, int32_t n) { return GetVehicleWeaponValue(v, n); }
int32_t TAttackValueHook::BuildingWeaponValue(const tbuilding* b, int32_t n) { return GetBuildingWeaponValue(b, n); }

// The hook is not owned: whoever sets it must keep it alive until another one, or nil, is set.
void SetAttackValueHook(TAttackValueHook* hook) { attack_hook = hook != nullptr ? hook : &default_hook; }
TAttackValueHook& AttackValueHook() { return *attack_hook; }

tobjectfigures GetObjectParameters(const tjednotka* o) {
    tobjectfigures f;
    // Nil and objects of other kinds return figures that are all 0.
    if (o == nullptr || (o->kind != kKindHuman && o->kind != kKindVehicle && o->kind != kKindBuilding)) return f;
    TakeMoving(f, o);
    // Without a range the object cannot attack, so its three values stay 0 and the hook is not
    // asked.
    if (f.range != 0)
        for (int32_t n = 1; n <= 3; ++n) f.attack[n - 1] = AttackOf(o, n);
    return f;
}

namespace {

// Fills the scratch records for a preview and works out their figures; the
// previewed object, or nil when there is nothing to preview.
tjednotka* BuildPreview(const tjednotka* target, const tclovek* human, int32_t class_override) {
    TScratch& s = Scratch();
    tjednotka* current = nullptr;
    if (const tvehicle* v = AsVehicle(target)) {
        tvehicle* sv = s.vehicle;
        sv->side = v->side;
        sv->nation = v->nation;
        sv->chassis = v->chassis;
        sv->engine = v->engine;
        sv->control = v->control;
        sv->weapon = v->weapon;
        sv->vtype = v->vtype;
        sv->movement = v->movement;
        sv->attack_kind = v->attack_kind;
        // Both links are cleared before a human is seated, so a preview without one shows the
        // vehicle uncrewed.
        sv->driver = nullptr;
        sv->controller = nullptr;
        if (human != nullptr) {
            CopyHuman(s.human, human, class_override);
            // The vehicle passes to the human's side, so upgrades looked up by the vehicle's side
            // are those of the human's side.
            sv->side = human->side;
            // Control 1 and 4 take the human as driver inside the vehicle. Control 2 takes him as
            // a remote controller, who is linked to the vehicle but not inside it. Other kinds of
            // control use no human, and the vehicle is worked out without him.
            if (sv->control == 1 || sv->control == 4) {
                sv->driver = s.human;
                s.human->inside = sv;
            } else if (sv->control == 2) {
                sv->controller = s.human;
            }
            // Runs after the link is set, so the human is worked out in his new place, and before
            // the vehicle that refers to him is recalculated below.
            RecalcHumanParams(s.human);
        }
        current = sv;
    } else if (const tbuilding* b = AsBuilding(target)) {
        tbuilding* sb = s.building;
        sb->side = b->side;
        sb->nation = b->nation;
        sb->btype = b->btype;
        sb->level = b->level;
        sb->turret_weapon = b->turret_weapon;
        sb->attack_kind = b->attack_kind;
        sb->number = b->number;
        sb->x = b->x;
        sb->y = b->y;
        // The post starts empty; the human is put in below as its sole occupant, replacing anyone
        // in the real building.
        sb->occupant_count = 0;
        sb->occupants[0] = nullptr;
        if (human != nullptr) {
            CopyHuman(s.human, human, class_override);
            sb->side = human->side;
            sb->occupant_count = 1;
            sb->occupants[0] = s.human;
            s.human->inside = sb;
            // The human takes the building's position, so a question asked about him during the
            // preview, such as whether he reaches a hex, starts from the post.
            s.human->x = sb->x;
            s.human->y = sb->y;
            RecalcHumanParams(s.human);
        }
        current = sb;
    } else if (target == nullptr && human != nullptr) {
        CopyHuman(s.human, human, class_override);
        current = s.human;
    } else {
        // Reached when both arguments are nil or the target is neither vehicle nor building.
        // Nothing has been copied or linked by then.
        return nullptr;
    }
    RecalcObjectParamsDeep(current);
    return current;
}

} // namespace

void LookAtPreview(const tjednotka* target, const tclovek* human, int32_t class_override,
                   const std::function<void(const tjednotka* previewed, const tclovek* inside)>& look) {
    const tjednotka* current = BuildPreview(target, human, class_override);
    // Both pointers are scratch records, good only during the call: the links are undone right
    // after it and the next preview overwrites the fields. The callback must neither keep them nor
    // start a preview itself.
    if (current != nullptr) look(current, human != nullptr && target != nullptr ? Scratch().human : nullptr);
    Unlink(Scratch());
}

tobjectfigures PreviewObjectParameters(const tjednotka* target, const tclovek* human, int32_t class_override) {
    tobjectfigures f;
    TScratch& s = Scratch();
    tjednotka* current = BuildPreview(target, human, class_override);
    if (current == nullptr) return f;
    TakeMoving(f, current);
    const tbuilding* sb = AsBuilding(current);
    // For these posts the building's own range does not decide whether there is an attack, so a
    // range of 0 must not end the work early.
    const bool manned_post = sb != nullptr && human != nullptr && HumanBuildingClass(GetBuildingClass(sb->btype));
    if (f.range == 0 && !manned_post) {
        Unlink(s);
        return f;
    }
    if (manned_post) {
        for (int32_t n = 1; n <= 3; ++n) f.attack[n - 1] = attack_hook->HumanAttackValue(s.human, n);
        // Range and attack come from the human, while speed, defence and sight remain those of the
        // building.
        f.range = s.human->range;
    } else {
        for (int32_t n = 1; n <= 3; ++n) f.attack[n - 1] = AttackOf(current, n);
    }
    // Unlinked only after the attack values are read, because a control skill may be taken from
    // the linked driver or occupant.
    Unlink(s);
    return f;
}

} // namespace korv
