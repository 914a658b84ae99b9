/*
 * Answers questions about single objects, pairs of objects, hexes and sides, reading the object
 * table, the map, the rule tables and WorldLinks. Small helpers turn an object into a class,
 * control or weapon number, the predicates on readiness, relation, cargo and buildings build on
 * them, and CanDoCommand joins those into one test per command kind. GetDefaultCommand runs that
 * test over kinds in a fixed order, and DefaultCommandOrderCode turns the chosen kind into an
 * order letter. Nearly everything only reads; SumVehicleCargo and HasActiveHealer write to the
 * object, and CanRetrainIn and the Snap functions write to their reference arguments.
 */
#include "world/units/queries.h"

#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/worldlinks.h"
#include "world/rules/rulelinks.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

constexpr int32_t kUnderConstruction = 18;

// The bound is strict: life 250 is down, 251 is not. Below it a human still counts as up while
// IgnoresWounds holds. The pointer is read at once, so callers test for null first.
bool AboveDown(const tjednotka* o) { return o->life > 250 || IgnoresWounds(o); }

// Class 0 stands for "not a human", so a class test such as ClassOf(o) == 4 also proves that o is
// a human, and callers read human data after it without another kind test.
int32_t ClassOf(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr ? h->class_ : 0;
}

int32_t Control(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr ? v->control : 0;
}

int32_t Weapon(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr ? v->weapon : 0;
}

// Both tool weapons are also in the list of WeaponCannotAttack, so a tool vehicle can heal or
// repair but has no usable weapon.
bool IsTool(const tjednotka* o) { return Weapon(o) == 13 || Weapon(o) == 52; }

// Asked for vehicle weapons and for building turrets alike. The cargo weapons 12, 32 and 51 and
// the tools 13 and 52 are in the list; a new weapon that must not attack has to be added here,
// since the default lets it attack.
bool WeaponCannotAttack(int32_t w) {
    switch (w) {
    case 1: case 11: case 12: case 13: case 15: case 30: case 32: case 49: case 51: case 52: case 55: return true;
    default: return false;
    }
}

// The control rule of a vehicle that must be worked: a fit driver for
// control 1, a remote link for control 2, nothing for the others.
bool ControlWorks(const tvehicle* v) {
    switch (v->control) {
    case 1: return v->driver != nullptr && AboveDown(v->driver);
    case 2: return HasRemoteLink(v);
    // Control 4 ends up here too, so a control 4 vehicle without a driver passes this rule
    // although NeedsDriver reports it.
    default: return true;
    }
}

// With any_side set the relation is not looked at. GetDefaultCommand asks in that way, so its
// commands are offered on objects of other sides as well.
bool Friendly(const tjednotka* a, const tjednotka* b, bool any_side) { return any_side || IsFriendOf(a, b); }

bool IsCrate(const tjednotka* o) { return o != nullptr && o->kind == kKindCrate; }

pjednotka InsideOf(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr ? h->inside.get() : nullptr;
}

bool InsideVehicle(const tjednotka* o) { return AsVehicle(InsideOf(o)) != nullptr; }

// Skills are numbered from 1 but stored from 0: skill 3 is skill[2], the entry
// FindActiveController reads directly. The number must be at least 1.
int32_t SkillOf(const tjednotka* o, int32_t skill) {
    const tclovek* h = AsHuman(o);
    return h != nullptr ? h->skill[skill - 1] : 0;
}

// The side and the slot are checked before they index ArtifactUse. Mode 0, given when no valid
// slot is chosen, meets none of the tests of command 48, so that command is then refused.
int32_t CurrentArtifactMode(int32_t side) {
    if (!IsSideNumber(side) || CurrentArtifactSlot < 1 || CurrentArtifactSlot > kArtifactSlots) return 0;
    return ArtifactUse[side][CurrentArtifactSlot].mode;
}

} // namespace

// --- Readiness ---

bool IgnoresWounds(const tjednotka* o) {
    // The wounds are ignored down to life 1, but not at 0, and not while the human is stunned.
    // AboveDown gets here only at life 250 or less.
    const tclovek* h = AsHuman(o);
    return h != nullptr && h->side >= 1 && h->side <= 8 && (h->nation == 0 || h->nation == 2) && h->life > 0 &&
           h->stun_time < 1 && HasResearched(h->side, 5);
}

// Ready means able to act right now. A human inside anything is not ready, and a building is not
// while it is under construction; kinds other than human, vehicle and building need only enough
// life.
bool queries_detail::IsReadyAnyKind(const tjednotka* o) {
    if (o == nullptr || !AboveDown(o)) return false;
    if (const tclovek* h = AsHuman(o)) return h->inside == nullptr && h->stun_time <= 0;
    // A vehicle that has run dry or has nobody to work it is still ready when another object is
    // handling it. FindVehicleHandler gives null at once for a vehicle with fuel, so the walk over
    // the table is made only for dry ones.
    if (const tvehicle* v = AsVehicle(o)) return (v->out_of_fuel == 0 && ControlWorks(v)) || FindVehicleHandler(v) != nullptr;
    if (o->kind == kKindBuilding) return o->activity != kUnderConstruction;
    return true;
}

// Adds the crew to readiness: a building whose kind asks for humans needs at least one occupant.
// Other objects, and buildings that ask for none, are judged by IsReady alone.
bool IsReadyAndManned(const tjednotka* o) {
    if (!IsReady(o)) return false;
    const tbuilding* b = AsBuilding(o);
    return b == nullptr || RuleBuildingHumans(b->btype) == 0 || b->occupant_count >= 1;
}

// Looser than IsReady for humans, who may be inside something, and for vehicles, where a missing
// driver is no obstacle; but a dry vehicle is refused here even when it has a handler.
bool IsReadyForOrders(const tjednotka* o) {
    if (o == nullptr || !AboveDown(o)) return false;
    if (const tclovek* h = AsHuman(o)) return h->stun_time < 1;
    if (const tvehicle* v = AsVehicle(o)) return v->out_of_fuel == 0 && (v->control != 2 || HasRemoteLink(v));
    if (const tbuilding* b = AsBuilding(o)) {
        if (b->activity == kUnderConstruction) return false;
        const int32_t cls = RuleBuildingClass(b->btype);
        // Buildings of these two classes take orders only while their base has power, the same
        // condition HasUsableWeaponAnyKind sets for their turrets.
        if (cls == 32 || cls == 33) return WorldLinks().BaseHasPower(b->base);
        return true;
    }
    return true;
}

// Lets a human inside a building pass where IsReady would refuse, while one inside a vehicle still
// fails. Anything that is not a human is passed on to IsReady.
bool queries_detail::IsReadyOrInsideAnyKind(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    if (h == nullptr) return IsReady(o);
    return !InsideVehicle(h) && AboveDown(h) && h->stun_time <= 0;
}

int32_t GetIdleMark(const tjednotka* o) {
    if (o == nullptr) return 0;
    // The mark needs more than 30 idle ticks, so 31 is the first that counts, and either no orders
    // or a '[' as the first one. It is then 1 for an object with a unitmode and 2 for one without.
    if (o->idle_ticks > 30 && (o->orders == nullptr || o->orders->code == '[') && o->activity < 9)
        return o->unitmode != 0 ? 1 : 2;
    // Objects that are not idle get a mark only when their side has the option on, and then only
    // with unitmode 0.
    if (WorldLinks().IdleMarkOption(o->side)) return o->unitmode != 0 ? 0 : 2;
    return 0;
}

