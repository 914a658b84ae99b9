#pragma once
// What the defence, attack and patrol kinds share: binding to their
// registry, the options they all know, and their common saved records.
#include <cstdint>
#include <vector>

#include "ai/mc_helpers.h"

namespace korv {

struct tmcregistry;

// The retreat and fuel options of a task bound to a registry.
struct tmcretreat {
    tareaspec* areaDontLeave;
    int32_t* retreatLivesPeople;
    int32_t* retreatLivesVehicles;
    tareaspec* areaRetreatPeople;
    tareaspec* areaRetreatVehicles;
    int32_t* outOfFuel; // nil where the kind has none
};
// Applies option ids 2 and 5..9; false for any other option.
bool ApplyRetreatOption(const tmcretreat& r, const tmcoption& o);
void SaveRetreatAreas(const tmcretreat& r);
// Reads a retreat record after its keyword; false when the keyword is none of them.
bool LoadRetreatRecord(const tmcretreat& r, uint8_t keyword);

// The registry in the slot of reg_id when it holds a registry record with
// that id (counts unchanged), nil otherwise.
tmcregistry* BindSavedRegistry(int32_t reg_id);

// Members: those of the numbers whose objects exist, are on the map, belong
// to the side and are members of the task (after SetMcTaskUnits); each gets
// its orders cleared.
tintlist TakeMembers(int32_t task_id, const tintlist& numbers, int32_t side);

// A record of one keyword and one number, ending its line.
void SaveKeywordInt(uint8_t keyword, int32_t value);
// A record of a keyword and a list, only when the list is not empty.
void SaveKeywordList(uint8_t keyword, const tintlist& list);

} // namespace korv
