#pragma once
// The combat rules' share of the game state as a whole: the pending impacts,
// the remains (without their pictures), the battle flags and the side attack
// memory. Hashing, and emptying it when a game ends.
namespace korv {

class TStateHasher;

void HashCombatState(TStateHasher& h);
// A game ends or starts: the impacts, remains and battle flags go, the flag
// ids start again and the attack memory is cleared.
void ClearCombatState();

} // namespace korv