bool IsCommandable(const tjednotka* o) {
    if (o == nullptr || !IsLocalSideObject(o)) return false;
    if (const tvehicle* v = AsVehicle(o)) {
        // A vehicle of control 1 or 4 without a driver can still be commanded while a handler is
        // at work on it, which requires that it is out of fuel.
        if ((v->control == 1 || v->control == 4) && v->driver == nullptr && FindVehicleHandler(v) == nullptr)
            return false;
        if (v->control == 2 && !HasRemoteLink(v)) return false;
    }
    return true;
}

// With LocalSide 0 the objects of every side count as local.
bool IsLocalSideObject(const tjednotka* o) { return o != nullptr && (LocalSide == 0 || o->side == LocalSide); }

// A vehicle that is not of control 2 has nothing missing, so the answer is true for it. For
// control 2 the controller must sit as IsRemoteOperator demands, and if he sits in a building its
// base needs power. When that fails, a handler of a dry vehicle still counts as a link.
bool HasRemoteLink(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    if (v == nullptr) return false;
    if (v->control != 2) return true;
    if (v->controller != nullptr && IsRemoteOperator(v->controller)) {
        const pjednotka c = InsideOf(v->controller);
        if (AsVehicle(c) != nullptr) return true;
        if (const tbuilding* b = AsBuilding(c); b != nullptr && WorldLinks().BaseHasPower(b->base)) return true;
    }
    return FindVehicleHandler(v) != nullptr;
}

// Finds the first placed object in table order that is in activity 38 with this vehicle as its
// target. The early return for a vehicle with fuel matters for cost, because the readiness tests
// call this often and the search is linear.
pjednotka FindVehicleHandler(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    if (v == nullptr || v->out_of_fuel == 0) return nullptr;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const pjednotka p = ObjectTable[i];
        if (p != nullptr && p->placed != 0 && p->activity == 38 && p->action_target == v) return p;
    }
    return nullptr;
}

// --- Relations ---

bool IsEnemyOfSide(int32_t side, const tjednotka* b) {
    // A building of class 38 is an enemy of nobody, whatever its side; IsFriendOf takes the same
    // building as a friend of everybody.
    if (b == nullptr || BuildingClassOf(b) == 38) return false;
    if (GetAttitude(side, b->side) == kEnemy) {
        const int32_t c = Control(b);
        // An abandoned vehicle, of control 1 or 4 with no driver, is no enemy by attitude alone.
        // It is not refused outright either: the side 0 test below still applies to it.
        if (!(b->kind == kKindVehicle && (c == 1 || c == 4)) || AsVehicle(b)->driver != nullptr) return true;
    }
    // An object of side 0 becomes an enemy by its deeds: it counts while its attack target belongs
    // to the asking side.
    return b->side == 0 && b->attack_target != nullptr && b->attack_target->side == side;
}

bool IsEnemyOf(const tjednotka* a, const tjednotka* b) {
    if (a == nullptr || b == nullptr || BuildingClassOf(b) == 38) return false;
    if (GetAttitude(a->side, b->side) == kEnemy) {
        const int32_t c = Control(b);
        if (!(b->kind == kKindVehicle && (c == 1 || c == 4)) || AsVehicle(b)->driver != nullptr) return true;
    }
    // As in IsEnemyOfSide, side 0 turns enemy while it attacks the side of a, except when a is
    // itself a mount chassis.
    return b->side == 0 && b->attack_target != nullptr && b->attack_target->side == a->side && !IsMountChassis(a);
}

// The relation is not symmetric: class 38 is tested on b only, so swapping the arguments can
// change the answer.
bool IsFriendOf(const tjednotka* a, const tjednotka* b) {
    if (a == nullptr || b == nullptr) return false;
    return GetAttitude(a->side, b->side) == kFriend || BuildingClassOf(b) == 38;
}

bool IsAbleFriendOf(const tjednotka* a, const tjednotka* b) { return IsFriendOf(a, b) && AboveDown(b); }

bool IsNeutralTo(const tjednotka* a, const tjednotka* b) {
    return a != nullptr && b != nullptr && GetAttitude(a->side, b->side) == kNeutral;
}

bool IsFriendOfLocalSide(const tjednotka* o) {
    return o != nullptr && (LocalSide == 0 || GetAttitude(o->side, LocalSide) == kFriend);
}

// --- Visibility and weapons ---

bool CanBeInvisible(const tjednotka* o) {
    // Humans of sides 1 to 8 qualify unless their class type is 6. One of three ways is enough:
    // the side's addon together with technology 16, a first order 'I' with p1 1, or activity 43
    // with act_p1 1. This tells whether the human may be invisible, not whether he is.
    const tclovek* h = AsHuman(o);
    if (h == nullptr || h->side < 1 || h->side > 8 || GetHumanClassType(h) == 6) return false;
    if (WorldLinks().SideHasAddon15(h->side) && HasResearched(h->side, 16)) return true;
    if (h->orders != nullptr && h->orders->code == 'I' && h->orders->p1 == 1) return true;
    return h->activity == 43 && h->act_p1 == 1;
}

// The order of the tests decides. Own objects are shown even while invisible; an invisible object
// of another side stays hidden even with a positive seen count or when the local side sees all.
bool IsShownToLocalSide(const tjednotka* o) {
    if (o == nullptr) return false;
    if (o->side == LocalSide) return true;
    if (IsInvisible(o)) return false;
    return o->seen_by[GetVisionSlot(LocalSide)] > 0 || LocalSide == 0 || WorldLinks().LocalSideSeesAll();
}

bool queries_detail::HasUsableWeaponAnyKind(const tjednotka* o) {
    if (o == nullptr || !AboveDown(o) || IsInvisible(o)) return false;
    if (const tclovek* h = AsHuman(o)) {
        // A human in the open needs no further test. Inside, he can fight only from the listed
        // building classes or from a mount chassis; for a vehicle BuildingClassOf gives -1, so the
        // chassis test decides there.
        if (h->inside == nullptr) return true;
        const int32_t cls = BuildingClassOf(h->inside);
        return cls == 4 || cls == 5 || cls == 31 || cls == 35 || IsMountChassis(h->inside);
    }
    if (const tvehicle* v = AsVehicle(o)) return v->out_of_fuel == 0 && !WeaponCannotAttack(v->weapon) && ControlWorks(v);
    if (const tbuilding* b = AsBuilding(o)) {
        const int32_t cls = RuleBuildingClass(b->btype);
        if (cls == 4 || cls == 5 || cls == 31 || cls == 35) return b->occupant_count > 0;
        if (cls == 32 || cls == 33) {
            // Class 32 needs a human inside to fire, class 33 does not. Both need a turret weapon
            // that can attack and a base with power.
            if (cls == 32 && b->occupant_count == 0) return false;
            return !WeaponCannotAttack(b->turret_weapon) && b->base != 0 && WorldLinks().BaseHasPower(b->base);
        }
    }
    return false;
}


bool IsVehicleAttack12(const tjednotka* o) { return o != nullptr && o->kind == kKindVehicle && o->attack_kind == 12; }

// --- Vehicles ---

