// The commander's share of the state hash and its answers to the unit
// behaviour.
#include "ai/mc_attack.h"
#include "ai/mc_base.h"
#include "ai/mc_defend.h"
#include "ai/mc_move.h"
#include "ai/mc_patrol.h"
#include "ai/mc_registry.h"
#include "ai/mc_repair.h"
#include "ai/mc_skirmish.h"
#include "ai/mc_withdraw.h"
#include "ai/mc_steering.h"
#include "ai/mc_tasks.h"
#include "behaviour/search/search_hooks.h"
#include "behaviour/unit_ai_hooks.h"
#include "script/areas.h"
#include "world/state/statehash.h"

namespace korv {

namespace {

// After the script machine (20).
constexpr uint32_t kMcHashSection = 30;

// All five fields go in whatever the kind, with no case per kind, so two specs that differ in a
// single field feed different data.
void HashArea(TStateHasher& h, const tareaspec& a) {
    h.Add(a.kind);
    h.Add(a.area);
    h.Add(a.x);
    h.Add(a.y);
    h.Add(a.radius);
}

// Only the first count values go in. Removal in mc_defend.cpp moves the last value into the gap
// and leaves the old copy behind: {7, 9, 4} without 7 is stored as 4, 9, 4 with count 2, and 2, 4,
// 9 is hashed. Order matters, so 4, 9 and 9, 4 hash differently even though they hold the same
// members.
void HashSet(TStateHasher& h, const tintset& s) {
    h.Add(s.count);
    h.Bytes(s.values, sizeof(int32_t) * static_cast<size_t>(s.count));
}

// The length goes first so that neighbouring lists cannot run together: [1] and [2, 3] feed 1, 1,
// 2, 2, 3, while [1, 2] and [3] feed 2, 1, 2, 1, 3. An empty list adds just its zero length.
void HashList(TStateHasher& h, const tintlist& l) {
    h.Add(static_cast<int32_t>(l.size()));
    h.Bytes(l.data(), sizeof(int32_t) * l.size());
}

void HashStrength(TStateHasher& h, const tstrength& s) {
    for (const auto& row : s.REFF) h.AddArray(row);
    h.AddArray(s.CEFF);
    h.Add(s.SUM);
}

// Shared by the defence, attack and patrol records. The two lives and the three areas have
// matching types, so swapped arguments would still compile and quietly change the hash.
void HashRetreat(TStateHasher& h, const tareaspec& dont_leave, int32_t lives_people, int32_t lives_vehicles,
                 const tareaspec& people, const tareaspec& vehicles) {
    HashArea(h, dont_leave);
    h.Add(lives_people);
    h.Add(lives_vehicles);
    HashArea(h, people);
    HashArea(h, vehicles);
}

void HashRegistry(TStateHasher& h, const tmcregistry& r) {
    h.Add(r.id);
    h.Add(r.side);
    // This count moves when a defence is created or freed on the registry, so binding a task
    // changes the registry's part of the hash too.
    h.Add(r.defendCount);
    h.Add(r.attackCount);
    h.Add(r.patrolCount);
    h.Add(r.countdown);
    h.Add(r.refreshTime);
    HashArea(h, r.areaToGuard);
    HashArea(h, r.areaToProtect);
    HashSet(h, r.unitsToGuard);
    HashSet(h, r.unitsToProtect);
    h.Add(r.expireStopsToAttack);
    h.Add(r.expireLeavesArea);
    h.Add(r.ignoreFog);
    h.Add(r.onlyImportant);
    h.Add(r.buildings);
    h.AddArray(r.remainTime);
    HashStrength(h, r.strength);
    h.Add(r.registeredCount);
    // Entries past registeredCount are not part of the list and stay out, so stale numbers there
    // cannot make equal states look different.
    h.Bytes(r.registered, sizeof(int32_t) * static_cast<size_t>(r.registeredCount));
    h.Add(r.lastSum);
    h.Add(r.lastCount);
}

void HashRepair(TStateHasher& h, const tmcrepair& r) {
    h.Add(r.taskId);
    h.Add(r.side);
    h.Add(r.counter);
    HashList(h, r.workerList);
    HashList(h, r.patientList);
    // The flag separates a missing priority list from an empty one: missing feeds 0, empty feeds 1
    // and then a length of 0.
    h.Add(static_cast<uint8_t>(r.priorityList.has_value()));
    if (r.priorityList) HashList(h, *r.priorityList);
    // The braced list needs one element type, so widening a single field stops the build. Widening
    // all nine together would compile, and v would then cut each value to 16 bits before it is
    // hashed.
    for (int16_t v : {r.humArea, r.vehArea, r.repvArea, r.capvArea, r.repbArea, r.capbArea, r.humLimit, r.vehLimit,
                      r.buiLimit})
        h.Add(v);
    h.Add(r.areaOnly);
    h.Add(r.safety);
}

void HashSkirmish(TStateHasher& h, const tmcskirmish& s) {
    h.Add(s.taskId);
    h.Add(s.side);
    h.Add(s.nation);
    h.Add(s.depot);
    h.Add(s.tickCounter);
    for (const auto& list : s.positions)
        for (const tmcsposition& p : list) {
            h.Add(p.x);
            h.Add(p.y);
            h.Add(p.direction);
        }
    for (const tmcsvehentry& e : s.vehicleEntries) {
        for (const tintlist* l : {&e.chassisList, &e.controlList, &e.engineList, &e.weaponList}) HashList(h, *l);
        HashArea(h, e.area);
        HashSet(h, e.vehicles);
        h.Add(e.active);
    }
    for (const tmcsfortentry& f : s.fortEntries) {
        HashList(h, f.classList);
        HashList(h, f.weaponList);
    }
    // The number of items goes in before the items, so a strategy that grows or shrinks changes
    // the hash from this point on.
    h.Add(static_cast<int32_t>(s.strategy.size()));
    for (const tmcsitem& it : s.strategy) {
        h.Add(it.type);
        h.Add(it.buildClass);
        h.Add(it.index);
        h.Add(it.number);
        h.Add(it.count);
    }
    HashSet(h, s.parkingSet);
    HashArea(h, s.parkingArea);
    for (const tintset& c : s.crateSets) HashSet(h, c);
    h.Add(s.needCrates);
}

// Walks the whole table in slot order, not just up to McTaskHighWater, so the same tasks in other
// slots give another hash. Records are fed as values, and pointers only as set or not set, because
// addresses differ between runs of the same game.
void HashMcTasks(TStateHasher& h) {
    h.Add(McTaskHighWater);
    h.Add(McRefreshSlot);
    for (int32_t s = 0; s < kMcSlots; ++s) {
        const tmctask& t = McTaskTable[s];
        h.Add(t.id);
        h.Add(t.kind);
        // A free slot counts by its id and kind alone. Whatever its other fields still hold is
        // skipped.
        if (t.kind == kMcFree) continue;
        h.Add(t.importance);
        h.Add(t.unitCount);
        // As with the sets, only the used front of the array goes in, after its count. The numbers
        // are 16 bits wide here, not 32 as in tintset.
        h.Bytes(t.units, sizeof(int16_t) * static_cast<size_t>(t.unitCount));
        h.Add(t.rememberedCount);
        h.Bytes(t.remembered, sizeof(int16_t) * static_cast<size_t>(t.rememberedCount));
        h.AddArray(t.params);
        // This record and the ones below are found by their pointers, not by the kind. An absent
        // record adds nothing.
        if (const tmcregistry* r = t.registryData.get()) HashRegistry(h, *r);
        if (const tmcdefend* d = t.defendData.get()) {
            h.Add(d->id);
            h.Add(d->side);
            h.Add(d->regId);
            // The address itself would differ between runs, so only whether the registry is bound
            // is hashed, and regId tells which one. The bound state matters to play: McDefendStep
            // kills a task whose registry pointer is null.
            h.Add(static_cast<uint8_t>(d->registry != nullptr));
            HashList(h, d->candidates);
            HashStrength(h, d->strength);
            h.Add(d->enough);
            h.Add(d->advantage);
            h.Add(d->changeToSoldiers);
            h.Add(d->changeToMechanics);
            HashRetreat(h, d->areaDontLeave, d->retreatLivesPeople, d->retreatLivesVehicles, d->areaRetreatPeople,
                        d->areaRetreatVehicles);
        }
        // The attack's strength is the scratch of one decision, worked out
        // anew before it is read, and not saved: it stays out.
        if (const tmcattack* a = t.attackData.get()) {
            h.Add(a->id);
            h.Add(a->side);
            h.Add(a->regId);
            h.Add(static_cast<uint8_t>(a->registry != nullptr));
            HashList(h, a->members);
            HashList(h, a->targets);
            h.Add(a->active);
            h.Add(a->noStop);
            h.Add(a->murder);
            HashRetreat(h, a->areaDontLeave, a->retreatLivesPeople, a->retreatLivesVehicles, a->areaRetreatPeople,
                        a->areaRetreatVehicles);
            h.Add(a->outOfFuel);
        }
        if (const tmcpatrol* p = t.patrolData.get()) {
            h.Add(p->id);
            h.Add(p->side);
            h.Add(p->regId);
            h.Add(static_cast<uint8_t>(p->registry != nullptr));
            HashList(h, p->members);
            HashRetreat(h, p->areaDontLeave, p->retreatLivesPeople, p->retreatLivesVehicles, p->areaRetreatPeople,
                        p->areaRetreatVehicles);
            h.Add(p->outOfFuel);
            h.Add(p->aggressive);
            // The flag comes before the map's size and bytes, so a patrol without a map differs
            // from one whose map is empty.
            h.Add(static_cast<uint8_t>(p->patrolMap != nullptr));
            if (const tpatrolmap* m = p->patrolMap.get()) {
                h.Add(m->left);
                h.Add(m->top);
                h.Add(m->width);
                h.Add(m->height);
                h.Bytes(m->bytes.data(), m->bytes.size());
            }
        }
        if (const tmcmove* m = t.moveData.get()) {
            h.Add(m->pathCount);
            for (int32_t i = 0; i < m->pathCount; ++i) h.AddArray(m->path[i]);
            // memberState has no count of its own: it runs parallel to the task's units and must
            // hold at least unitCount entries.
            for (int32_t i = 0; i < t.unitCount; ++i) {
                const tmcmovemember& s = m->memberState[i];
                h.Add(s.waypoint);
                h.Add(s.moveStep);
                h.Add(s.distance);
                h.Add(s.atWaypoint);
            }
            h.Add(m->moveState);
            h.Add(m->reachedWaypoint);
            h.Add(m->waitGap);
        }
        if (const tmcwithdraw* w = t.withdrawData.get()) {
            h.Add(w->taskId);
            h.Add(w->repairTaskId);
            h.Add(w->counter);
            HashList(h, w->candidateList);
            HashSet(h, w->withdrawn);
            h.Add(w->humHi);
            h.Add(w->humLo);
            h.Add(w->vehHi);
            h.Add(w->vehLo);
            HashArea(h, w->humArea);
            HashArea(h, w->vehArea);
            HashArea(h, w->corpseArea);
        }
        if (const tmcrepair* r = t.repairData.get()) HashRepair(h, *r);
        if (const tmcskirmish* k = t.skirmishData.get()) HashSkirmish(h, *k);
        if (const tmcbase* b = t.baseData.get()) {
            h.Add(static_cast<int32_t>(b->buildList.size()));
            for (const tmcbaseentry& e : b->buildList) {
                h.Add(e.buildingClass);
                h.Add(e.x);
                h.Add(e.y);
                h.Add(e.direction);
            }
            h.Add(static_cast<int32_t>(b->techList.size()));
            // The number of elements is passed as the number of bytes, which covers the list only
            // while its elements are one byte wide.
            h.Bytes(b->techList.data(), b->techList.size());
            h.Add(static_cast<int32_t>(b->jobList.size()));
            for (const tmcbasejob& j : b->jobList) {
                h.Add(j.jobType);
                h.AddArray(j.jobUnits);
                h.Add(j.jobClass);
                h.Add(j.jobX);
                h.Add(j.jobY);
                h.Add(j.jobDirection);
            }
        }
    }
}

// Answers the unit behaviour straight from McTaskTable and passes its events on to the task code.
// The three methods that take a slot check its range before indexing, so a unit without a valid
// slot gets a neutral answer.
class TCommanderUnitHooks : public TUnitAiHooks {
public:
    int32_t TaskKind(int32_t slot) override {
        return slot >= 0 && slot < kMcSlots ? McTaskTable[slot].kind : 0;
    }
    // Gives -1 both for a slot out of range and for a task without move data. The range tests must
    // stay in front, as they guard the indexing that follows.
    int32_t McMoveState(int32_t slot) override {
        return slot >= 0 && slot < kMcSlots && McTaskTable[slot].moveData ? McTaskTable[slot].moveData->moveState : -1;
    }
    // Without move data the new state is dropped silently, and the caller is not told.
    void SetMcMoveState(int32_t slot, int32_t number) override {
        if (slot >= 0 && slot < kMcSlots && McTaskTable[slot].moveData) McTaskTable[slot].moveData->moveState = number;
    }
    void McMoveHandleBlocker(int32_t task_id, tjednotka* member, tjednotka* blocker) override {
        // The korv:: prefix is needed: without it the name would find this method, which would
        // call itself without end. The same holds for the four notifications below.
        korv::McMoveHandleBlocker(task_id, member, blocker);
    }
    void NotifyRepairCapture(tjednotka* owner, tjednotka* captured) override {
        korv::NotifyRepairCapture(owner, captured);
    }
    void NotifyRepairSaved(tjednotka* mechanic, tjednotka* vehicle) override {
        korv::NotifyRepairSaved(mechanic, vehicle);
    }
    void NotifySkirmishUnit(tjednotka* o) override { korv::NotifySkirmishUnit(o); }
    void AdoptVehicleForSkirmish(tjednotka* vehicle) override { korv::AdoptVehicleForSkirmish(vehicle); }
};

// The target choice asks whether a unit's task carries an attack's record
// and its murder flag, and orders aimed at a named area ask for the
// mission's areas; the attack question goes to the hooks installed before.
class TCommanderSearchHooks : public TSearchHooks {
public:
    // The hooks that were active before, not owned here. InstallMcCommander must set it before the
    // first call, since CanAttackTarget and Milliseconds use it without a null test.
    TSearchHooks* below = nullptr;

