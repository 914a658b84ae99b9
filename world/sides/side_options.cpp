/*
 * Holds the option bytes of each side, with checked access to the game options, and feeds them to
 * the state hash together with the command fields of the objects.
 */
#include "world/sides/side_options.h"

#include <cstring>

#include "world/objects/hasher.h"

namespace korv {

uint8_t SideGameOptions[kSides][kSideGameOptionCount] = {};
uint8_t SideUnitOptions[kSides][kSideUnitOptionCount] = {};

bool GetSideGameOption(int32_t side, TSideGameOption option) {
    // The enum is backed by int32_t, so a cast can carry values outside the four options, such as
    // the -1 that SideGameOptionOfChar returns.
    if (side < 0 || side >= kSides || option < 0 || option >= kSideGameOptionCount) return false;
    return SideGameOptions[side][option] != 0;
}

void SetSideGameOption(int32_t side, TSideGameOption option, bool value) {
    if (side < 0 || side >= kSides || option < 0 || option >= kSideGameOptionCount) return;
    // Stored strictly as 0 or 1, because the hash takes in the raw byte.
    SideGameOptions[side][option] = value ? 1 : 0;
}

int32_t SideGameOptionOfChar(uint8_t c) {
    switch (c) {
    case 150: return GO_PermanentStandGround;
    case 152: return GO_RunAwayWounded;
    case 153: return GO_RunAwayNonCombat;
    case 154: return GO_RunAwayVehicles;
    default: return -1;
    }
}

void ResetSideOptionTables() {
    std::memset(SideGameOptions, 0, sizeof SideGameOptions);
    std::memset(SideUnitOptions, 0, sizeof SideUnitOptions);
}

void HashCommandState(TStateHasher& h) {
    for (const auto& side : SideGameOptions) h.AddArray(side);
    for (const auto& side : SideUnitOptions) h.AddArray(side);
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* o = ObjectTable[i];
        // The filter comes before the first field is read; an entry it rejects adds nothing to the
        // hash, not even its number.
        if (!HashedObject(o)) continue;
        h.Add(o->number);
        h.AddArray(o->unit_options);
        h.Add(o->use_side_options);
        h.Add(o->remember_x), h.Add(o->remember_y), h.Add(o->remember_container);
    }
}

} // namespace korv