bool NeedsDriver(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr && (v->control == 1 || v->control == 4) && v->driver == nullptr;
}

bool CanTakeDriverNow(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    // Entry opens 100 ticks before the lock value: with entry_lock 1000 the vehicle takes a driver
    // from tick 900 on. Control 4 also asks for a side from 1 to 8.
    return v != nullptr && (v->control == 1 || (v->control == 4 && v->side >= 1 && v->side <= 8)) &&
           v->driver == nullptr && GameTick + 100 >= v->entry_lock;
}

// Checks the pair, where CanTakeDriverNow looks at the vehicle alone. Control 1 takes humans of
// class types 1 to 4, control 4 takes class 11 only and not in a vehicle of side 0. The same 100
// tick lead on the entry lock applies.
bool CanBeDriverOf(const tjednotka* o, const tjednotka* h) {
    const tvehicle* v = AsVehicle(o);
    if (v == nullptr || AsHuman(h) == nullptr || v->driver != nullptr || GameTick + 100 < v->entry_lock) return false;
    if (v->control == 1) {
        const int32_t t = GetHumanClassType(h);
        return t >= 1 && t <= 4;
    }
    if (v->control == 4) return v->side != 0 && GetHumanClass(h) == 11;
    return false;
}

bool CanEnterVehicle(const tjednotka* v, const tjednotka* h) { return AsVehicle(v) != nullptr && CanBeDriverOf(v, h); }

// Turns false as soon as somebody handles the vehicle, so command 19 is not offered to a second
// helper.
bool NeedsPush(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr && v->engine == 1 && v->out_of_fuel != 0 && FindVehicleHandler(v) == nullptr;
}

bool NeedsFuel(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr && v->engine == 1 && v->fuel < v->fuel_max;
}

bool HasDriver(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr && (v->control == 1 || v->control == 4) && v->driver != nullptr;
}

bool VehicleHasDriver(const tjednotka* o) { return HasDriver(o); }

// Vehicles of vtype 3 are left out because IsLiving claims them, so a vehicle is either a machine
// or a living object and is repaired or healed accordingly.
bool IsMachine(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr && v->vtype != 3;
}

bool IsDamagedMachine(const tjednotka* o) { return IsMachine(o) && o->life < 1000; }
bool IsBadlyDamagedMachine(const tjednotka* o) { return IsMachine(o) && o->life <= 500; }

bool IsComputerControlled(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr && v->control == 3 && v->vtype != 2;
}

bool IsMountChassis(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr && v->chassis == 31;
}

bool CanBoardNearVehicle(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    if (h == nullptr || h->inside != nullptr || h->goal_x != -1) return false;
    // A goal_x of -1 says that goal_y holds an object number and not a coordinate. The test above
    // must come first, or a plain map goal would be looked up as an object.
    const tvehicle* v = AsVehicle(GetObjectByNumber(h->goal_y));
    return v != nullptr && v->life > 250 && v->control == 1 && v->driver == nullptr && ObjectDistance(h, v) < 6;
}

// --- Remote control ---

bool IsRemoteOperator(const tjednotka* h) {
    // The post makes the operator: a class 3 human counts only while he is inside a building of
    // class 36 or a vehicle with weapon 31. Leaving it ends his role at once, and with it the link
    // that HasRemoteLink looks for.
    if (GetHumanClass(h) != 3) return false;
    const pjednotka c = InsideOf(h);
    return BuildingClassOf(c) == 36 || Weapon(c) == 31;
}

bool CanControlMore(const tjednotka* h) {
    // Skill 3 is the number of vehicles he may control: with skill 4 and 3 linked he can take one
    // more, with 4 linked none. IsRemoteOperator must come first, as it proves that h is a human.
    return IsRemoteOperator(h) && AsHuman(h)->remote_count < SkillOf(h, 3);
}

// Accepts the operator himself, a vehicle with weapon 31, whose driver is asked, or a class 36
// building, whose best occupant is chosen. It gives null when nobody has room for another vehicle.
pjednotka FindFreeController(const tjednotka* o) {
    if (o == nullptr) return nullptr;
    if (o->kind == kKindHuman) return CanControlMore(o) ? const_cast<pjednotka>(o) : nullptr;
    if (const tvehicle* v = AsVehicle(o)) return v->weapon == 31 && CanControlMore(v->driver) ? v->driver.get() : nullptr;
    const tbuilding* b = AsBuilding(o);
    if (b == nullptr || RuleBuildingClass(b->btype) != 36) return nullptr;
    pjednotka best = nullptr;
    int32_t best_value = 0;
    for (int i = 0; i < b->occupant_count && i < 16; ++i) {
        const pjednotka h = b->occupants[i];
        if (!CanControlMore(h)) continue;
        // Each linked vehicle weighs double, which spreads the load: skill 6 with 2 linked gives
        // 2, skill 4 with none gives 4 and wins. On a tie the earlier occupant stays.
        const int32_t value = SkillOf(h, 3) - 2 * AsHuman(h)->remote_count;
        // The value can be negative, as skill 3 with 2 linked gives -1, so the null test and not
        // the starting value 0 has to admit the first candidate.
        if (best == nullptr || value > best_value) {
            best = h;
            best_value = value;
        }
    }
    return best;
}

// --- Living objects and classes ---

bool IsLiving(const tjednotka* o) {
    if (o == nullptr) return false;
    const tvehicle* v = AsVehicle(o);
    return o->kind == kKindHuman || (v != nullptr && v->vtype == 3);
}

// Only this test leaves out humans inside something; IsBadlyWoundedLiving below takes them
// wherever they are. Its limit of 500 is included.
bool IsWoundedLiving(const tjednotka* o) { return IsLiving(o) && o->life < 1000 && InsideOf(o) == nullptr; }
bool IsBadlyWoundedLiving(const tjednotka* o) { return IsLiving(o) && o->life <= 500; }

bool IsAnimal(const tjednotka* o) {
    // A creature that belongs to a side other than 0 is no longer an animal here, whatever its
    // class.
    if (AsHuman(o) == nullptr || o->side != 0) return false;
    switch (GetHumanClass(o)) {
    case 12: case 13: case 14: case 18: case 20: case 21: return true;
    default: return false;
    }
}

int32_t GetObjectCategory(const tjednotka* o) {
    if (o == nullptr) return 0;
    switch (o->kind) {
    case kKindHuman: return 1;
    // Living vehicles share category 1 with the humans, in line with IsLiving; the other vehicles
    // are category 2.
    case kKindVehicle: return AsVehicle(o)->vtype == 3 ? 1 : 2;
    case kKindBuilding: return 3;
    default: return 0;
    }
}

