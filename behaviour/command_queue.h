#pragma once
// The command queue: every command line goes through it before the command
// interpreter turns it into orders. In a single-player game it is a local
// first-in-first-out list whose lines are released once the game reaches
// the tick at which they were posted. In a multiplayer game the interface's
// lines go to the network, which delivers the merged lines of all players
// with their senders' slots at the same tick on every machine; the mission
// script runs on every machine, so its lines stay in the local list and
// each machine releases them itself, before the network's lines of the tick.
#include <cstdint>

#include "behaviour/command_line.h"

namespace korv {

// The lockstep network layer installs this; with nothing installed nothing
// is sent and no line arrives.
class TCommandNetHook {
public:
    virtual ~TCommandNetHook() = default;
    // Sends one line of this machine's player to every machine of the game.
    virtual void SendCommand(const tcommandstring& /*line*/) {}
    // The next line due in this tick and the player slot that sent it;
    // false when no line is left for this tick.
    virtual bool NextCommand(tcommandstring& /*line*/, int32_t& /*slot*/) { return false; }
};

TCommandNetHook& CommandNetHook();
// Installs the hook; nil goes back to the silent default. The caller keeps ownership.
void SetCommandNetHook(TCommandNetHook* hook);

// A line of the interface or of the synchronisation report: queued in a
// single-player game, sent in a multiplayer game.
void PostCommand(const tcommandstring& line);
// Sees every line PostCommand takes (a recording of the player's lines for
// tests and replays); nil for none.
using TPostedLineObserver = void (*)(const tcommandstring& line);
void SetPostedLineObserver(TPostedLineObserver observer);
// A line of the mission script: always queued locally.
void PostScriptCommand(const tcommandstring& line);
// Releases the oldest queued line into `buffer` (cut to `max_length`) when
// it was posted at or before the current tick.
bool PopDueCommand(tcommandstring& buffer, int32_t max_length);
// Frees every queued line.
void ClearCommandQueue();
// Hands every released line to the command interpreter: the local lines
// first, then in a multiplayer game the network's lines with their slots
// (empty lines are skipped). Runs every tick, also while the action stops.
void PumpCommandQueue();

int32_t QueuedCommandCount();

} // namespace korv
