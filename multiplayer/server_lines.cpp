/*
 * Writes a player slot as decimal text and parses it back strictly before marking that slot
 * absent.
 */
#include "multiplayer/server_lines.h"

#include "multiplayer/messages.h"
#include "session/player_presence.h"

namespace korv::multiplayer {

std::string PlayerLeftLine(int32_t slot) { return std::to_string(slot); }

bool ParsePlayerLeftLine(const std::string& text, int32_t& slot) {
    // Gives each slot one spelling, so "0" passes but "07" fails, and keeps v below 100.
    if (text.empty() || text.size() > 2 || (text.size() == 2 && text[0] == '0')) return false;
    int32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v >= kMaxPlayers) return false;
    // Written only on success; a refused text leaves the caller's value untouched.
    slot = v;
    return true;
}

void ApplyServerLine(const std::string& text) {
    int32_t slot = -1;
    if (ParsePlayerLeftLine(text, slot)) session::MarkPlayerAbsent(slot);
}

} // namespace korv::multiplayer