int32_t GetHumanClass(const tjednotka* o) { return ClassOf(o); }
// Gives 0 for anything but a human without asking the rules about class 0.
int32_t GetHumanClassType(const tjednotka* o) { return AsHuman(o) != nullptr ? RuleClassType(ClassOf(o)) : 0; }
bool IsReadyClassType3(const tjednotka* o) { return GetHumanClassType(o) == 3 && IsReady(o); }
bool IsReadyClassType4(const tjednotka* o) { return GetHumanClassType(o) == 4 && IsReady(o); }
bool IsReadySoldierClass(const tjednotka* o) { return (ClassOf(o) == 1 || ClassOf(o) == 7) && IsReady(o); }
bool IsClass13(const tjednotka* o) { return ClassOf(o) == 13; }
bool IsClass14(const tjednotka* o) { return ClassOf(o) == 14; }
bool IsClass18(const tjednotka* o) { return ClassOf(o) == 18; }
bool IsClass21(const tjednotka* o) { return ClassOf(o) == 21; }
bool IsClass4Nation2(const tjednotka* o) { return ClassOf(o) == 4 && o->nation == 2; }
bool IsClass4Nation3(const tjednotka* o) { return ClassOf(o) == 4 && o->nation == 3; }
bool IsClass2Nation2WithTech17(const tjednotka* o) {
    return ClassOf(o) == 2 && o->nation == 2 && HasResearched(o->side, 17);
}
bool IsClass4WithTech33(const tjednotka* o) { return ClassOf(o) == 4 && HasResearched(o->side, 33); }
bool IsClass2OrToolVehicle(const tjednotka* o) { return ClassOf(o) == 2 || IsTool(o); }
bool IsImportant(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr && h->importance >= 100;
}
bool AcceptAnyObject(const tjednotka*) { return true; }
bool AcceptAnyObject2(const tjednotka*) { return true; }

// --- Work ---

namespace {
// A building of class 37 is looked after by humans of class 3 only.
bool Class37Rule(const tjednotka* a, const tjednotka* b, bool otherwise) {
    // For such a building the caller's own result is dropped in both directions: a ready class 3
    // human is admitted even if he would not qualify otherwise, and a class 2 human is refused
    // even if he would.
    if (BuildingClassOf(b) == 37) return ClassOf(a) == 3 && IsReady(a);
    return otherwise;
}
} // namespace

bool CanHeal(const tjednotka* a, const tjednotka* b) {
    if (a == nullptr) return false;
    const bool able = (IsReady(a) && (ClassOf(a) == 2 || ClassOf(a) == 16)) || (IsReady(a) && IsTool(a));
    return Class37Rule(a, b, able);
}

bool CanRepair(const tjednotka* a, const tjednotka* b) {
    if (a == nullptr) return false;
    // A human needs only the right class here; readiness is asked of a tool vehicle alone. Class
    // 16 is the one class let through when the class type is 6.
    const bool able = (AsHuman(a) != nullptr && (GetHumanClassType(a) != 6 || ClassOf(a) == 16)) ||
                      (IsReady(a) && IsTool(a));
    return Class37Rule(a, b, able);
}

bool CanImproveBuilding(const tjednotka* o, const tjednotka* h) {
    const tbuilding* b = AsBuilding(o);
    if (b == nullptr) return false;
    // An undamaged building can still be improved by a human whose skill 2 is above its level: at
    // level 3 he needs skill 4.
    return b->life < b->max_life || (AsHuman(h) != nullptr && SkillOf(h, 2) > b->level);
}

bool IsUnderConstruction(const tjednotka* o) {
    return o != nullptr && o->kind == kKindBuilding && o->activity == kUnderConstruction;
}

bool CanTakeOver(const tjednotka* a, const tjednotka* b) {
    const int32_t cls = ClassOf(a);
    if (cls != 4 && cls != 11) return false;
    // Without a target the question is only whether a has a class that takes over at all. With
    // one, class 4 takes humans of class type 6 on side 0 and needs technology 1; class 11 takes a
    // mount chassis of another side or a class 14 creature that has no tamer.
    if (b == nullptr) return true;
    if (b->life <= 250) return false;
    if (cls == 4) return HasResearched(a->side, 1) && GetHumanClassType(b) == 6 && b->side == 0;
    if (IsMountChassis(b)) return b->side != a->side;
    return ClassOf(b) == 14 && AsHuman(b)->tamer == nullptr;
}

// cls is both input and output: for humans of class type 6 a wish for class 1 or 2 is rewritten to
// 15 or 16, and the caller must go on with the new value. It may have been rewritten even when the
// answer is false.
bool CanRetrainIn(const tjednotka* h, const tjednotka* b, int32_t& cls) {
    if (AsHuman(h) == nullptr || AsBuilding(b) == nullptr || cls == ClassOf(h)) return false;
    const int32_t type = GetHumanClassType(h);
    const int32_t nation = h->nation;
    if (type >= 1 && type <= 4) {
        const bool allowed = (cls >= 1 && cls <= 4) || (cls == 5 && nation == 1 && HasResearched(h->side, 1)) ||
                             (cls == 8 && nation == 2 && HasResearched(h->side, 2)) ||
                             (cls == 9 && nation == 3 && HasResearched(h->side, 3));
        if (!allowed) return false;
    } else if (type == 6) {
        const int32_t own = ClassOf(h);
        // Must stand before the rewriting. A human of class 15 who asks for class 1 would
        // otherwise be retrained to the class he has, since the equality test at the top compared
        // 1 with 15.
        if ((own == 15 && cls == 1) || (own == 16 && cls == 2)) return false;
        if (cls == 1) cls = 15;
        else if (cls == 2) cls = 16;
        if (cls != 12 && (cls < 15 || cls > 17)) return false;
        // For these classes the class number is also the technology number, so class 15 needs
        // technology 15.
        if (!HasResearched(h->side, cls)) return false;
        if ((cls == 15 && nation == 1) || (cls == 16 && nation == 2) || (cls == 17 && nation != 2)) return false;
    } else {
        return false;
    }
    // The building must suit the class after rewriting. Of the classes that get this far only 12
    // reaches the default, so it can be learned in any building.
    const int32_t bc = BuildingClassOf(b);
    switch (cls) {
    case 1: case 5: case 8: case 9: case 15: case 17: return bc == 4 || bc == 5;
    case 2: case 16: return bc == 0 || bc == 1 || bc == 35;
    case 3: return bc == 2 || bc == 3;
    case 4: return bc >= 6 && bc <= 8;
    default: return true;
    }
}

// --- Cargo ---

bool CanCarryCargo(const tjednotka* o) {
    if (AsHuman(o) != nullptr) return GetHumanClassType(o) == 2 || ClassOf(o) == 16;
    const int32_t w = Weapon(o);
    return w == 12 || w == 32 || w == 51;
}

bool CarriesCargoKind(const tjednotka* o, int32_t kind) {
    if (!CanCarryCargo(o)) return false;
    // A human holds one kind at a time, a vehicle has an amount for each of the kinds 1 to 4. Kind
    // 0 therefore matches a human with empty hands but is refused for a vehicle, where it would
    // index before the array.
    if (const tclovek* h = AsHuman(o)) return h->cargo_kind == kind;
    if (kind < 1 || kind > 4) return false;
    return AsVehicle(o)->cargo[kind - 1] > 0;
}

bool HasCargo(const tjednotka* o, bool count_kind4) {
    if (!CanCarryCargo(o)) return false;
    if (const tclovek* h = AsHuman(o)) return h->cargo_kind > 0 && (count_kind4 || h->cargo_kind != 4);
    const tvehicle* v = AsVehicle(o);
    // Without kind 4 there must be something besides it: a total of 30 with 30 in cargo[3] gives
    // false, with 20 in cargo[3] true. This relies on cargo_total being current, see
    // SumVehicleCargo.
    return v->cargo_total > 0 && (count_kind4 || v->cargo[3] < v->cargo_total);
}

