#pragma once
// McRegistry, the enemy registry of one side: every refreshTime ticks it
// lists the enemies that stand in its guarded area or set, or aim at a unit
// it protects, keeps each listed for a while afterwards, and sums their
// strength. Defence, attack and patrol tasks bound to it act in its scan
// ticks only.
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/mc_helpers.h"
#include "world/objects/objects.h"

namespace korv {

struct tmcregistry {
    int32_t id = 0;
    int32_t side = 0;
    int32_t defendCount = 0, attackCount = 0, patrolCount = 0;
    int32_t countdown = 35;
    int32_t refreshTime = 35;
    tareaspec areaToGuard, areaToProtect;
    tintset unitsToGuard, unitsToProtect;
    int32_t expireStopsToAttack = 105;
    int32_t expireLeavesArea = 70;
    uint8_t ignoreFog = 0, onlyImportant = 0, buildings = 0;
    int32_t remainTime[kMaxObjects] = {}; // object n at [n - 1]
    tstrength strength;
    int32_t registeredCount = 0;
    int32_t registered[kMaxObjects] = {};
    int32_t lastSum = 0, lastCount = 0;
};

void McRegistryCreate(int32_t slot, int32_t side, const std::vector<tmcoption>& options);
void SetRegistryOptions(tmcregistry& r, const std::vector<tmcoption>& options);
void McRegistryStep(int32_t slot);
bool McRegistryScan(tmcregistry& r);
void McRegistryFree(int32_t slot);
void McRegistrySave(const tmcregistry& r);
std::unique_ptr<tmcregistry> McRegistryLoad();
// The registry record of a live registry task with that id, nil otherwise.
tmcregistry* LiveRegistry(int32_t reg_id);

} // namespace korv
