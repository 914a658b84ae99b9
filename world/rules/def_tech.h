#pragma once
// The TECHNOLOGIES and UPGRADES sections: the research tree and the upgrade
// values that technologies unlock.
#include <cstdint>
#include <string>

namespace korv {

constexpr int32_t MaxTechs = 72;
constexpr int32_t MaxUpgrades = 50;

struct tdeftech {
    std::string name;
    bool nations[3] = {}; // researchable by nations 1, 2, 3
    uint8_t lab = 0;
    uint8_t required[2] = {}; // REQUIRES: technologies needed first; 0 none
    int16_t time = 0;
    uint8_t order = 0; // position of its TECHNOLOGY keyword in the section
};

struct tupgrade {
    int32_t levels[4] = {}; // 0 the base value, 1-3 improved
    int32_t techs[4] = {};  // technology unlocking levels 1-3
    bool uhp = false, uvp = false, ubp = false, los = false;
};

extern tdeftech tech_table[MaxTechs + 1];       // 1-72
extern tupgrade upgrade_table[MaxUpgrades + 1]; // 1-50
extern uint8_t max_tech;
extern int32_t max_upgrade;

void ParseTechnologiesSection();
void ParseUpgradesSection();

} // namespace korv