// A human must have empty hands and takes at most 10. A vehicle holds 100 over all kinds: with 90
// aboard it takes 10 more, with 91 it does not.
bool CanTakeCargo(const tjednotka* o, int32_t n) {
    if (const tclovek* h = AsHuman(o)) return h->cargo_kind == 0 && n <= 10;
    if (const tvehicle* v = AsVehicle(o)) return v->cargo_total + n <= 100;
    return false;
}

bool CanUnloadCargo(const tjednotka* o) {
    if (const tclovek* h = AsHuman(o)) return h->cargo_kind != 4;
    if (const tvehicle* v = AsVehicle(o)) return v->cargo[3] == 0;
    return false;
}

// Has to be called after a change to cargo[], because HasCargo and CanTakeCargo read the stored
// total and would go on answering from the old one. It also asks for the shown information to be
// refreshed.
void SumVehicleCargo(tjednotka* o) {
    tvehicle* v = AsVehicle(o);
    if (v == nullptr) return;
    v->cargo_total = v->cargo[0] + v->cargo[1] + v->cargo[2] + v->cargo[3];
    RequestInfoRefresh(v, false);
}

// --- Buildings ---

int32_t GetBuildingClass(int32_t kind) { return RuleBuildingClass(kind); }

int32_t FindBuildingKind(int32_t building_class, int32_t nation) {
    // Kinds run from 1 to 100 and the lowest match wins. The 0 at the end means there is none,
    // which is possible because no kind is numbered 0.
    for (int32_t k = 1; k <= 100; ++k)
        if (RuleBuildingClass(k) == building_class && RuleBuildingNation(k) == nation) return k;
    return 0;
}

int32_t GetNationBuildingKind(int32_t building_class, int32_t nation) { return FindBuildingKind(building_class, nation); }

// Anything but a building gives -1 and not 0, because 0 is a real class, one of those IsDepot
// accepts.
int32_t BuildingClassOf(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    return b != nullptr ? RuleBuildingClass(b->btype) : -1;
}

bool IsDepot(const tjednotka* o) {
    const int32_t cls = BuildingClassOf(o);
    return cls == 0 || cls == 1 || cls == 35;
}

// Looks at depots of the object's own side only. An equal distance does not replace the earlier
// find, so ties go to the lower table slot; the object itself is a candidate when it is a depot.
pjednotka FindNearestDepot(const tjednotka* o) {
    if (o == nullptr) return nullptr;
    pjednotka best = nullptr;
    int32_t best_distance = 0;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const pjednotka p = ObjectTable[i];
        if (p == nullptr || p->side != o->side || !IsDepot(p)) continue;
        const int32_t d = ObjectDistance(o, p);
        if (best == nullptr || d < best_distance) {
            best = p;
            best_distance = d;
        }
    }
    return best;
}

bool IsClass34Building(const tjednotka* o) { return BuildingClassOf(o) == 34; }

namespace {
// Gives the number of the one placed object of the side that passes the test. A second match ends
// the walk with 0, so the caller cannot tell "none" from "several".
template <typename Test> int32_t FindOnly(int32_t side, Test test) {
    int32_t found = 0;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const pjednotka p = ObjectTable[i];
        if (p == nullptr || p->placed == 0 || p->side != side || !test(p)) continue;
        if (found != 0) return 0;
        found = p->number;
    }
    return found;
}
} // namespace

int32_t FindOnlyClass34Building(int32_t side) { return FindOnly(side, IsClass34Building); }
int32_t FindOnlyClass4Nation3(int32_t side) { return FindOnly(side, IsClass4Nation3); }

bool BaseHasFuelFor(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    if (b == nullptr || b->transport == nullptr || b->base == 0) return false;
    TWorldLinks& links = WorldLinks();
    // Kinds 1 to 3 are looked up in the store of the same number. Kind 5 is content with any of
    // the three, and every other kind gives false.
    if (b->fuel_kind >= 1 && b->fuel_kind <= 3) return links.BaseStore(b->base, b->fuel_kind) > 0;
    if (b->fuel_kind == 5)
        return links.BaseStore(b->base, 1) > 0 || links.BaseStore(b->base, 2) > 0 || links.BaseStore(b->base, 3) > 0;
    return false;
}

pjednotka PickOccupantByClass(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    if (b == nullptr) return nullptr;
    static constexpr int32_t kPreference[] = {12, 16, 15, 17};
    pjednotka best = nullptr;
    // The lowest rank found so far, starting at the length of kPreference; the two must change
    // together. The inner loop tries only better ranks, so with occupants of classes 17, 15 and 16
    // the choice moves from rank 3 to 2 to 1. A class 12 ends the search, and among equals the
    // first stays.
    int best_rank = 4;
    for (int i = 0; i < b->occupant_count && i < 16; ++i) {
        const int32_t cls = ClassOf(b->occupants[i]);
        for (int rank = 0; rank < best_rank; ++rank) {
            if (cls != kPreference[rank]) continue;
            if (rank == 0) return b->occupants[i];
            best = b->occupants[i];
            best_rank = rank;
        }
    }
    return best;
}

// The counterpart of FindFreeController with the same three sources, but it wants an operator who
// has vehicles linked. In a building the highest skill 3 wins, without regard to how many he
// controls.
pjednotka FindActiveController(const tjednotka* o) {
    if (o == nullptr) return nullptr;
    if (const tclovek* h = AsHuman(o)) return h->remote_count > 0 ? const_cast<pjednotka>(o) : nullptr;
    if (const tvehicle* v = AsVehicle(o)) {
        const tclovek* d = AsHuman(v->driver);
        return v->weapon == 31 && d != nullptr && d->remote_count > 0 ? v->driver.get() : nullptr;
    }
    const tbuilding* b = AsBuilding(o);
    if (b == nullptr || RuleBuildingClass(b->btype) != 36) return nullptr;
    pjednotka best = nullptr;
    for (int i = 0; i < b->occupant_count && i < 16; ++i) {
        const tclovek* h = AsHuman(b->occupants[i]);
        if (h == nullptr || h->remote_count == 0) continue;
        if (best == nullptr || h->skill[2] > AsHuman(best)->skill[2]) best = b->occupants[i];
    }
    return best;
}

// Not a plain query: a healer link that no longer holds is cleared here. It holds while the healer
// is in activity 14 on this object with its life at 500 or less, or while his first order is an
// 'l' that names the object's number.
bool HasActiveHealer(tjednotka* o) {
    if (o == nullptr || o->healer == nullptr) return false;
    const pjednotka h = o->healer;
    const bool healing = h->activity == 14 && h->action_target == o && o->life <= 500;
    const bool ordered = h->orders != nullptr && h->orders->code == 'l' && h->orders->p3 == o->number;
    if (!healing && !ordered) o->healer = nullptr;
    return o->healer != nullptr;
}

// --- Map and side look-ups ---

int32_t GetHexOccupancy(int32_t x, int32_t y) {
    // A unit hides what else is on the hex: 1 for a unit, 2 for an env without a unit, 0 for
    // neither or for no cell.
    const thexcell* h = HexAt(x, y);
    if (h == nullptr) return 0;
    if (h->unit != nullptr) return 1;
    return h->env != nullptr ? 2 : 0;
}

int32_t GetMapMarkKindAt(int32_t x, int32_t y, int32_t side) {
    if (IsOutsideMap(x, y)) return -1;
    return WorldLinks().MapMarkKindAt(x, y, side);
}

