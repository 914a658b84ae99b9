// The combat rules' share of the game state.
#include "world/combat/combat_state.h"

#include "world/combat/attack_memory.h"
#include "world/combat/battle_flags.h"
#include "world/combat/impacts.h"
#include "world/combat/remains.h"
#include "world/objects/hasher.h"

namespace korv {

void HashCombatState(TStateHasher& h) {
    HashPendingImpacts(h);
    HashRemains(h);
    HashBattleFlags(h);
    HashSideAttackMemory(h);
}

void ClearCombatState() {
    ClearPendingImpacts();
    RemoveAllRemains();
    RemoveAllBattleFlags();
    BattleFlagLastId = 0; // a new game numbers its flags from 1 again
    ResetSideAttackMemory();
}

} // namespace korv
