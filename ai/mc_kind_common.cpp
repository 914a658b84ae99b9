/*
 * Serves several task kinds through one record of pointers, so that options and saved records are
 * written straight into the fields of the bound task. It also finds a registry again from its
 * saved id, picks a task's valid members and writes short records.
 */
#include "ai/mc_kind_common.h"

#include "ai/mc_registry.h"
#include "ai/mc_save_helpers.h"
#include "ai/mc_tasks.h"
#include "behaviour/orders.h"
#include "core/savestream.h"
#include "world/objects/objects.h"

namespace korv {

bool ApplyRetreatOption(const tmcretreat& r, const tmcoption& o) {
    if (!o.pair || !o.has_value) return false;
    switch (o.id) {
    case 2: ParseAreaSpec(*r.areaDontLeave, o); return true;
    case 5: *r.retreatLivesPeople = o.Int(); return true;
    case 6: *r.retreatLivesVehicles = o.Int(); return true;
    case 7: ParseAreaSpec(*r.areaRetreatPeople, o); return true;
    case 8: ParseAreaSpec(*r.areaRetreatVehicles, o); return true;
    case 9:
        // A kind without this field reports the option as not its own.
        if (r.outOfFuel == nullptr) return false;
        *r.outOfFuel = o.Int();
        return true;
    default: return false;
    }
}

// Writes the areas only; the numbers that LoadRetreatRecord also reads need records of their own.
void SaveRetreatAreas(const tmcretreat& r) {
    SaveAreaSpec(mckw::AREA_DONT_LEAVE, *r.areaDontLeave);
    SaveAreaSpec(mckw::AREA_RETREAT_PEOPLE, *r.areaRetreatPeople);
    SaveAreaSpec(mckw::AREA_RETREAT_VEHICLES, *r.areaRetreatVehicles);
}

// The keyword is already read; on false nothing more has been taken from the stream.
bool LoadRetreatRecord(const tmcretreat& r, uint8_t keyword) {
    switch (keyword) {
    case mckw::AREA_DONT_LEAVE: LoadAreaSpec(*r.areaDontLeave); return true;
    case mckw::AREA_RETREAT_PEOPLE: LoadAreaSpec(*r.areaRetreatPeople); return true;
    case mckw::AREA_RETREAT_VEHICLES: LoadAreaSpec(*r.areaRetreatVehicles); return true;
    case mckw::RETREAT_LIVES_PEOPLE: *r.retreatLivesPeople = LoadReadInt(); return true;
    case mckw::RETREAT_LIVES_VEHICLES: *r.retreatLivesVehicles = LoadReadInt(); return true;
    case mckw::OUT_OF_FUEL:
        if (r.outOfFuel == nullptr) return false;
        *r.outOfFuel = LoadReadInt();
        return true;
    default: return false;
    }
}

tmcregistry* BindSavedRegistry(int32_t reg_id) {
    const int32_t slot = McSlotOf(reg_id);
    if (reg_id <= 0 || slot >= kMcSlots) return nullptr;
    tmctask& t = McTaskTable[slot];
    // Both ids must match, since the slot may by now hold another task.
    if (t.id != reg_id || !t.registryData || t.registryData->id != reg_id) return nullptr;
    return t.registryData.get();
}

tintlist TakeMembers(int32_t task_id, const tintlist& numbers, int32_t side) {
    tintlist members;
    for (int32_t n : numbers) {
        tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr || o->placed == 0 || o->side != side || !McTaskHasNumber(task_id, n)) continue;
        // A repeated number is taken once, so its orders are cleared only once.
        if (ListContainsInt(n, members)) continue;
        members.push_back(n);
        ClearOrders(o);
    }
    return members;
}

void SaveKeywordInt(uint8_t keyword, int32_t value) {
    SaveWriteKeyword(keyword);
    SaveWriteInt(value);
    SaveNewLine();
}

void SaveKeywordList(uint8_t keyword, const tintlist& list) {
    // Writing nothing means a missing record has to be read as an empty list.
    if (list.empty()) return;
    SaveWriteKeyword(keyword);
    SaveIntList(list);
}

} // namespace korv