bool HasMapMarkKind2At(int32_t x, int32_t y, int32_t side) { return GetMapMarkKindAt(x, y, side) == 2; }

int32_t GetGroundWearSum(int32_t x, int32_t y) {
    if (IsOutsideMap(x, y)) return 0;
    int32_t gx, gy;
    HexToGraphicHex(x, y, gx, gy);
    // The hex itself weighs three times as much as a neighbour, and only the low four bits of
    // grass count. With 10 in the middle and 5 on each neighbour the sum is 30 + 30 = 60; it
    // cannot exceed 9 * 15 = 135.
    int32_t sum = 3 * (Node(gx, gy).grass & 15);
    for (int d = 0; d < 6; ++d) sum += Node(gx + HexDirX[d], gy + HexDirY[d]).grass & 15;
    return sum;
}

bool IsBackHexFree(int32_t x, int32_t y, int32_t d) {
    if (d < 0 || d > 5) return false;
    // The place asked about lies five steps away in direction d, not next to (x, y). With a
    // direction offset of (1, 0), hex (20, 10) leads to (25, 10).
    const int32_t bx = x + 5 * HexDirX[d], by = y + 5 * HexDirY[d];
    if (IsOutsideMap(bx, by) || GetStepCost(bx, by, 6, 1) == 0) return false;
    // Runs over seven offsets, one more than the directions 0 to 5 that d allows. Only buildings
    // and cells that do not exist refuse the place; other units there do not.
    for (int k = 0; k <= 6; ++k) {
        const thexcell* h = HexAt(bx + HexDirX[k], by + HexDirY[k]);
        if (h == nullptr || AsBuilding(h->unit) != nullptr) return false;
    }
    return true;
}

namespace {
// Walks the remembered buildings anchored within 3 hexes whose footprint
// holds the hex; accept decides which count.
template <typename Accept> const tjednotka* FindRememberedBuilding(int32_t x, int32_t y, Accept accept) {
    TWorldLinks& links = WorldLinks();
    for (int32_t i = 0; i < links.RememberedCount(); ++i) {
        const tjednotka* r = links.Remembered(i);
        // The distance test is a cheap way past most entries before the footprint is searched, and
        // it also keeps the offsets below small. A footprint reaching further than 3 hexes from
        // its anchor would be missed.
        if (r == nullptr || r->kind != kKindBuilding || HexDistance(r->x, r->y, x, y) > 3) continue;
        const thexlist* s = r->shape;
        if (s == nullptr || s->count < 1 || s->count > MaxHexListCount) continue;
        // The footprint is stored relative to the anchor: for a building at (40, 22) the hex (41,
        // 20) is looked up as (1, -2). The count has been checked above, before the list is
        // searched.
        if (!in_shape(PackHexEntry(static_cast<int16_t>(x - r->x), static_cast<int16_t>(y - r->y)), s)) continue;
        if (accept(r)) return r;
    }
    return nullptr;
}
} // namespace

// Kind 1 looks for a remembered building of an enemy side and moves x and y to its anchor; kind 2
// looks for a remembered crate on exactly this hex and moves nothing. On a false answer the
// coordinates are unchanged.
bool SnapHexToEnemyArea(int32_t& x, int32_t& y, int32_t kind, int32_t side) {
    const thexcell* h = HexAt(x, y);
    if (h == nullptr || h->fog_objects == 0) return false;
    if (kind == 2) {
        TWorldLinks& links = WorldLinks();
        for (int32_t i = 0; i < links.RememberedCount(); ++i) {
            const tjednotka* r = links.Remembered(i);
            if (r != nullptr && r->kind == kKindCrate && r->x == x && r->y == y) return true;
        }
        return false;
    }
    if (kind != 1) return false;
    const tjednotka* r =
        FindRememberedBuilding(x, y, [side](const tjednotka* b) { return GetAttitude(side, b->side) == kEnemy; });
    if (r == nullptr) return false;
    x = r->x;
    y = r->y;
    return true;
}

bool SnapHexToRememberedBuilding(int32_t& x, int32_t& y, int32_t side) {
    const thexcell* h = HexAt(x, y);
    if (h == nullptr || h->fog_objects == 0) return false;
    const tjednotka* r = FindRememberedBuilding(x, y, [](const tjednotka*) { return true; });
    if (r == nullptr) return false;
    // The hex is moved before the side and class are judged, so x and y may have changed even when
    // the answer is false. Callers that need the original hex pass copies.
    x = r->x;
    y = r->y;
    const int32_t cls = BuildingClassOf(r);
    return r->side != side && cls != 31 && cls != 32;
}

int32_t GetUpgradeValue(int32_t upgrade, int32_t side) {
    if (side >= 1 && side <= 8) {
        // Goes from the top level down, so the highest researched one counts even if a lower one
        // is missing. Sides outside 1 to 8 get the value of level 0.
        for (int level = 3; level >= 1; --level)
            if (HasResearched(side, RuleUpgradeTech(upgrade, level))) return RuleUpgradeLevel(upgrade, level);
    }
    return RuleUpgradeLevel(upgrade, 0);
}

int32_t GetSideLimit(int32_t side, int32_t limit_kind) {
    int32_t t1, t2, t3;
    if (limit_kind == 2) t1 = 57, t2 = 58, t3 = 59;
    else if (limit_kind == 3) t1 = 60, t2 = 61, t3 = 62;
    else return 100;
    // The last stage is given as a negative number; whoever compares it with a count takes the
    // size, as IsUnderSideLimit does with Abs, which makes it 15. The highest technology is tested
    // first, so the earlier ones need not be present.
    if (HasResearched(side, t3)) return -15;
    if (HasResearched(side, t2)) return 12;
    if (HasResearched(side, t1)) return 9;
    return 6;
}

namespace {
bool LimitedGame() { return MultiplayerGame != 0 && !WorldLinks().MissionNamesCampaign(); }
int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
} // namespace

// Limits bind only in a LimitedGame. The count must be below the limit so that one more fits: with
// a limit of 9, a count of 8 passes and 9 does not.
bool IsUnderSideLimit(int32_t side, int32_t limit_kind) {
    if (!LimitedGame()) return true;
    if (limit_kind == 2) return WorldLinks().SideRemoteCount(side) < Abs(GetSideLimit(side, 2));
    if (limit_kind == 3) return WorldLinks().SideComputerCount(side) < Abs(GetSideLimit(side, 3));
    return true;
}

// Follows the pattern of GetSideLimit: the last stage is negative, and 100 stands for a game
// without limits.
int32_t GetSpecialClassLimit(int32_t side) {
    if (!LimitedGame()) return 100;
    if (HasResearched(side, 53)) return -5;
    if (HasResearched(side, 52)) return 4;
    if (HasResearched(side, 51)) return 3;
    return 2;
}

