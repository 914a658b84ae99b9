/*
 * Maintains, for one side, a list of enemy units that threaten guarded or protected areas and
 * units, together with their summed strength. A step counts up to the refresh time and then scans
 * all objects; scripts get an event when the result changes. Hold times in remainTime persist
 * between scans and keep a unit listed for a while after its reason has passed. Defend, attack and
 * patrol tasks point at the registry, so freeing it first detaches and ends them. Saving and
 * loading preserve the list, the hold times and the last reported values.
 */
#include "ai/mc_registry.h"

#include <algorithm>

#include "ai/mc_attack.h"
#include "ai/mc_defend.h"
#include "ai/mc_kind_common.h"
#include "ai/mc_patrol.h"
#include "ai/mc_save_helpers.h"
#include "ai/mc_tasks.h"
#include "core/savestream.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// Replaces the whole set; units from an earlier option do not remain.
void SetUnits(tintset& set, const tmcoption& o) {
    ClearIntSet(set);
    for (int32_t v : o.value) AddToIntSet(set, v);
}

bool SeenBySide(const tjednotka* o, int32_t side) { return o->seen_by[GetVisionSlot(side)] > 0; }

} // namespace

// Gives nullptr when the id does not name a live registry task, so callers can use it to test
// whether their registry still exists.
tmcregistry* LiveRegistry(int32_t reg_id) {
    const int32_t slot = LiveMcSlot(reg_id, kMcRegistry);
    return slot >= 0 ? McTaskTable[slot].registryData.get() : nullptr;
}

// Changes only what the options name; other fields keep their values. Plain options are switches
// by sign (7 sets ignoreFog, -7 clears it), while paired ones carry a value and are skipped
// without one.
void SetRegistryOptions(tmcregistry& r, const std::vector<tmcoption>& options) {
    for (const tmcoption& o : options) {
        if (!o.pair) {
            const int32_t m = o.id < 0 ? -o.id : o.id;
            const uint8_t on = o.id > 0 ? 1 : 0;
            if (m == 7) r.ignoreFog = on;
            else if (m == 8) r.onlyImportant = on;
            else if (m == 9) r.buildings = on;
            continue;
        }
        if (!o.has_value) continue;
        switch (o.id) {
        case 1: r.refreshTime = o.Int(); break;
        case 2: ParseAreaSpec(r.areaToGuard, o); break;
        case 3: ParseAreaSpec(r.areaToProtect, o); break;
        case 4: SetUnits(r.unitsToProtect, o); break;
        case 5: r.expireStopsToAttack = o.Int(); break;
        case 6: r.expireLeavesArea = o.Int(); break;
        case 10: SetUnits(r.unitsToGuard, o); break;
        default: break;
        }
    }
}

void McRegistryCreate(int32_t slot, int32_t side, const std::vector<tmcoption>& options) {
    tmctask& t = McTaskTable[slot];
    t.registryData = std::make_unique<tmcregistry>();
    tmcregistry& r = *t.registryData;
    r.id = t.id;
    r.side = side;
    SetRegistryOptions(r, options);
    // A full countdown makes the very first step scan. This has to follow the options, which may
    // change refreshTime.
    r.countdown = r.refreshTime;
}

void McRegistryStep(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    tmcregistry* r = t.registryData.get();
    if (r == nullptr) return;
    // With a refreshTime of 3 the countdown runs 1, 2, 3 and the next step scans again, so every
    // third step scans. Bound patrols wait for the value 1.
    if (r->countdown >= r->refreshTime) {
        r->countdown = 1;
        if (McRegistryScan(*r)) raise_event3(kEvMcRegistryResultChanges, t.id, r->registeredCount, r->strength.SUM);
    } else {
        ++r->countdown;
    }
}

