// The battle flags.

#include "world/combat/battle_flags.h"

#include "world/combat/combat_hooks.h"
#include "world/objects/hasher.h"
#include "world/objects/objmap_hooks.h"

namespace korv {

// Slot 0 stays unused, which lets FindBattleFlag answer 0 for none.
tbattleflag BattleFlags[kMaxBattleFlags + 1];
int32_t BattleFlagCount = 0;
int32_t BattleFlagLastId = 0;

int32_t AddBattleFlag(int32_t side, int32_t x, int32_t y) {
    // The array holds 32 flags; a 33rd would write past it.
    if (BattleFlagCount >= kMaxBattleFlags) return 0;
    ++BattleFlagCount;
    ++BattleFlagLastId;
    tbattleflag& f = BattleFlags[BattleFlagCount];
    // Resets the slot to the default settings and null pictures before the new values go in.
    f = tbattleflag{};
    f.x = x;
    f.y = y;
    f.side = static_cast<int16_t>(side);
    f.id = static_cast<int16_t>(BattleFlagLastId);
    return f.id;
}

// Takes an index, not the id AddBattleFlag returns; FindBattleFlag converts between them.
void InitBattleFlag(int32_t k) {
    if (k < 1 || k > BattleFlagCount) return;
    BattleFlags[k].spare = 0;
    CombatHooks().MakeBattleFlagPictures(k);
}

void RemoveBattleFlag(int32_t k) {
    if (k < 1 || k > BattleFlagCount) return;
    // The pictures are freed before the shift overwrites the slot that holds their pointers.
    CombatHooks().FreeBattleFlagPictures(k);
    // Later flags move down by one, so a kept index may now name another flag; ids stay with their
    // flags. Clearing the last slot drops its duplicate picture pointers.
    for (int32_t i = k; i < BattleFlagCount; ++i) BattleFlags[i] = BattleFlags[i + 1];
    BattleFlags[BattleFlagCount] = tbattleflag{};
    --BattleFlagCount;
}

void RemoveAllBattleFlags() {
    while (BattleFlagCount > 0) RemoveBattleFlag(BattleFlagCount);
}

int32_t BattleFlagPercent(const tbattleflag& f, int32_t kind) {
    // Kinds 1 to 3 read the first three settings, by default 56, 71 and 100.
    if (kind >= 1 && kind <= 3) return f.settings[kind - 1];
    return 100;
}

int32_t FindBattleFlag(int32_t id) {
    for (int32_t k = 1; k <= BattleFlagCount; ++k)
        if (BattleFlags[k].id == id) return k;
    return 0;
}

void HashBattleFlags(TStateHasher& h) {
    h.Add(BattleFlagCount);
    h.Add(BattleFlagLastId);
    // Pictures are left out, since pointer values differ between runs.
    for (int32_t k = 1; k <= BattleFlagCount; ++k) {
        const tbattleflag& f = BattleFlags[k];
        h.Add(f.x), h.Add(f.y), h.Add(f.side), h.Add(f.id);
        h.AddArray(f.settings);
        h.Add(f.spare);
    }
}

// The object map's default answer: the flags belong to this layer, so the
// hook declared below answers here.
void TObjMapHooks::RemoveAllBattleFlags() { korv::RemoveAllBattleFlags(); }

} // namespace korv
