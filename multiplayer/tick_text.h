#pragma once
// The commands of one tick. A tick entry's text holds the text of its first
// command (whose id and time are the entry's own), then for each further
// command the byte 0x01, the command's int32 id, its int32 time and its text.
#include "multiplayer/messages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv::multiplayer {

struct TickCommand {
    int32_t id = 0, time = 0;
    std::string text;
    bool operator==(const TickCommand&) const = default;
};

// The commands of an entry that is not empty; a cut-off tail ends the list.
std::vector<TickCommand> SplitTick(const TickEntry& entry);
// The entry of a tick that holds these commands, in order, as far as they fit
// the 255 bytes of a tick text; no commands give the empty tick.
TickEntry JoinTick(const std::vector<TickCommand>& commands);
// The text of `command` appended to a tick text that already holds one.
void AppendTickCommand(std::string& text, int32_t id, int32_t time, const std::string& command);

// The player slot (0..11) a command id names, -1 for the server's own lines
// (slot part 0) and -2 for a slot part past the players.
int32_t CommandSlot(int32_t id);

} // namespace korv::multiplayer
