#pragma once
// When two sides last exchanged fire, how hard each has been pressing the
// other and whether the pair is escalated. Not kept in saved games.
#include <cstdint>

namespace korv {

class TStateHasher;

extern int32_t SideLastAttack[9][9]; // [lower][higher]
extern int8_t SideEscalation[9][9];  // [attacker][target]
extern uint8_t SideEscalated[9][9];  // [lower][higher]

void ResetSideAttackMemory();
void RecordSideAttack(int32_t attacker_side, int32_t target_side);
// Once per game tick.
void DecaySideAttackMemory();
int32_t TicksSinceSideAttack(int32_t a, int32_t b);
int32_t TicksSinceAnyAttack(int32_t s);
bool HasSideEscalation(int32_t a, int32_t b);
bool IsSideRecentlyAttacked(int32_t s);

void HashSideAttackMemory(TStateHasher& h);

} // namespace korv
