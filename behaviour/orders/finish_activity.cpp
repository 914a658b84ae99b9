/*
 * Turns the number of an ended activity into its effect on the world and decides what the object
 * does next. FinishActivity answers waits itself and hands the rest to FinishOtherActivity, where
 * the tests run in order: a case that starts a follow-up returns, and whatever falls through ends
 * idle. The helpers for work done in spells (hacking, taming, contamination, launch) return true
 * when the caller must leave the activity they set alone, and add up their points in nostop or
 * look again at the target. Effects that alter an object's side or parameters take it off the map
 * first and put it back afterwards.
 */
#include "behaviour/orders/finish_activity.h"

#include <algorithm>

#include "behaviour/orders.h"
#include "behaviour/orders/executor_hooks.h"
#include "behaviour/unit_ai_hooks.h"
#include "behaviour/unit_boarding.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_links.h"
#include "behaviour/unit_mines.h"
#include "behaviour/unit_ops.h"
#include "behaviour/unit_pass.h"
#include "behaviour/unit_steps.h"
#include "core/random.h"
#include "world/economy/bases.h"
#include "world/units/allegiance.h"
#include "world/units/buildingchange.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_vehicles.h"
#include "world/units/destruction.h"
#include "world/units/entering.h"
#include "world/economy/experience.h"
#include "world/objects/face_human.h"
#include "world/economy/extensions.h"
#include "world/units/creation.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/rules/params_math.h"
#include "world/objects/objmap_hooks.h"
#include "world/economy/params.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"

