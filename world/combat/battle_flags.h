#pragma once
// Battle flags: markers mission scripts plant for a side; they soften the
// damage the side's objects take near them. Up to 32, 1-based in order of
// creation, with a running id.
#include <cstdint>

namespace korv {

class TStateHasher;

constexpr int32_t kMaxBattleFlags = 32;

struct tbattleflag {
    int32_t x = 0, y = 0;
    int16_t side = 0;
    int16_t id = 0;
    // Percentages for humans, vehicles and buildings, the radius and one
    // further value the scripts set.
    int16_t settings[5] = {56, 71, 100, 17, 100};
    int32_t spare = 0;
    void* pictures[2] = {};
};

extern tbattleflag BattleFlags[kMaxBattleFlags + 1]; // [1..count]
extern int32_t BattleFlagCount;
extern int32_t BattleFlagLastId;

// The new flag's id; 0 when all 32 are taken.
int32_t AddBattleFlag(int32_t side, int32_t x, int32_t y);
void InitBattleFlag(int32_t k);
void RemoveBattleFlag(int32_t k);
// From the last to the first; the running id stays.
void RemoveAllBattleFlags();
// The percentage a flag gives an object kind (100 for kinds it does not name).
int32_t BattleFlagPercent(const tbattleflag& f, int32_t kind);
// Index of the flag with an id, 0 none.
int32_t FindBattleFlag(int32_t id);

void HashBattleFlags(TStateHasher& h);

} // namespace korv
