/*
 * Clears one slot's presence flag in the player list and in the script's two lists, checking the
 * index against each list's own length.
 */
#include "session/player_presence.h"

#include "script/session_info.h"
#include "world/sides/sides.h"

namespace korv::session {

void MarkPlayerAbsent(int32_t slot) {
    if (slot < 0) return;
    const size_t i = static_cast<size_t>(slot);
    if (i < GamePlayers.size()) GamePlayers[i].present = false;
    TScriptMultiGame& m = ScriptMultiGame;
    if (i < m.slot_present.size()) m.slot_present[i] = false;
    if (i < m.slots.size()) m.slots[i].present = false;
}

} // namespace korv::session