    bool TaskHasParameters(int32_t task_id) override { return Attack(task_id) != nullptr; }
    bool TaskParameterFlag(int32_t task_id) override {
        const tmcattack* a = Attack(task_id);
        return a != nullptr && a->murder != 0;
    }
    bool CanAttackTarget(const tjednotka* unit, const tjednotka* target) override {
        return below->CanAttackTarget(unit, target);
    }
    int32_t AreaCount() override { return korv::AreaCount; }
    // Map coordinates are shifted to the bitmap's corner, and the bounds are tested before the
    // cell is read. With x0 = 10 and width 5, x = 14 gives px = 4 and is inside the bounds, while
    // x = 15 gives 5 and is out. Only the lowest bit of a cell marks membership.
    bool InArea(int32_t area, int32_t x, int32_t y) override {
        const tareabitmap* m = Bitmap(area);
        if (m == nullptr) return false;
        const int32_t px = x - m->x0, py = y - m->y0;
        return px >= 0 && py >= 0 && px < m->width && py < m->height && (m->At(px, py) & 1) != 0;
    }
    // An area without a bitmap yields an empty rectangle at 0, 0, which agrees with InArea
    // answering false for every hex of it.
    void AreaBounds(int32_t area, int32_t& x0, int32_t& y0, int32_t& w, int32_t& h) override {
        const tareabitmap* m = Bitmap(area);
        x0 = m != nullptr ? m->x0 : 0;
        y0 = m != nullptr ? m->y0 : 0;
        w = m != nullptr ? m->width : 0;
        h = m != nullptr ? m->height : 0;
    }
    uint32_t Milliseconds() override { return below->Milliseconds(); }

private:
    // Null means either no such area or an area without a bitmap, and callers treat both alike.
    // The bitmap stays owned by the area.
    static const tareabitmap* Bitmap(int32_t area) {
        const tarea* a = GetArea(area);
        return a != nullptr ? a->bitmap.get() : nullptr;
    }
    // The attack record of a live McAttack task of that id.
    static const tmcattack* Attack(int32_t task_id) {
        const int32_t slot = LiveMcSlot(task_id, kMcAttack);
        return slot >= 0 ? McTaskTable[slot].attackData.get() : nullptr;
    }
};

} // namespace

// Both hook objects are static because the setters are handed their addresses, which must stay
// valid after this function returns.
void InstallMcCommander() {
    static TCommanderUnitHooks hooks;
    SetUnitAiHooks(&hooks);
    static TCommanderSearchHooks search;
    // On a repeated call with these hooks still active, below would otherwise point at search
    // itself, and CanAttackTarget would recurse without end. Setting below before installing means
    // the hooks never go live without it.
    if (&SearchHooks() != &search) {
        search.below = &SearchHooks();
        SetSearchHooks(&search);
    }
    RegisterStateHashExtension(kMcHashSection, HashMcTasks);
    RegisterMcSteeringBuiltins();
    InstallMcRuntimeHooks();
}

} // namespace korv
