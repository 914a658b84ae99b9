#pragma once
// McAttack: a fixed group of own units against the enemies of its registry.
// Until the first contact idle members walk to free hexes of the guarded
// area; then the task marks every listed enemy with an attack priority for
// its side and sends the members at them, until no enemy is left.
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/mc_helpers.h"

namespace korv {

struct tmcregistry;

struct tmcattack {
    tstrength strength; // of the able members at the current decision
    tmcregistry* registry = nullptr;
    int32_t id = 0;
    int32_t side = 0;
    int32_t regId = 0;
    tintlist members;
    tintlist targets;
    uint8_t active = 1, noStop = 0, murder = 0;
    tareaspec areaDontLeave;
    int32_t retreatLivesPeople = 250, retreatLivesVehicles = 250;
    tareaspec areaRetreatPeople, areaRetreatVehicles;
    int32_t outOfFuel = -1;
};

void McAttackCreate(int32_t slot, const tintlist& units, int32_t reg_id, const std::vector<tmcoption>& options);
void McAttackStep(int32_t slot);
void McAttackFree(int32_t slot);
void McAttackSave(const tmcattack& a);
std::unique_ptr<tmcattack> McAttackLoad();

// The enemy table's values: -1 for an unarmed enemy, else its value against
// the own side's weights.
double McAttackEnemyValue(const tjednotka* enemy, const double own_weights[3]);
// The marks of values as the decision gives them (unarmed ones first made
// the best); human_bonus[i] is added (already divided by 5) for humans.
std::vector<int32_t> McAttackMarks(std::vector<double> values, const std::vector<double>& human_bonus);

} // namespace korv