bool ShouldWarnAttack(const tjednotka* o) {
    if (o == nullptr) return false;
    TWorldLinks& links = WorldLinks();
    const pjednotka attacker = GetObjectByNumber(o->last_attacker);
    // What humans and vehicles have in common: an attacker from another side that can still be
    // found, life at 500 or less, and, outside multiplayer, an object of the local side.
    const bool common = attacker != nullptr && attacker->side != o->side && o->life <= 500 &&
                        (MultiplayerGame != 0 || o->side == LocalSide);
    if (AsHuman(o) != nullptr) {
        bool option = links.AttackWarningOption(o->side);
        switch (ClassOf(o)) {
        // These classes are warned about when either the general option or the worker option of
        // their side is on.
        case 2: case 3: case 4: case 12: case 16: case 17: option = option || links.WorkerWarningOption(o->side); break;
        default: break;
        }
        return option && common;
    }
    if (AsVehicle(o) != nullptr) return links.VehicleWarningOption(o->side) && common && !IsMountChassis(o);
    return false;
}

// --- Command applicability ---

namespace {

bool WithoutTarget(const tjednotka* a, int32_t x, int32_t y, int32_t kind, bool preliminary) {
    const thexcell* h = HexAt(x, y);
    const tjednotka* u = h != nullptr ? h->unit : nullptr;
    switch (kind) {
    case 1: case 2: case 7: case 8: return h != nullptr && h->env == nullptr;
    case 10: {
        const tvehicle* v = AsVehicle(a);
        return v != nullptr && v->controller != nullptr;
    }
    // Kinds 12, 13 and 14 stand for crate types 1, 2 and 3, hence the 11: kind 13 needs a crate of
    // type 2. Kind 15 below takes a crate of any type.
    case 12: case 13: case 14: return CanCarryCargo(a) && IsCrate(u) && u->crate_type == kind - 11;
    case 15: return CanCarryCargo(a) && IsCrate(u);
    case 16: case 17: return true;
    case 26: return ClassOf(a) == 4;
    case 32: return h != nullptr && h->env != nullptr && RuleEnvSetDestroy(h->env->set);
    case 33: return IsClass4Nation2(a) && HasMapMarkKind2At(x, y, a->side);
    case 43: case 44: {
        // Copies, because the Snap functions move the hex they are given and this is only a
        // question.
        int32_t sx = x, sy = y;
        return SnapHexToEnemyArea(sx, sy, kind == 43 ? 1 : 2, a->side);
    }
    case 45: return h != nullptr && h->env == nullptr && h->vis[GetVisionSlot(a->side)] >= 0;
    case 48: return CurrentArtifactMode(a->side) == 3;
    case 51: {
        int32_t sx = x, sy = y;
        return ClassOf(a) == 2 && SnapHexToRememberedBuilding(sx, sy, a->side);
    }
    default: return preliminary;
    }
}

bool ArtifactTarget(const tjednotka* a, const tjednotka* b) {
    const int32_t m = CurrentArtifactMode(a->side);
    if (m == 4) return true;
    if (m < 8 || m > 15) return false;
    // Modes 8 to 15 hold two choices. The remainder picks the target's kind, with 0 for any kind,
    // and the half picks the relation: up to 11 a friend, from 12 an enemy. Mode 13 gives 13 % 4 =
    // 1, so it takes an enemy human.
    switch (m % 4) {
    case 1: if (b->kind != kKindHuman) return false; break;
    case 2: if (b->kind != kKindVehicle) return false; break;
    case 3: if (b->kind != kKindBuilding) return false; break;
    default: break;
    }
    return m <= 11 ? IsFriendOf(a, b) : IsEnemyOf(a, b);
}

// CanDoCommand has already made sure that a and b are two different placed objects, so neither is
// tested for null here. any waives the friendship tests; flag matters to command 2 alone, where it
// admits a human who is inside something.
bool WithTarget(const tjednotka* a, const tjednotka* b, int32_t kind, bool any, bool flag) {
    const int32_t b_class = BuildingClassOf(b);
    const bool a_oof = AsVehicle(a) != nullptr && AsVehicle(a)->out_of_fuel != 0;
    switch (kind) {
    case 1: case 5: case 7: case 8: case 45: return true;
    case 2: return flag || !(AsHuman(b) != nullptr && InsideOf(b) != nullptr);
    case 3:
        // Class 14 creatures and mount chassis may be healed without being friends of the healer.
        return IsReadyClassType4(a) && IsWoundedLiving(b) && (any || IsFriendOf(a, b) || IsClass14(b) || IsMountChassis(b));
    case 4: return IsReadyClassType3(a) && IsDamagedMachine(b) && Friendly(a, b, any);
    case 6: return CanHeal(a, b) && CanImproveBuilding(b, a) && Friendly(a, b, any);
    case 11: return CanTakeOver(a, b) && GetHumanClassType(b) == 6;
    case 12: case 13: case 14: case 15: {
        // A depot may be the source as well as a carrier. The target is then another friendly,
        // finished depot, or a crate of the type that the command number names.
        if (!CanCarryCargo(a) && !IsDepot(a)) return false;
        if (IsDepot(b) && b != a && IsFriendOf(a, b) && !IsUnderConstruction(b)) return true;
        return IsCrate(b) && (kind == 15 || b->crate_type == kind - 11);
    }
    case 16: case 17: return b->kind == kKindHuman || b->kind == kKindVehicle;
    case 18: return CarriesCargoKind(a, 2) && NeedsFuel(b) && b != a && Friendly(a, b, any);
    case 19: return GetHumanClassType(a) == 3 && NeedsPush(b);
    case 20:
        return AsHuman(a) != nullptr && CanEnterVehicle(b, a) && !InsideVehicle(a) && b->life >= 251 &&
               !IsUnderConstruction(b);
    case 21: return CanRepair(a, b) && IsUnderConstruction(b) && Friendly(a, b, any);
    case 22:
        // A crate of type 4 can be picked up by a human only while its anim2 is 1; vehicles are
        // not held to that.
        return CanCarryCargo(a) && IsCrate(b) && (b->crate_type != 4 || AsHuman(a) == nullptr || b->anim2 == 1);
    case 23: {
        const tbuilding* bb = AsBuilding(b);
        if (bb == nullptr || RuleBuildingHumans(bb->btype) == 0 || b->life <= 250) return false;
        const tbuilding* ab = AsBuilding(a);
        // Either a human who is not already in b goes in, or another building sends its occupants
        // over. An enemy's building can be entered only while it is empty.
        const bool mover = (AsHuman(a) != nullptr && InsideOf(a) != b) || (ab != nullptr && ab->occupant_count > 0 && a != b);
        return mover && (!IsEnemyOf(a, b) || bb->occupant_count == 0);
    }
    case 24:
        return HasCargo(a, false) && IsDepot(b) && !IsUnderConstruction(b) && b->life > 250 && !a_oof &&
               Friendly(a, b, any);
    case 25: return CanTakeOver(a, b) && (IsMountChassis(b) || IsClass14(b));
    case 27: return IsClass4Nation3(a) && b_class == 34 && Friendly(a, b, any);
    case 28: return (a->kind == kKindHuman || (a->kind == kKindVehicle && !IsVehicleType2(a))) && b_class == 34;
    case 29: return IsClass4WithTech33(a) && IsComputerControlled(b) && b->side != a->side;
    case 31:
        return CanCarryCargo(a) && IsDepot(b) && b->transport != nullptr && !a_oof && !IsUnderConstruction(b) &&
               Friendly(a, b, any);
    case 33: return IsClass4Nation2(a) && b_class == 30;
    case 34: return ClassOf(a) == 5 && (b->kind == kKindHuman || HasDriver(b));
    case 35: {
        const tvehicle* v = AsVehicle(a);
        // Refuelling is offered only when more than 3333 is missing: with fuel_max 10000 a vehicle
        // holding 6667 is refused and one holding 6666 is accepted.
        if (v == nullptr || !NeedsFuel(v) || v->fuel_max - v->fuel <= 3333) return false;
        if (AsBuilding(b) != nullptr) {
            const bool source = (b_class >= 0 && b_class <= 3) || b_class == 29 ||
                                (b_class >= 16 && b_class <= 25 && WorldLinks().HasFuelStock(b));
            return source && IsReady(b) && !IsUnderConstruction(b) && Friendly(a, b, any);
        }
        return CarriesCargoKind(b, 2);
    }
    case 37: return ClassOf(a) == 2 && b->kind == kKindBuilding;
    case 38: return a->kind == kKindVehicle && (b_class == 2 || b_class == 3) && !IsUnderConstruction(b);
    case 39: return IsClass34Building(a) && IsClass4Nation3(b) && Friendly(a, b, any);
    case 42: {
        const tclovek* h = AsHuman(a);
        // The 10 is the most a human can take, so the receiver must have room for a full load.
        // Handing over to a human of the same side is excluded.
        return h != nullptr && h->cargo_kind > 0 && CanTakeCargo(b, 10) && Friendly(a, b, any) &&
               !(b->kind == kKindHuman && b->side == a->side);
    }
    case 46: {
        const tvehicle* v = AsVehicle(b);
        return FindFreeController(a) != nullptr && v != nullptr && v->control == 2 && v->controller == nullptr &&
               Friendly(a, b, any);
    }
    case 47: {
        const tvehicle* v = AsVehicle(b);
        if (v == nullptr || v->control != 2 || v->controller == nullptr) return false;
        // The command may be given to the controller himself or to the building or vehicle he sits
        // in.
        const bool mine = v->controller == a ||
                          ((a->kind == kKindBuilding || a->kind == kKindVehicle) && InsideOf(v->controller) == a);
        return mine && Friendly(a, b, any);
    }
    case 48: return ArtifactTarget(a, b);
    case 49: return a->kind == kKindBuilding && b->kind == kKindBuilding && WorldLinks().CanJoinBase(a, b);
    case 50: {
        const tbuilding* bb = AsBuilding(b);
        return GetHumanClassType(a) == 2 && bb != nullptr && b->side != a->side && bb->occupant_count == 0 &&
               (bb->base == 0 || IsDepot(b));
    }
    default: return false;
    }
}

} // namespace

