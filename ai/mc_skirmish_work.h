#pragma once
// The working state of one active skirmish step: the task's units sorted
// into kinds of workers, the nearest known crates, the workplaces and jobs
// with their priorities and quotas, and the resources still free for
// planning. The planning half fills it; the worker half allots the units,
// picks them and gives the orders. Nothing of it outlives the step.
#include <cstdint>
#include <vector>

#include "ai/mc_skirmish.h"

namespace korv {

struct tmctask;
struct tbuilding;

constexpr int32_t kSkirmishJobs = 20, kSkirmishCrateSpots = 10;
// The worker lists, in the order they are allotted.
constexpr int32_t kListCranes = 0, kListCargo = 1, kListApemen = 2, kListWorkers = 3;
// Job kinds.
constexpr uint8_t kJobConstruction = 0, kJobFactory = 1, kJobLaboratory = 2, kJobCrates = 3, kJobSurvey = 4,
                  kJobDrivers = 5;
// Job states.
constexpr uint8_t kJobFree = 0, kJobInUse = 1, kJobHeldBack = 2;
// The activities of a building the jobs look at.
constexpr int32_t kActBuilding = 18, kActProducing = 23, kActResearching = 26;

// Cranes (weapons 13, 52), cargo bays (12, 32, 51) and the four technologies
// only apemen research (2, 3, 4, 11).
inline bool IsCraneWeapon(int32_t w) { return w == 13 || w == 52; }
inline bool IsCargoWeapon(int32_t w) { return w == 12 || w == 32 || w == 51; }
inline bool IsApeTech(int32_t t) { return t == 2 || t == 3 || t == 4 || t == 11; }

struct tmcscratespot {
    int16_t x = 0, y = 0, weight = 0, sortDistance = 0;
};

struct tmcsdesign {
    int16_t chassis = 0, engine = 0, control = 0, weapon = 0;
    int32_t cost[3] = {};
};

struct tmcsjob {
    uint8_t jobKind = 0;
    tjednotka* building = nullptr;
    uint8_t status = kJobFree;
    long double priority = 0;
    tjednotka* target = nullptr;
    const tmcsitem* item = nullptr;
    int32_t quota = 0, load = 0;
    int32_t allotted[4] = {};
    tintset assigned;
    int16_t value1 = 0, value2 = 0, value3 = 0, value4 = 0;
};

struct tmcsworkspace {
    tmctask* task = nullptr;
    tmcskirmish* data = nullptr;
    tintset lists[4];
    int16_t side = 0, nation = 0;
    bool apePsychology = false;
    std::vector<tmcscratespot> crateSpots;
    std::vector<tmcsjob> jobs;
    int32_t baseNumber = 0;
    bool hasOilMine = false, hasSiberiumMine = false;
    tmcsdesign design;
    int32_t available[3] = {};
    int32_t ordinal = 0;
    int32_t needCratesUnit = 0;
};

// The weight of a job made by the item of ordinal r: 1.25 to the power
// (100 - r) in 80 bits.
long double OrdinalPriority(int32_t r);

// The planning half.
void CollectSkirmishUnits(tmcsworkspace& w);
void UpdateCrateKnowledge(tmcsworkspace& w);
void FindNearCrates(tmcsworkspace& w, const tjednotka* from, int32_t limit);
void BuildWorkplaces(tmcsworkspace& w);
void WalkStrategy(tmcsworkspace& w);
void PruneJobs(tmcsworkspace& w);
int32_t CountBuilders(const tmcsworkspace& w, const tjednotka* building);
// The number of the parking area of a vehicle (0 none), and whether the
// vehicle counts as inside it.
int32_t GetVehicleTargetArea(const tmcskirmish& s, const tjednotka* v);
bool IsInsideParkingArea(int32_t area, const tjednotka* v);

// The worker half.
bool JobAcceptsWorker(const tmcsjob& job, int32_t list, const tmcsworkspace& w);
long double ScoreWorkerForJob(const tmcsworkspace& w, const tmcsjob& job, const tjednotka* unit);
void AllocateWorkerCounts(tmcsworkspace& w);
void AssignWorkers(tmcsworkspace& w);
void IssueJobOrders(tmcsworkspace& w);

} // namespace korv
