#pragma once
// The computer commander's task table: 128 slots, each a task that owns a
// group of units (by object number) with an importance, ten parameters and
// the data of its kind. Tasks act on the world only by replacing their
// units' orders and report to the scripts only through script events. This
// file holds the table, task ids, membership and the priority rules between
// tasks, the refresh protocol of the kinds that choose their units anew at
// every decision, ending tasks and the per-tick step.
#include <cstdint>
#include <memory>

#include "ai/mc_helpers.h"

namespace korv {

struct tjednotka;
struct tmcregistry;
struct tmcdefend;
struct tmcattack;
struct tmcpatrol;
struct tmcmove;
struct tmcbase;
struct tmcwithdraw;
struct tmcrepair;
struct tmcskirmish;

constexpr int32_t kMcSlots = 128;
constexpr int32_t kMcUnits = 200;

// Task kinds.
constexpr uint8_t kMcFree = 0, kMcBase = 1, kMcMove = 2, kMcRegistry = 3, kMcDefend = 4, kMcAttack = 5,
                  kMcPatrol = 6, kMcSkirmish = 7, kMcCustom = 8, kMcRepair = 9, kMcWithdraw = 10;

// Script events the commander raises.
constexpr int32_t kEvMcDone = 24, kEvMcRegistryResultChanges = 32, kEvMcDefendTakesUnit = 33,
                  kEvMcDefendReturnsUnit = 34, kEvMcAttackOutOfFuel = 35, kEvMcAttackDone = 36,
                  kEvMcPatrolOutOfFuel = 37, kEvMcPatrolSeesEnemy = 38, kEvMcRepairTakesUnit = 51,
                  kEvMcRepairReturnsUnit = 52, kEvMcRepairCapturedVehicle = 53, kEvMcRepairSavedVehicle = 54, kEvMcWithdrawTakesUnit = 55,
                  kEvMcWithdrawReturnsUnit = 56;
// McDone's second argument when a registry's end killed the task.
constexpr int32_t kMcDoneKilledByReg = -2;

struct tmctask {
    int32_t id = 0; // kept when the slot is freed
    uint8_t kind = 0;
    int8_t importance = 0;
    int16_t unitCount = 0;
    int16_t units[kMcUnits] = {};
    int16_t rememberedCount = 0;
    int16_t remembered[kMcUnits] = {};
    int8_t params[10] = {};
    std::unique_ptr<tmcregistry> registryData;
    std::unique_ptr<tmcdefend> defendData;
    std::unique_ptr<tmcattack> attackData;
    std::unique_ptr<tmcpatrol> patrolData;
    std::unique_ptr<tmcmove> moveData;
    std::unique_ptr<tmcbase> baseData;
    std::unique_ptr<tmcwithdraw> withdrawData;
    std::unique_ptr<tmcrepair> repairData;
    std::unique_ptr<tmcskirmish> skirmishData;

    tmctask();
    ~tmctask();
};

extern tmctask McTaskTable[kMcSlots];
extern int32_t McTaskHighWater;
extern int32_t McRefreshSlot;

// The slot of an id (id modulo 256 with the id's sign).
int32_t McSlotOf(int32_t id);

// Slot operations.
void ResetMcTasks();
void ClearMcTaskSlot(int32_t slot);
int32_t AllocMcTask();
bool IsMcTaskAlive(int32_t id);
// The slot of a live task of that kind, -1 otherwise.
int32_t LiveMcSlot(int32_t id, uint8_t kind);

// Membership.
bool McTaskHasUnit(int32_t slot, const tjednotka* o);
bool McTaskHasNumber(int32_t id, int32_t number);
bool IsUnitFreeForMc(int32_t id, const tjednotka* o);
int32_t AssignUnitToMcTask(tjednotka* o, int32_t slot);
void RemoveUnitFromMcTask(tjednotka* o, int32_t slot);
void ReleaseUnitFromMc(tjednotka* o);
void PurgeMcTaskUnits(int32_t slot);
bool IsDriverlessVehicle(const tjednotka* o);
int32_t GetDriverOf(const tjednotka* o);
int32_t GetVehicleOfDriver(const tjednotka* o);

// For the creating calls, on a freshly allocated slot. The setters raise a
// range error (korv::Error) for a value outside its field.
void SetMcTaskUnits(int32_t slot, const tintlist& numbers, bool with_drivers);
void SetMcTaskParams(int32_t slot, const std::vector<std::vector<int32_t>>& elements);
// Stores id, kind and importance in the slot that AllocMcTask gave.
void StartMcTask(int32_t id, uint8_t kind, int32_t importance);

// For the steering calls and the kinds.
tintlist GetMcTaskUnits(int32_t slot, int32_t spec);
bool AddMcTaskUnit(int32_t slot, int32_t number, int32_t spec);
bool RemoveMcTaskUnit(int32_t slot, int32_t number, int32_t spec);
bool KillMcTask(int32_t id);
void KillAllMcTasks();

// The refresh protocol.
void BeginMcUnitRefresh(int32_t slot);
void CollectMcUnit(tjednotka* o);
void EndMcUnitRefresh(int32_t slot);

// The per-tick step: registries first, then by importance.
void UpdateMcTasks();

// Notifications from the simulation.
void NotifyRepairCapture(tjednotka* mechanic, tjednotka* vehicle);

// The task table's share of the state hash, the answers the unit behaviour
// asks of the commander and the task steering built-ins of the scripts;
// installed once.
void InstallMcCommander();

} // namespace korv

namespace korv {

// Orders the commander gives, appended to the unit's list as commanded
// orders: a move (code 'M' or 'a') to a hex, and a move to an area (a named
// area as the fifth parameter, a circle to its centre; nothing for none).
void AppendMcMove(tjednotka* o, char code, int32_t x, int32_t y);
void AppendMcAreaMove(tjednotka* o, char code, const tareaspec& area);
// Whether the hex lies on the map and holds no object, no environment
// element and no map mark.
bool IsMcFreeHex(int32_t x, int32_t y);
// Whether the object exists, stands on the map, belongs to the side and is
// ready for orders.
bool IsMcUsable(const tjednotka* o, int32_t side);

} // namespace korv