namespace korv {
namespace {

constexpr int32_t kEventVehicleConstructed = 5;
constexpr int32_t kEventWeaponPlaced = 7;
constexpr int32_t kEventBuildingComplete = 8;
constexpr int32_t kEventUpgradeComplete = 9;
constexpr int32_t kEventResearchComplete = 10;
constexpr int32_t kEventBuildingCaptured = 14;
constexpr int32_t kEventDeinvisibled = 25;
constexpr int32_t kEventArtifactResearch = 40;
constexpr int32_t kEventSpecResearch = 46;
constexpr int32_t kTextBuildingComplete = 453;
constexpr int32_t kTextUpgradeComplete = 454;
constexpr int32_t kTextResearchComplete = 462;
constexpr int32_t kTextVehicleCaptured = 452;

// Gives 0 for an object without orders, so a comparison with an order letter simply fails and
// needs no null test.
char FirstCode(const tjednotka* o) { return o->orders != nullptr ? o->orders->code : 0; }

void Bark(const tjednotka* o, int32_t event) { UnitInterfaceHooks().PlayExclamation(o, 2, event, false); }

// Taking one of these classes passes on the whole base record, and the capture pays more
// experience.
bool IsDepotClass(int32_t c) { return c == 0 || c == 1 || c == 35; }

void RecalcAllBases() {
    // Base numbers start at 1, and 0 on a building means that it belongs to no base, so the loop
    // runs up to and including the size.
    for (int32_t k = 1; k <= static_cast<int32_t>(Bases.size()); ++k) RecalcBase(k);
}

// Re-placed with recomputed parameters.
void Replace(tjednotka* o) {
    // The flag is remembered before the removal, so an object that was off the map gets new
    // parameters but is not put on it.
    const bool placed = o->placed != 0;
    if (placed) RemoveUnitFromMap(o, true);
    RecalcObjectParamsDeep(o);
    if (placed) PlaceUnitOnMap(o, true);
}

// Occupants that wait for the building's work with '[' are done with it.
void FinishWaitingOccupants(tbuilding* b) {
    // An occupant with another head order, or an empty slot, is passed over.
    for (int32_t i = 0; i < b->occupant_count && i < 16; ++i)
        if (pjednotka h = b->occupants[i]; h != nullptr && FirstCode(h) == '[') FinishOrder(h, false);
}

// The order of steps matters: MakeIdle and Replace come first, because MakeIdle would wipe the
// follow-up activity that the building's class may start further down.
void BuildingComplete(tbuilding* b) {
    b->max_life = 1000;
    // The builder joins the occupants and gets 'u' ahead of its other orders, so it goes out by
    // the ordinary way, through LeaveBuilding.
    if (tclovek* m = AsHuman(b->mason)) {
        b->mason = nullptr;
        if (b->occupant_count < 16) b->occupants[b->occupant_count++] = m;
        InsertOrderFirst(m, m->plan_flag)->code = 'u';
    }
    MakeIdle(b);
    Replace(b);
    UnitInterfaceHooks().StampFinished(b);
    const int32_t cls = BuildingClassOf(b);
    // Class 37 goes straight into activity 53 with the duration it already has; it takes no part
    // in the linking, base recount, messages and events below.
    if (cls == 37) {
        BeginActivity(b, 53, 0, b->act_duration);
        return;
    }
    // Here act_p3 carries the weapon to mount; 0 and 1 mount none.
    if ((cls == 32 || cls == 33) && b->act_p3 > 1) SetBuildingWeapon(b, b->act_p3, true);
    if (cls == 2 || cls == 3 || (cls >= 16 && cls <= 25)) RelinkExtensions(b->side);
    if (cls == 0 && b->life > 250) RecountBaseMembers(b->base);
    // The buildings are assigned to bases before the bases are recalculated, since the sums depend
    // on who belongs where. Life must be above 250: 250 is too little, 251 is enough.
    if (cls == 1 && b->life > 250) {
        AssignBuildingBases();
        RecalcAllBases();
    }
    // Picks the work the building begins by itself. A class 29 building gets 27: with life 400 it
    // starts activity 27 at once, with life 200 it starts activity 29 and keeps 27 in suspend for
    // later.
    int32_t planned = 0;
    if (cls >= 26 && cls <= 28) planned = 28;
    if (cls == 29 || cls == 30) planned = 27;
    if (planned != 0) {
        if (b->life <= 250) {
            b->suspend = static_cast<uint8_t>(planned);
            BeginActivity(b, 29, 0, GetBuildingWorkInterval(b));
        } else {
            BeginActivity(b, planned, 0, GetBuildingWorkInterval(b));
        }
    }
    RecalcBase(b->base);
    const tdefbuilding& k = tdefbuildings.buildings[b->btype];
    // A type with upgraded_from -1 was built from nothing; any other value means that an existing
    // building was upgraded, which has its own message and event.
    if (k.upgraded_from == -1) {
        ShowSideMessageId(b->side, kTextBuildingComplete, 1500, 0);
        raise_event1(kEventBuildingComplete, b->number);
    } else {
        ShowSideMessageId(b->side, kTextUpgradeComplete, 1500, 0);
        raise_event1(kEventUpgradeComplete, b->number);
    }
    InfoRefreshRequested = true;
    UnitInterfaceHooks().RefreshFactoryChoices();
}

void ResearchDone(tbuilding* b) {
    const int32_t t = b->research;
    // Research number 0 stands for work without an entry in TechState: the event is raised and the
    // target dropped, but no technology is marked.
    if (t == 0) {
        raise_event1(kEventSpecResearch, b->number);
        b->action_target = nullptr;
        MakeIdle(b);
        RecalcBase(b->base);
        return;
    }
    // A technology takes effect once per side. If another building finished it first, this block
    // is skipped, yet the building still becomes idle and its waiting occupants are released
    // below.
    if (t <= MaxTechs && IsSideNumber(b->side) && TechState[t][b->side].researched == 0) {
        // Marked before the upgrades and recalculations, so that they already find the technology
        // researched.
        TechState[t][b->side].researched = 1;
        TechState[t][b->side].allowed = 0;
        if (t >= 48 && t <= 68) ApplyTechUpgrades(t, b->side);
        if (t == 5) RecalcAllParams(true, false, false, b->side);
        if (t == 20) RefreshClass4Sights(b->side);
        // Technology 24 raises two events: this one with the building's number, then the general
        // one with 24 and the building's number.
        if (t == 24) raise_event1(kEventArtifactResearch, b->number);
        raise_event2(kEventResearchComplete, t, b->number);
        ShowSideMessageId(b->side, kTextResearchComplete, 1500, 0);
        UnitInterfaceHooks().AddHistoryEvent(13, b->side, 0);
        UnitInterfaceHooks().StampFinished(b);
        InfoRefreshRequested = true;
    }
    MakeIdle(b);
    UnitInterfaceHooks().RefreshFactoryChoices();
    RecalcBase(b->base);
    FinishWaitingOccupants(b);
}

// A chassis in construct[0] means a vehicle was built. It is not created here: the factory goes on
// to activity 24, and FinishVehicleProduction makes the vehicle. Without a chassis, construct[3]
// is a weapon for the building in action_target.
void ProductionDone(tbuilding* b) {
    if (b->construct[0] != 0) {
        BeginActivity(b, 24, 1, 105);
        RecalcBase(b->base);
        UnitInterfaceHooks().StampFinished(b);
        return;
    }
    tjednotka* target = b->action_target;
    b->activity = 0;
    if (target != nullptr) {
        // The receiving building's activity ends together with the factory's, before its weapon
        // changes.
        target->activity = 0;
        SetBuildingWeapon(target, b->construct[3], true);
        if (const tbuilding* t = AsBuilding(target); t != nullptr && t->side == LocalSide && t->turret_weapon != 0)
            UnitInterfaceHooks().ShowWeaponHint(t->turret_weapon);
        raise_event2(kEventWeaponPlaced, target->number, b->number);
    }
    RecalcBase(b->base);
    FinishWaitingOccupants(b);
}

// A worker takes an empty building of another side.
void CaptureBuilding(tjednotka* u) {
    tbuilding* b = AsBuilding(u->action_target);
    // Checked again at the end of the activity, because the building may have changed sides or
    // been occupied in the meantime.
    if (b == nullptr || b->side == u->side || b->occupant_count != 0) return;
    const int32_t cls = BuildingClassOf(b);
    // A building that belongs to a base cannot be taken on its own, unless it is of a depot class:
    // class 5 in base 2 is refused, class 5 with base 0 passes. An activity with a duration above
    // 50 captures nothing.
    if (!(b->base == 0 || IsDepotClass(cls)) || u->act_duration > 50) return;
    if (u->orders != nullptr && u->orders->code == 'e' && u->orders->p3 == b->number) FinishOrder(u, false);
    // Kept because SetObjectSide overwrites it, while the links, the experience, the event and the
    // history below still need the former owner.
    const int32_t old_side = b->side;
    RelinkExtensions(old_side);
    // Read after the old side's links were refreshed. An extension linked through ext[0] keeps its
    // side; the steps after the block still run for it.
    const bool factory_extension = cls >= 16 && cls <= 25 && b->ext[0] != nullptr;
    if (!factory_extension) {
        const bool placed = b->placed != 0;
        if (placed) RemoveUnitFromMap(b, true);
        SetObjectSide(b, u->side);
        if (IsDepotClass(cls) && b->base > 0) {
            // The base changes hands together with its store object, so the goods in it go to the
            // new side.
            if (tbase* base = GetBase(b->base)) {
                base->side = u->side;
                if (base->store != nullptr) base->store->side = u->side;
            }
            // The other buildings of the base keep their side but are cut loose with base 0, which
            // opens them to capture one by one unless AssignBuildingBases gives them a base again.
            for (int32_t i = 0; i < ObjectCount; ++i)
                if (tbuilding* o = AsBuilding(ObjectTable[i]); o != nullptr && o != b && o->base == b->base) o->base = 0;
        } else {
            b->base = 0;
        }
        if (cls == 3)
            for (pjednotka e : b->ext)
                if (e != nullptr) {
                    Replace(e);
                    SetObjectSide(e, u->side);
                    ObjMapHooks().RecolourToSide(e, e->side);
                }
        // Orders and the delivery target came from the former owner and must not go on under the
        // new one.
        ClearOrders(b);
        b->transport = nullptr;
        RecalcBuildingParams(b);
        if (placed) PlaceUnitOnMap(b, true);
        // Bases are assigned first, then the new side's extensions are linked, and the base sums
        // come last because they build on both.
        AssignBuildingBases();
        ObjMapHooks().RecolourToSide(b, b->side);
        RelinkExtensions(u->side);
        RecalcAllBases();
    }
    // The attitude is asked about the former owner, since b->side may already be the captor's.
    // Buildings taken from a side that is not an enemy give no experience.
    if (tclovek* h = AsHuman(u); h != nullptr && GetAttitude(h->side, old_side) == kEnemy)
        GiveConstructionExperience(h, IsDepotClass(cls) ? 5000 : 1000);
    raise_event3(kEventBuildingCaptured, b->number, old_side, u->number);
    Bark(u, 8);
    UnitInterfaceHooks().AddHistoryEvent(3, old_side, u->side);
    UnitInterfaceHooks().AddHistoryEvent(5, u->side, old_side);
    ClearAttackMarks(b);
    b->suspend = 0;
    // This 'x' is not a commanded order (flag 0); it ends once the building has no activity.
    if (cls == 2 || cls == 3 || (cls >= 6 && cls <= 8)) AppendOrder(b, 0)->code = 'x';
    DropReferencesTo(b);
    // With the target cleared, a later end of activity 36 finds nothing to capture again.
    u->action_target = nullptr;
}

// One spell of hacking; true when the function ends with the next spell.
bool HackSpell(tjednotka* u) {
    tvehicle* v = AsVehicle(u->action_target);
    // With the target gone or no longer adjacent the hacking stops here, and the caller makes the
    // hacker idle.
    if (v == nullptr || !IsAdjacentToObject(u, v)) return false;
    // A spell earns its points just when the hacker already faces the vehicle; otherwise it turns
    // and the spell counts for nothing.
    if (TurnToFaceUnit(u, v, 5)) u->nostop += kHackPoints;
    else return true;
    // The points needed depend on the hacker's side's upgrades. If 95 were needed, ten spells of
    // 10 points starting from 0 would do: 90 is short, 100 is enough.
    const int32_t need = UpgradeProduct(GetUpgradeValue(29, u->side), hackdelay);
    if (u->nostop >= need) {
        // The vehicle is off the map while its side, mode and parameters change, and returns when
        // they agree.
        const bool placed = v->placed != 0;
        if (placed) RemoveUnitFromMap(v, true);
        // The side change gives the vehicle its new number (or keeps it
        // while the table is full), its new side's colours and events; the
        // hacker learns research from it, not driving.
        ChangeUnitSide(u, v, false);
        v->unitmode = 1;
        v->state = 3;
        RecalcVehicleParams(v);
        if (placed) PlaceUnitOnMap(v, true);
        ShowSideMessageId(u->side, kTextVehicleCaptured, 3000, 0);
        if (FirstCode(u) == 'k') FinishOrder(u, false);
        Bark(u, 9);
        if (tclovek* h = AsHuman(u)) GiveResearchDoneExperience(h, 1000);
        u->action_target = nullptr;
        return false;
    }
    // The next spell needs 'k' still at the head; any other head order ends the hacking here.
    if (IsReady(u) && FirstCode(u) == 'k') {
        u->state = 4;
        BeginActivity(u, 44, 0, 10);
        u->act_flag = 1;
        return true;
    }
    return false;
}

// Taming: a mount of U's side is ridden, an apeman whose tamer is U is
// done; else the animal is sought again. True when the function ends here.
bool TameSpell(tjednotka* u) {
    // The caller has made sure that the head order is 'T', so u->orders may be read until
    // FinishOrder is called.
    tjednotka* t = u->action_target;
    const tclovek* th = AsHuman(t);
    if (t != nullptr && t->side == u->side && IsMountChassis(t)) {
        FinishOrder(u, false);
        // Taming is followed by an 'E' order for the mount's number at the end of the list.
        // Returning false lets the caller make the tamer idle, so it can take up its next order.
        torder* e = AppendOrder(u, u->plan_flag);
        e->code = 'E';
        e->p3 = t->number;
        return false;
    }
    if (th != nullptr && th->class_ == 14 && th->tamer == u) {
        FinishOrder(u, false);
        return false;
    }
    // The search starts from the object the order names, not from the present action_target, so
    // the tamer may end up with a different animal.
    tjednotka* animal = OrderExecutorHooks().AnimalFindTarget(u, GetObjectByNumber(u->orders->p3));
    if (animal != nullptr && animal->side != u->side && IsReady(u)) {
        u->action_target = animal;
        if (TurnToFaceUnit(u, animal, 5)) BeginActivity(u, 35, 1, 40);
        else u->act_progress = 1;
        return true;
    }
    FinishOrder(u, false);
    return false;
}

// Life from 1 to 250 counts just for units that ignore wounds; at 0 nobody passes.
bool Alive(const tjednotka* u) { return u->life > 250 || (u->life > 0 && IgnoresWounds(u)); }

bool ContaminationSpell(tjednotka* u) {
    if (FirstCode(u) != 'G' || !Alive(u)) return false;
    // Each spell adds 20, whatever contaminatedelay is: a limit of 100 would be met by the fifth
    // spell from 0.
    u->nostop += 20;
    const torder t = *u->orders;
    if (u->nostop >= contaminatedelay) {
        OrderExecutorHooks().ScheduleContamination(u, t.p1, t.p2);
        raise_event3(11, u->number, t.p1, t.p2);
        FinishOrder(u, false);
        Bark(u, 3);
        u->crater1 = 127;
        return false;
    }
    if (!IsReady(u)) return false;
    u->state = 4;
    BeginActivity(u, 47, 0, 20);
    return true;
}

bool LaunchSpell(tjednotka* u) {
    u->nostop += 20;
    // Eight spells from 0 give 160 and the ninth gives 180, which launches. The target comes from
    // act_p1 and act_p2, not from the head order, so a changed order does not move it.
    if (u->nostop > 174) {
        OrderExecutorHooks().DeliverLaunchHit(u, u->act_p1, u->act_p2);
        const int32_t w = AsBuilding(u) != nullptr ? AsBuilding(u)->turret_weapon : AsVehicle(u) != nullptr ? AsVehicle(u)->weapon : 0;
        // Weapon 8 becomes 15 and any other becomes 55. CanAttackWithWeapon refuses both, so the
        // launcher can no longer take attack orders.
        SetBuildingWeapon(u, w == 8 ? 15 : 55, true);
        return false;
    }
    if (!IsReady(u)) return false;
    BeginActivity(u, 55, 1, 20);
    return true;
}

// The mount's animations: 11 goes on as 12; 12 ends in calm when the rider
// leaves, with orders or a rider, or by a chance of 20 in 1000 (stream 7).
void MountAnimation(tjednotka* u) {
    if (u->anim1 == 11) {
        u->anim1 = 12;
        BeginActivity(u, 11, 0, AnimationSubStateDuration(12));
        return;
    }
    if (u->anim1 != 12) {
        MakeIdle(u);
        return;
    }
    tvehicle* v = AsVehicle(u);
    // GetOut does nothing for a mount with a rider, so 'U' is carried out here, at the end of the
    // pose. In the branch after this the random number is drawn last, just for a mount without
    // orders or rider; drawing it earlier would shift stream 7 for everything else that uses it.
    if (FirstCode(u) == 'U' && v != nullptr && v->driver != nullptr) {
        EvacuateVehicleDriver(v);
        OrderExecutorHooks().StartMountCalm(u);
    } else if (u->orders != nullptr || (v != nullptr && v->driver != nullptr) || StreamRandom(7, 1000) < 20) {
        OrderExecutorHooks().StartMountCalm(u);
    } else {
        // Setting the progress back without becoming idle keeps the mount in pose 12 for another
        // round.
        u->act_progress = 1;
    }
}

bool EnemyNextTo(const tjednotka* u) {
    for (int32_t d = 0; d < 6; ++d) {
        // At the map's edge a neighbouring hex may not exist, hence the null test.
        const thexcell* c = HexAt(u->x + HexDirX[d], u->y + HexDirY[d]);
        const tjednotka* o = c != nullptr ? c->unit : nullptr;
        // Buildings do not count, nor do units of nation 0, even when they are no friends.
        if (o != nullptr && (o->kind == kKindHuman || o->kind == kKindVehicle) && !IsFriendOf(u, o) && o->nation != 0)
            return true;
    }
    return false;
}

// A building recycled a vehicle: half the cans and siberium and all the
// oil (for engine 1 its fuel in oil units) go to the building's store.
void Recycle(tjednotka* u) {
    tbuilding* b = AsBuilding(u);
    tvehicle* v = AsVehicle(u->action_target);
    if (b == nullptr || v == nullptr) return;
    int32_t out[5] = {};
    GetVehicleCostScaled(v->chassis, v->engine, v->control, out, 0.5L, v->weapon);
    // Integer division drops the remainder: a fuel value of 10000 gives 10000 / 3334 = 2 units of
    // oil. This replaces the oil figure from the cost.
    if (v->engine == 1) out[2] = v->fuel / kRecycleFuelPerOil;
    AddToBaseStore(b->base, out);
    // The pointer is cleared and the vehicle taken off the map before it is destroyed, so that
    // neither still refers to it.
    u->action_target = nullptr;
    if (v->placed != 0) RemoveUnitFromMap(v, true);
    v->placed = 0;
    destroy_unit(v, false, true);
}

} // namespace

void BeginActivity(tjednotka* o, int32_t activity, int32_t progress, int32_t duration) {
    o->activity = activity;
    // Called after the new number is written, so it sees the activity that begins.
    NoteActivitySet(o);
    o->act_progress = progress;
    o->act_duration = duration;
    o->act_flag = 1;
}

namespace {
// Orders, plan and action_target stay as they are; a caller that wants them gone must clear them
// itself.
[[gnu::always_inline]] inline void Idle(tjednotka* o) {
    o->activity = 0;
    o->act_progress = 0;
    o->act_flag = 1;
    o->state = o->unitmode != 0 && o->kind != kKindBuilding && IsReady(o) ? 3 : 4;
}
} // namespace

void MakeIdle(tjednotka* o) { Idle(o); }

namespace {

// Every end but a wait's.
[[gnu::noinline]] void FinishOtherActivity(tjednotka* o) {
    // Read once, because the helpers below may change o->activity while the later tests must still
    // see the activity that ended.
    const int32_t a = o->activity;
    tbuilding* b = AsBuilding(o);
    tvehicle* v = AsVehicle(o);
    tclovek* h = AsHuman(o);
    // The end of the swallowing that SwallowHuman started on a class 38 building.
    if (a == 56) {
        Replace(o);
        MakeIdle(o);
        return;
    }
    if (a >= 1 && a <= 3) {
        if (v != nullptr) {
            // The vehicle has moved, so the activity of the unit handling it is set back to 1 of
            // 100; if that unit is no longer at the vehicle's rear, its activity ends.
            if (pjednotka handler = FindVehicleHandler(v)) {
                handler->act_progress = 1;
                handler->act_duration = 100;
                if (!IsAtVehicleRear(handler, v)) {
                    handler->activity = 0;
                    handler->act_flag = 1;
                }
            }
        }
        // StartStep raises gait 1 to 2 on the next step and halves the duration of both. Resetting
        // just 2 here lets a quick pair run to its end.
        if (h != nullptr && (h->class_ == 14 || h->class_ == 21) && h->gait == 2) h->gait = 0;
    }
    // For movement 7, anim3 is 0 until activity 12 has run: StartStep puts that activity before
    // the first step, and its end sets 1 here. Activity 13 sets it back to 0, so the next
    // departure needs 12 again.
    if (v != nullptr && v->movement == 7) {
        if ((a >= 1 && a <= 6) || a == 12) v->anim3 = 1;
        if (a == 13) v->anim3 = 0;
    }
    if (b != nullptr && a == 18) {
        BuildingComplete(b);
        return;
    }
    // Takes effect at the end of the training and then falls through to idle.
    if (h != nullptr && a == 22) SetHumanClass(h, h->new_class);
    if (b != nullptr && a == 26) {
        ResearchDone(b);
        return;
    }
    if (b != nullptr && a == 23) {
        ProductionDone(b);
        return;
    }
    // The preparation leads straight into the attack; if the target has gone meanwhile, the object
    // falls through to idle.
    if ((a == 33 || a == 34) && o->action_target != nullptr) {
        StartAttack(o, o->action_target);
        return;
    }
    if (a == 35 && FirstCode(o) == 'T' && TameSpell(o)) return;
    if (a == 36 && o->action_target != nullptr) CaptureBuilding(o);
    if (a == 41 && FirstCode(o) == 'p') {
        // A copy, because FinishOrder removes the order whose fields are read below.
        const torder t = *o->orders;
        FinishOrder(o, false);
        if (t.p4 == 1) {
            // Needs p3 set or the human standing on the ordered hex, and no charge already laid by
            // it; otherwise the order ends without a charge.
            if ((t.p3 != 0 || (o->x == t.p1 && o->y == t.p2)) && h != nullptr && h->charge == 0) LayUnitMine(h);
        } else {
            LayMineAtUnit(o);
        }
        Bark(o, 3);
    }
    // A true result means the animal has taken a new step, which becoming idle would cancel.
    if (h != nullptr && (h->class_ == 14 || h->class_ == 21) && h->orders == nullptr && a >= 1 && a <= 3 &&
        OrderExecutorHooks().WanderStep(h, 50))
        return;
    if (a == 39) {
        const int32_t w = v != nullptr ? v->weapon : b != nullptr ? b->turret_weapon : 0;
        // The weapon's own reload time; an object without a weapon from the table waits 1.
        const int32_t reload = w >= 1 && w <= MaxWeapons ? tdefvehicles.weapons[w].attack.frequency[1] : 1;
        BeginActivity(o, 40, 1, reload);
        return;
    }
    // The 'I' order's preparation is over and invisibility (43) begins. A unit that is not ready
    // falls through to idle instead.
    if (a == 42 && IsReady(o)) {
        o->activity = 43;
        o->act_progress = 0;
        o->act_duration = 10;
        return;
    }
    switch (a) {
    case 43:
        // Invisibility is renewed in short spells of 10, so a new order or an enemy on a
        // neighbouring hex ends it at the next check.
        if (o->orders == nullptr && IsReady(o) && CanBeInvisible(o) && !EnemyNextTo(o)) {
            o->activity = 43;
            o->act_progress = 0;
            o->act_duration = 10;
            return;
        }
        raise_event1(kEventDeinvisibled, o->number);
        o->act_p1 = 0;
        break;
    // A short wait comes first; its end then goes through the quick path of FinishActivity.
    case 45: case 46: BeginActivity(o, 9, 1, 10); return;
    case 48: InfoRefreshRequested = true; break;
    case 44:
        if (HackSpell(o)) return;
        break;
    case 50:
        if (tbuilding* t = AsBuilding(o->action_target); t != nullptr && t->dismantle > 0) --t->dismantle;
        if (FirstCode(o) != 'Y' && h != nullptr) {
            SetHumanAttack(h, 1);
            InfoRefreshRequested = true;
        }
        break;
    case 52: Recycle(o); break;
    // Restarts itself without a condition, so this activity lasts until something else replaces
    // it.
    case 59: BeginActivity(o, 59, 1, 20); return;
    case 54:
        if (FirstCode(o) == 'B' || FirstCode(o) == 'f') {
            const torder* t = o->orders;
            const thexcell* c = HexAt(t->p1, t->p2);
            const bool built = c != nullptr && c->unit != nullptr && c->unit->kind == kKindBuilding;
            // From act_p3 0, nine ends add 20 each and reach 180, and the tenth finishes the
            // order. A building standing on the ordered hex finishes it earlier.
            if (o->act_p3 < 175 && !built) {
                o->act_p3 += 20;
                BeginActivity(o, 54, 1, 20);
                return;
            }
            FinishOrder(o, false);
            o->state = 3;
        }
        break;
    case 21:
        if (v != nullptr || h != nullptr) UnitInterfaceHooks().PlayExclamation(o, 9, 35, false);
        break;
    case 47:
        if (ContaminationSpell(o)) return;
        break;
    case 55:
        if (LaunchSpell(o)) return;
        break;
    // Returns without MakeIdle, because MountAnimation sets what follows itself.
    case 11:
        MountAnimation(o);
        return;
    default: break;
    }
    MakeIdle(o);
}

} // namespace

void FinishActivity(tjednotka* o) {
    // A wait (the most frequent end: every unit that waits for search
    // credits ends one each tick) has nothing to finish but becoming idle.
    if (o->activity == 9) {
        Idle(o);
        return;
    }
    FinishOtherActivity(o);
}

bool FinishVehicleProduction(tjednotka* factory) {
    tbuilding* f = AsBuilding(factory);
    if (f == nullptr) return false;
    tvehiclecreate p;
    p.chassis = f->construct[0];
    p.engine = f->construct[1];
    p.control = f->construct[2];
    p.weapon = f->construct[3];
    p.side = f->side;
    p.nation = f->nation;
    p.dir = f->dir;
    p.life = 1000;
    p.fuel = p.engine == 2 ? 50 : 100;
    p.placed = 1;
    // A chassis number outside the table gives size 0, and so the distance of 5 below.
    const int32_t size = p.chassis >= 1 && p.chassis <= MaxChassis ? tdefvehicles.chassis[p.chassis].unit_size : 0;
    // Size 3 comes out 4 hexes from the factory's own hex, other sizes 5, along the factory's
    // facing reduced to six directions.
    const int32_t k = size == 3 ? 4 : 5;
    const int32_t d = f->dir % 6;
    p.x = f->x + k * HexDirX[d];
    p.y = f->y + k * HexDirY[d];
    // The units in front of the exit are asked to make way; while the
    // spot is still taken the factory tries again later.
    OrderExecutorHooks().ClearBuildingExit(f, k);
    // Nothing has been created or taken from the factory yet, so a blocked exit leaves everything
    // ready for the next try.
    if (!CanPlaceVehicle(p)) return false;
    tvehicle* v = CreateVehicle(p);
    if (v == nullptr) return false;
    if (v->control == 1) {
        pjednotka driver = nullptr;
        // The first pass accepts class types 1, 2 and 4, the second also 3. With occupants of
        // types 3 and 1, in that order, the second one drives; a lone type 3 drives too. With none
        // suitable the vehicle comes out without a driver.
        for (int32_t pass = 0; pass < 2 && driver == nullptr; ++pass)
            for (int32_t i = 0; i < f->occupant_count && i < 16 && driver == nullptr; ++i) {
                const int32_t ct = GetHumanClassType(f->occupants[i]);
                if (pass == 0 ? (ct == 1 || ct == 2 || ct == 4) : (ct >= 1 && ct <= 4)) driver = f->occupants[i];
            }
        if (tclovek* dh = AsHuman(driver)) {
            RemoveFromBuilding(f, dh);
            // Follows the removal, so the factory's parameters are computed without the one who
            // left.
            Replace(f);
            TakeProducedVehicle(dh, v);
            ClearOrders(dh);
            // A goal_x of -1 marks goal_y as an object's number instead of a coordinate, as
            // EnterAtEntrance also does.
            dh->goal_x = -1;
            dh->goal_y = v->number;
        }
    }
    // Comes after the driver has taken the vehicle, so that the parameters take the driver into
    // account.
    RecalcVehicleParams(v);
    BeginActivity(v, 25, 1, 150);
    v->from_x = static_cast<int16_t>(f->x);
    v->from_y = static_cast<int16_t>(f->y);
    v->to_x = static_cast<int16_t>(v->x);
    v->to_y = static_cast<int16_t>(v->y);
    raise_event2(kEventVehicleConstructed, v->number, f->number);
    UnitAiHooks().AdoptVehicleForSkirmish(v);
    if (v->side == LocalSide && v->weapon != 0) UnitInterfaceHooks().ShowWeaponHint(v->weapon);
    return true;
}

void SetHumanClass(tclovek* h, int32_t cls) {
    if (h == nullptr) return;
    // The old portrait goes before the class changes and is built again below from the new one.
    ObjMapHooks().DropPortraitImage(h->number);
    // Goods carried until now do not pass on to the new class.
    h->cargo_kind = 0;
    h->class_ = static_cast<uint8_t>(cls);
    h->active_attack = 1;
    ObjMapHooks().LoadObjectSprites(h);
    DressPortraitForClass(h);
    ObjMapHooks().BuildPortrait(h);
    if (const tbuilding* in = AsBuilding(h->inside)) RecalcBase(in->base);
    InfoRefreshRequested = true;
    InfoFullRefreshRequested = true;
    // A human on the map is taken off around the recalculation, just as Replace does for other
    // objects.
    if (h->placed != 0 && h->inside == nullptr) {
        RemoveUnitWithTarget(h, true);
        RecalcHumanParams(h);
        PlaceUnitWithTarget(h, true);
        return;
    }
    RecalcHumanParams(h);
    tjednotka* c = h->inside;
    if (c == nullptr || c->placed == 0) return;
    const int32_t bc = BuildingClassOf(c);
    // The human is not on the map itself, but its container may be: a vehicle, or a building of
    // the classes whose occupants act from inside, is recomputed and placed again. Other buildings
    // stay as they are.
    if (c->kind == kKindVehicle || bc == 4 || bc == 5 || bc == 31 || bc == 35) Replace(c);
}

} // namespace korv