// Rebuilds the list and the strength from nothing, while remainTime carries over from the previous
// scan. Returns whether the result differs from the last one in a way worth reporting.
bool McRegistryScan(tmcregistry& r) {
    r.registeredCount = 0;
    ClearStrength(r.strength);
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tjednotka* o = GetObjectByNumber(n);
        int32_t& remain = r.remainTime[n - 1];
        const bool candidate = o != nullptr && o->placed != 0 && IsEnemyOfSide(r.side, o) &&
                               (HasUsableWeapon(o) || (r.buildings != 0 && o->kind == kKindBuilding));
        if (!candidate) {
            // A unit that is gone, unplaced, no longer hostile or without a usable weapon loses
            // its remaining time at once. Buildings need no weapon when r.buildings is set.
            remain = 0;
            continue;
        }
        // One scan stands for refreshTime steps. With a hold of 10 and a refreshTime of 4, a unit
        // that has left the area goes 10, 6, 2, 0: it stays listed for two more scans and drops
        // out at the third.
        remain = std::max(remain - r.refreshTime, 0);
        // An unseen unit cannot renew its hold, but time left from earlier scans still keeps it
        // listed.
        if (r.ignoreFog != 0 || SeenBySide(o, r.side)) {
            int32_t hold = 0;
            const tjednotka* aim = o->attack_target;
            if (aim != nullptr && (IntSetContains(aim->number, r.unitsToProtect) || IsUnitInAreaSpec(aim, r.areaToProtect)))
                hold = r.expireStopsToAttack;
            // When both reasons apply, the longer hold counts. A hold of 0 lists nothing, even
            // while the unit stands in the area.
            if (IntSetContains(n, r.unitsToGuard) || IsUnitInAreaSpec(o, r.areaToGuard))
                hold = std::max(hold, r.expireLeavesArea);
            remain = std::max(remain, hold);
        }
        if (remain > 0) {
            // Ascending object numbers result from the loop; McRegistryLoad relies on that order.
            r.registered[r.registeredCount++] = n;
            AddUnitStrength(r.strength, o);
        }
    }
    bool changed;
    // With onlyImportant just the change between nothing and something counts: a sum from 0 to 5
    // is reported, from 5 to 9 is not. Otherwise any difference in sum or count is, though a swap
    // of units that leaves both equal goes unnoticed.
    if (r.onlyImportant != 0)
        changed = (r.lastSum == 0) != (r.strength.SUM == 0) || (r.lastCount == 0) != (r.registeredCount == 0);
    else
        changed = r.lastSum != r.strength.SUM || r.lastCount != r.registeredCount;
    r.lastCount = r.registeredCount;
    r.lastSum = r.strength.SUM;
    return changed;
}

// Ends each defend, attack or patrol task bound to this registry before the data goes away, so
// none keeps a dangling pointer.
void McRegistryFree(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    tmcregistry* r = t.registryData.get();
    for (int32_t s = 0; s < McTaskHighWater && s < kMcSlots && r != nullptr; ++s) {
        tmctask& d = McTaskTable[s];
        tmcregistry** bound = nullptr;
        if (d.kind == kMcDefend && d.defendData) bound = &d.defendData->registry;
        else if (d.kind == kMcAttack && d.attackData) bound = &d.attackData->registry;
        else if (d.kind == kMcPatrol && d.patrolData) bound = &d.patrolData->registry;
        // The binding is cleared before the kill, so that freeing the task, as in McPatrolFree,
        // does not count down in a registry that is being taken apart.
        if (bound == nullptr || *bound != r) continue;
        *bound = nullptr;
        // Copied because the event after the kill still needs the id.
        const int32_t id = d.id;
        KillMcTask(id);
        raise_event2(kEvMcDone, id, kMcDoneKilledByReg);
    }
    t.registryData.reset();
}

