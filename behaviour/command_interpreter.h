#pragma once
// The command interpreter: turns one released command line into orders in
// the named units' lists, into a side's attitudes or options, or into a
// synchronisation report. Everything it changes in the simulation depends
// only on the line and the simulation state, so every machine of a
// multiplayer game does the same with the same lines; only the voice
// barks, hints and display refresh flags are local. A bad line does what
// it allows and reports nothing.
//
// Lines of the network carry their sender's player slot and act only for
// that player: listed units (and the "q" receiver) must be of the sender's
// side, the side field of "0", "1", "8" and "9" must be the sender's, a
// diplomacy line sets only the sender's row or flag, a side option only the
// sender's side, a report must name the sender's slot, and a spectator
// commands nothing. Lines of this machine (single player, scripts) are not
// checked: the scripts command units of every side.
#include <cstdint>

#include "behaviour/command_line.h"

namespace korv {

// The sender of a line of this machine.
constexpr int32_t kLocalSender = -1;
// The largest unit list a line can give.
constexpr int32_t kMaxCommandUnits = 1000;
// The script event of an interpreted unit command.
constexpr int32_t kCommandEvent = 48;
// The script event of an attitude set by a diplomacy line (side, other side, attitude).
constexpr int32_t kDiplomacyChangedEvent = 62;

void ProcessCommand(const tcommandstring& line, int32_t sender_slot = kLocalSender);
// The handler of text lines (mode "&"): they change nothing.
void DiscardTextCommand(const tcommandstring& line);

} // namespace korv
