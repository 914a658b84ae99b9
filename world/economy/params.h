#pragma once
// The derived parameter block of every human, vehicle and building: speed,
// defence, sight, stealth, the damage triple, attack kind and ranges. It is
// a cache of the formulas here over the rules, the object's own state and
// the side's upgrades, rebuilt only when an input changes (creation, a
// level-up, boarding or leaving, a change of crew or attack, a finished
// upgrade, loading). Every product goes through RoundProduct or
// UpgradeProduct (params_math.h) so that all machines agree.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// Set by the game-state loader while it reads objects: every Recalc
// returns at once.
extern bool RecalcLock;

// The work rate of a class type; the rates of world/economy/work_rates.h answer
// unless another hook is installed (nil restores them).
class TWorkRateHook {
public:
    virtual ~TWorkRateHook() = default;
    // class type 2 build, 3 repair, 4 heal.
    virtual int32_t WorkRate(const tclovek* /*h*/, int32_t /*class_type*/) { return 1; }
};
void SetWorkRateHook(TWorkRateHook* hook);

// A multiplayer game, or a mission that names no campaign.
bool IsFreeGame();

void RecalcObjectParams(tjednotka* o);
void RecalcObjectParamsDeep(tjednotka* o);
void RecalcHumanParams(tclovek* h);
void RecalcVehicleParams(tvehicle* v);
void RecalcBuildingParams(tbuilding* b);
void RecalcAllParams(bool humans, bool vehicles, bool buildings, int32_t side);
void RecalcWorldState();
bool SetHumanAttack(tclovek* h, int32_t n);
bool RecountRemoteVehicles(tclovek* op);
void RefreshControlledVehicles(tclovek* op);
void RecalcInBuildingMarks();
// With the check on, every RecalcInBuildingMarks also works out what a walk
// over the whole table gives and throws an Error where a mark differs.
void CheckInBuildingMarks(bool on);

int32_t GetSkillValue(const tclovek* h, int32_t s);
int32_t GetSkillSum(const tclovek* h);
int32_t GetHumanSpeed(const tclovek* h);
int32_t GetHumanDefence(const tclovek* h);
int32_t GetHumanSight(const tclovek* h, int32_t attack_kind);
int32_t GetVehicleSpeed(const tvehicle* v);
int32_t GetVehicleDefence(const tvehicle* v);
int32_t GetVehicleSight(const tvehicle* v);
int32_t GetVehicleDamage(const tvehicle* v, int32_t n); // n = 1..3
int32_t GetVehicleControlSkill(const tvehicle* v);
int32_t GetTurretDamage(const tbuilding* b, int32_t n);
int32_t GetBuildingDefence(const tbuilding* b);
int32_t GetBuildingWorkInterval(const tbuilding* b);
double GetSkill4Factor(const tclovek* h);

} // namespace korv