void McRegistrySave(const tmcregistry& r) {
    using namespace mckw;
    SaveKeywordInt(IDENT, r.id);
    SaveKeywordInt(SIDE, r.side);
    SaveKeywordInt(DEFEND, r.defendCount);
    SaveKeywordInt(ATTACK, r.attackCount);
    SaveKeywordInt(PATROL, r.patrolCount);
    // Countdown first, then refreshTime; the loader reads them in this order.
    SaveWriteKeyword(REFRESH_TIME);
    SaveWriteInt(r.countdown);
    SaveWriteInt(r.refreshTime);
    SaveNewLine();
    SaveAreaSpec(AREA_TO_GUARD, r.areaToGuard);
    SaveAreaSpec(AREA_TO_PROTECT, r.areaToProtect);
    SaveKeywordInt(IGNORE_FOG, r.ignoreFog);
    SaveKeywordInt(ONLY_IMPORTANT, r.onlyImportant);
    SaveStrength(r.strength);
    SaveKeywordInt(EXPIRE_STOPS_TO_ATTACK, r.expireStopsToAttack);
    SaveKeywordInt(EXPIRE_LEAVES_AREA, r.expireLeavesArea);
    if (r.unitsToProtect.count > 0) {
        SaveWriteKeyword(UNITS_TO_PROTECT);
        SaveIntSet(r.unitsToProtect);
    }
    if (r.unitsToGuard.count > 0) {
        // The guarded units go under the DEADUNIT keyword, and the loader maps it back to
        // unitsToGuard.
        SaveWriteKeyword(DEADUNIT);
        SaveIntSet(r.unitsToGuard);
    }
    if (r.registeredCount > 0) {
        SaveWriteKeyword(UNITS);
        SaveWriteInt(r.registeredCount);
        for (int32_t i = 0; i < r.registeredCount; ++i) SaveWriteInt(r.registered[i]);
        // Times are written for listed units only. That is enough, since a scan leaves every
        // unlisted object at 0.
        for (int32_t i = 0; i < r.registeredCount; ++i) SaveWriteInt(r.remainTime[r.registered[i] - 1]);
        SaveNewLine();
    }
    // Without these values the first scan after loading could report a change that is none.
    SaveWriteKeyword(LAST);
    SaveWriteInt(r.lastCount);
    SaveWriteInt(r.lastSum);
    SaveNewLine();
    SaveKeywordInt(BUILDING, r.buildings);
}

std::unique_ptr<tmcregistry> McRegistryLoad() {
    using namespace mckw;
    auto r = std::make_unique<tmcregistry>();
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        switch (k) {
        case END_OF_SPECS: return r;
        case IDENT: r->id = LoadReadInt(); break;
        case SIDE: r->side = LoadIntIn(0, kSides - 1); break;
        case DEFEND: r->defendCount = LoadReadInt(); break;
        case ATTACK: r->attackCount = LoadReadInt(); break;
        case PATROL: r->patrolCount = LoadReadInt(); break;
        case REFRESH_TIME:
            r->countdown = LoadReadInt();
            r->refreshTime = LoadReadInt();
            break;
        case AREA_TO_GUARD: LoadAreaSpec(r->areaToGuard); break;
        case AREA_TO_PROTECT: LoadAreaSpec(r->areaToProtect); break;
        case IGNORE_FOG: r->ignoreFog = LoadFlag(); break;
        case ONLY_IMPORTANT: r->onlyImportant = LoadFlag(); break;
        case BUILDING: r->buildings = LoadFlag(); break;
        case STRENGTH: LoadStrength(r->strength); break;
        case EXPIRE_STOPS_TO_ATTACK: r->expireStopsToAttack = LoadReadInt(); break;
        case EXPIRE_LEAVES_AREA: r->expireLeavesArea = LoadReadInt(); break;
        case UNITS_TO_PROTECT: LoadIntSet(r->unitsToProtect); break;
        case DEADUNIT: LoadIntSet(r->unitsToGuard); break;
        case UNITS: {
            // Numbers in ascending order, each naming an object slot.
            const int32_t n = LoadIntIn(0, kMaxObjects);
            int32_t previous = 0;
            for (int32_t i = 0; i < n; ++i) {
                // The lower bound rules out duplicates and wrong order: after 7 the next number
                // must be at least 8. It also keeps the index into remainTime from falling below
                // 0.
                r->registered[i] = LoadIntIn(previous + 1, kMaxObjects);
                previous = r->registered[i];
            }
            // The times follow as a block after all numbers, in the same order.
            for (int32_t i = 0; i < n; ++i) r->remainTime[r->registered[i] - 1] = LoadReadInt();
            r->registeredCount = n;
            break;
        }
        case LAST:
            r->lastCount = LoadReadInt();
            r->lastSum = LoadReadInt();
            break;
        case 0: RaiseUnknownKeyword();
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

} // namespace korv
