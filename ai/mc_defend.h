#pragma once
// McDefend: a pool of own units defending against the enemies its registry
// lists. At every scan of the registry it chooses anew which units it needs
// (combat vehicles first, strongest against the enemy first, then infantry)
// until its force beats the enemy's by the advantage, and gives back the
// rest.
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/mc_helpers.h"

namespace korv {

struct tmcregistry;
struct tjednotka;

// Whether the target is within the object's weapon range (min_range up to
// range): the weapon engagement's range test of the attack kind; tests put
// a double in its place.
class TMcWeaponRangeHook {
public:
    virtual ~TMcWeaponRangeHook() = default;
    virtual bool InWeaponRange(const tjednotka* o, const tjednotka* target, int32_t min_range, int32_t range);
};
void SetMcWeaponRangeHook(TMcWeaponRangeHook* hook);

struct tmcdefend {
    int32_t id = 0;
    int32_t side = 0;
    int32_t regId = 0;
    tmcregistry* registry = nullptr;
    tintlist candidates;
    tstrength strength;
    uint8_t enough = 0;
    tareaspec areaDontLeave;
    int32_t advantage = 200;
    uint8_t changeToSoldiers = 1, changeToMechanics = 1;
    int32_t retreatLivesPeople = 250, retreatLivesVehicles = 250;
    tareaspec areaRetreatPeople, areaRetreatVehicles;
};

void McDefendCreate(int32_t slot, const tintlist& units, int32_t reg_id, const std::vector<tmcoption>& options);
void McDefendStep(int32_t slot);
void McDefendFree(int32_t slot);
void McDefendSave(const tmcdefend& d);
std::unique_ptr<tmcdefend> McDefendLoad();

} // namespace korv
