#pragma once
// McPatrol: own units walking through the area their registry guards,
// preferring the hexes the side has not seen for the longest time; it tells
// the scripts when the registry lists an enemy.
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/mc_helpers.h"

namespace korv {

struct tmcregistry;

// The rectangle of the guarded area with one byte per hex, row by row:
// 0 not patrolled, else one plus the decisions since the side last saw it.
struct tpatrolmap {
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

struct tmcpatrol {
    int32_t id = 0;
    int32_t side = 0;
    int32_t regId = 0;
    tmcregistry* registry = nullptr;
    tintlist members;
    tareaspec areaDontLeave;
    int32_t retreatLivesPeople = 250, retreatLivesVehicles = 250;
    tareaspec areaRetreatPeople, areaRetreatVehicles;
    int32_t outOfFuel = -1;
    std::unique_ptr<tpatrolmap> patrolMap;
    uint8_t aggressive = 0;
};

void McPatrolCreate(int32_t slot, const tintlist& units, int32_t reg_id, const std::vector<tmcoption>& options);
void McPatrolStep(int32_t slot);
void McPatrolFree(int32_t slot);
void McPatrolSave(const tmcpatrol& p);
std::unique_ptr<tmcpatrol> McPatrolLoad();
std::unique_ptr<tpatrolmap> BuildPatrolMap(const tareaspec& area);
// The weighted choice of a hex (column, row of the map); false after 100
// tries found no free hex.
bool FindPatrolHex(const tpatrolmap& map, int32_t& x, int32_t& y);

} // namespace korv
