#pragma once
// The per-side tables that command lines set: the four side game options
// of the side-option command and the 14 unit option bytes that units with
// the use-side-options flag take from their side (the command interpreter
// writes them, the unit pass reads them). The five game options of
// the settings (world/sides.h GameOptions) are the local player's; the
// interface posts them for its side, and every machine keeps them here.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

class TStateHasher;

enum TSideGameOption : int32_t {
    GO_PermanentStandGround = 0,
    GO_RunAwayWounded = 1,
    GO_RunAwayNonCombat = 2,
    GO_RunAwayVehicles = 3,
};
constexpr int32_t kSideGameOptionCount = 4;
constexpr int32_t kUnitOptionCount = 12;
constexpr int32_t kSideUnitOptionCount = 14;

extern uint8_t SideGameOptions[kSides][kSideGameOptionCount];
extern uint8_t SideUnitOptions[kSides][kSideUnitOptionCount];

// The option of the side; false for a side outside 0..8.
bool GetSideGameOption(int32_t side, TSideGameOption option);
// Sets the option of a side 0..8 (nothing for another side).
void SetSideGameOption(int32_t side, TSideGameOption option, bool value);
// The option that an option character of the side-option line names
// (150, 152, 153, 154); -1 for any other character.
int32_t SideGameOptionOfChar(uint8_t c);

// Both tables back to 0 (a new game).
void ResetSideOptionTables();

// The state hash's share of the command state: both tables and, for every
// object of the table, its unit options, use-side-options flag and the
// remembered hex and container of "return".
void HashCommandState(TStateHasher& h);

} // namespace korv