// Takes the question apart: without a target the hex decides in WithoutTarget, with one the pair
// decides in WithTarget. Where no pair can be formed, because a is missing, a or b is not placed,
// or both are the same object, the preliminary answer stands, which is false for every kind but 9.
bool CanDoCommand(const tjednotka* a, const tjednotka* b, int32_t x, int32_t y, int32_t kind, bool any_side,
                  bool flag) {
    bool preliminary = false;
    if (kind == 9)
        preliminary = b != nullptr && FindFreeController(b) != nullptr &&
                      (a == nullptr || (a->kind == kKindVehicle && (any_side || IsFriendOf(a, b))));
    if (a == nullptr || a->placed == 0 || b == a || (b != nullptr && b->placed == 0)) return preliminary;
    if (b == nullptr) return WithoutTarget(a, x, y, kind, preliminary);
    return WithTarget(a, b, kind, any_side, flag);
}

bool CanDoCommandOn(const tjednotka* a, const tjednotka* b, int32_t kind, bool any_side, bool flag) {
    // Passes hex (0, 0), so it is meant for calls with a target; with a null b the commands that
    // look at the hex would be judged there.
    return CanDoCommand(a, b, 0, 0, kind, any_side, flag);
}

int32_t GetDefaultCommand(const tjednotka* a, const tjednotka* b, int32_t x, int32_t y, bool flag) {
    if (a == nullptr || a->placed == 0) return 0;
    auto can = [&](int32_t kind) { return CanDoCommand(a, b, x, y, kind, true, flag); };
    if (b == nullptr) {
        const thexcell* h = HexAt(x, y);
        // A remembered crate under fog comes before the other commands for a hex. The snapping is
        // done on copies, so only the command is reported and not a new hex.
        if (CanCarryCargo(a) && h != nullptr && h->fog_objects != 0) {
            int32_t sx = x, sy = y;
            if (SnapHexToEnemyArea(sx, sy, 2, a->side)) return 22;
        }
        if (IsVehicleAttack12(a) && !IsBlockedOrOutside(x, y) && h->env != nullptr && RuleEnvSetDestroy(h->env->set))
            return 2;
        if (can(51)) return 51;
        if (can(43)) return 43;
        return 0;
    }
    if (b == a || b->placed == 0) return (a->kind != kKindBuilding || AsBuilding(a)->occupant_count > 0) ? 1 : 0;
    if (IsInvisible(b) && b->side != a->side) return 30;
    // The order of the list is the priority and the first possible command wins. A class type 3
    // human facing a damaged vehicle that has also run dry therefore gets 19 before 4.
    for (int32_t kind : {18, 19, 3, 42, 20, 4, 21, 22, 11, 25, 24, 35, 31})
        if (can(kind)) return kind;
    // Work on a building gives way to entering it, unless its life is below 250: at 249 the answer
    // is 6 even if command 23 is possible.
    if (can(6) && (b->life < 250 || !can(23))) return 6;
    // Taking an empty building of another side is carried out by entering it, so 50 is reported as
    // 23.
    if (can(50)) return 23;
    if (can(28)) return 28;
    if (IsEnemyOf(a, b)) {
        if (b->life <= 250 && can(29)) return 29;
        if (HasUsableWeapon(a)) return 2;
        return a->kind != kKindBuilding ? 1 : 0;
    }
    if (can(23)) return 23;
    // Enemies have been dealt with above. What can still be attacked by default is an object of
    // side 0 or a neutral one, crates excepted.
    if (HasUsableWeapon(a) && !IsCrate(b) && (b->side == 0 || IsNeutralTo(a, b))) return 2;
    if (GetAttitude(a->side, b->side) == kEnemy && IsReadyClassType3(a) && IsDamagedMachine(b) && Control(b) == 1 &&
        AsVehicle(b)->driver == nullptr)
        return 4;
    return (AsHuman(b) != nullptr && InsideOf(b) != nullptr) ? 0 : 1;
}

int32_t GetDefaultCommandOn(const tjednotka* a, const tjednotka* b, bool flag) {
    return GetDefaultCommand(a, b, 0, 0, flag);
}

// The letters are case sensitive: 't' belongs to 19 and 'T' to 11 and 25, 'o' to 6 and 'O' to 18.
// The 'l' of command 3 is the code HasActiveHealer looks for. Kinds not listed, among them 0, 1
// and 22, give 'M'.
char DefaultCommandOrderCode(int32_t kind) {
    switch (kind) {
    case 2: return 'A';
    case 3: return 'l';
    case 4: return 'r';
    case 6: return 'o';
    case 11: case 25: return 'T';
    case 18: return 'O';
    case 19: return 't';
    case 20: return 'E';
    case 21: return 'h';
    case 23: return 'e';
    case 24: return 'v';
    case 28: return 'q';
    case 31: return '<';
    case 35: return 'X';
    case 42: return '5';
    default: return 'M';
    }
}

} // namespace korv
