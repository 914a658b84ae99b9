#pragma once
// McRepair: keeps a group of the computer's units in working order. From a
// list of worker candidates it picks scientists, mechanics, engineers and
// cranes and sends them to heal wounded humans, repair damaged vehicles and
// buildings and take over abandoned vehicles; workers without the needed
// class first go into a laboratory, factory or depot of the list to change
// class. It works on every 9th step and chooses its members anew each time.
#include <cstdint>
#include <memory>
#include <optional>

#include "ai/mc_helpers.h"

namespace korv {

struct tjednotka;

// The most jobs one working step serves.
constexpr int32_t kRepairJobs = 300;

struct tmcrepair {
    int32_t taskId = 0;
    int16_t side = 0;
    int16_t counter = 0;
    tintlist workerList;                 // list spec 0
    tintlist patientList;                // list spec 1
    std::optional<tintlist> priorityList; // list spec 2; none until a unit is added
    int16_t humArea = -1, vehArea = -1;
    uint8_t areaOnly = 0;
    uint8_t safety = 7;
    int16_t humLimit = 600, vehLimit = 1000, buiLimit = 1000;
    int16_t repvArea = -1, capvArea = -1, repbArea = -1, capbArea = -1;
};

void McRepairCreate(int32_t slot, const tintlist& workers, const tintlist& patients);
void McRepairStep(int32_t slot);
void McRepairSave(const tmcrepair& r);
std::unique_ptr<tmcrepair> McRepairLoad();
void McRepairFree(int32_t slot);

// The task's list of a spec (0 workers, 1 patients, 2 priority); the
// priority list is made on demand only when create is set. Nil otherwise.
tintlist* RepairList(tmcrepair& r, int32_t spec, bool create);

// A repaired vehicle rose out of the critical life range under a mechanic
// of a task.
void NotifyRepairSaved(tjednotka* mechanic, tjednotka* vehicle);

// The needs and tests of a working step, for the task's record.
bool IsPlacedUnitInArea(const tjednotka* o, int32_t area);
int32_t HealNeed(const tmcrepair& r, const tjednotka* human);
int32_t RepairNeed(const tmcrepair& r, const tjednotka* vehicle);
int32_t BuildingNeed(const tmcrepair& r, const tjednotka* building);
bool IsSafeToTreat(const tmcrepair& r, const tjednotka* o);

} // namespace korv
