#pragma once
// The game server's own lines in the tick stream. A tick's commands carry
// their sender in the id's bits 28-31 as slot + 1 (1..12); the server accepts
// a player's command only under that player's own slot, so the value 0 there
// can only come from the server itself, and no player can forge a server
// line. A server line takes the place of a command in a tick text (merged
// with 0x01, id and time like any other) with id 0, time 0 and a text of
// its own:
//   "<slot>"   the player of that slot (decimal, 0..11) has left the game:
//              every machine marks the slot absent when it runs that tick.
// A server line's text is never empty (an empty text is an empty tick).
#include <cstdint>
#include <string>

namespace korv::multiplayer {

inline constexpr int32_t kServerLineId = 0;

// Whether a command id names the server as its sender.
inline bool IsServerLineId(int32_t id) { return (uint32_t(id) >> 28) == 0; }

// The text of the line that marks a player slot absent.
std::string PlayerLeftLine(int32_t slot);
// The slot of a player-left text; false for any other text.
bool ParsePlayerLeftLine(const std::string& text, int32_t& slot);
// Carries out a server line in the game of this machine, in the tick that
// runs it; a text it does not know changes nothing.
void ApplyServerLine(const std::string& text);

} // namespace korv::multiplayer
