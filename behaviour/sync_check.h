#pragma once
// The synchronisation check of a multiplayer game. Every player's machine
// posts its check value every 20 ticks as a ":" line; every machine gets
// every report at the same tick and compares them here. One record per
// reported tick waits until every active player has reported, at most 2100
// ticks; then it is judged on the reports it holds: agreeing ones are freed
// (a player that sent none is logged, once: a missing report is not a loss
// of synchronisation), differing ones latch the record for the game's
// sync-loss handling, unless this machine's own value is that of a strict
// majority: then the players that differ are marked as out of step (logged
// once each) and the record is freed, so that one machine out of step, or
// one player reporting a false value, shows nothing on the others' screens.
// While the latch is set every report is ignored.
#include <cstdint>
#include <string>

#include "behaviour/command_line.h"

namespace korv {

constexpr int32_t kSyncSlots = 12;       // player slots of a game
constexpr int32_t kSyncExpiryTicks = 2100;

struct tsyncrecord {
    int32_t tick = 0;
    uint8_t reported[kSyncSlots] = {};
    uint32_t values[kSyncSlots] = {};
    tsyncrecord* next = nullptr;
};

enum class TSyncResult {
    Ignored,    // the latch is set, or the slot is not a player of the game
    Malformed,  // logged on channel 7 and ignored
    Waiting,    // the record waits for more reports
    Agreed,     // the reports agreed (every active player's, or all it got in time): freed
    Latched,    // reports that differ: the record was latched
    Outvoted,   // reports that differ from this machine's and a strict majority's: marked, freed
};

// The slot of this machine's player in the game; -1 (unknown): every
// disagreement latches. The game's start sets it.
extern int32_t SyncOwnSlot;

// Handles the report whose body starts at the reader's position (just after
// the ":"). `line` is the whole line, for the log. A report that arrived
// from the network names its sender's slot, or it is ignored; -1 takes the
// report as it stands.
TSyncResult process_multiplayer_crc(const tcommandstring& line, TCommandReader& reader, int32_t sender_slot = -1);

// The text that a malformed report is logged with.
std::string SyncErrorText(const tcommandstring& line, int32_t position, const std::string& message);

// The latched record, or nil.
const tsyncrecord* SyncFailure();
// Clears the latch (the record stays in the list).
void ClearSyncFailure();
// The slots whose check value differed from this machine's and a strict
// majority's since the last reset (bit per slot).
uint32_t SyncOutvotedSlots();
// Whether a loss of synchronisation was latched since the last reset (the
// multiplayer debriefing shows it, also after the majority cleared it).
bool SyncLossRecorded();
// Frees every record and clears the latch: the start and the end of a
// multiplayer mission.
void ResetSyncCheck();
// The records kept now, newest first.
const tsyncrecord* SyncRecords();
int32_t SyncRecordCount();

} // namespace korv
