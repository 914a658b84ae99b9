#include "behaviour/sync_check.h"

#include <algorithm>
#include <limits>

#include "core/log.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

tsyncrecord* g_records = nullptr;
const tsyncrecord* g_failure = nullptr;
bool g_lossRecorded = false;
uint32_t g_outvoted = 0;

// The players of the game: the slots of the game description, at most 12.
int32_t PlayerCount() { return static_cast<int32_t>(std::min<size_t>(GamePlayers.size(), kSyncSlots)); }

bool Awaits(const tsyncrecord& r, int32_t slot) { return GamePlayers[slot].present && r.reported[slot] == 0; }

bool Expired(const tsyncrecord& r) {
    if (static_cast<int64_t>(r.tick) + kSyncExpiryTicks >= GameTick) return false;
    for (int32_t s = 0; s < PlayerCount(); ++s)
        if (Awaits(r, s)) return true;
    return false;
}

void Unlink(tsyncrecord* r) {
    for (tsyncrecord** p = &g_records; *p != nullptr; p = &(*p)->next) {
        if (*p == r) {
            *p = r->next;
            delete r;
            return;
        }
    }
}

TSyncResult Malformed(const tcommandstring& line, const TCommandReader& reader, const char* message) {
    DebugLog(7, SyncErrorText(line, reader.Position(), message));
    return TSyncResult::Malformed;
}

// Whether the present players that reported disagree.
bool Disagrees(const tsyncrecord& r) {
    bool have = false;
    uint32_t reference = 0;
    for (int32_t s = 0; s < PlayerCount(); ++s) {
        if (!GamePlayers[s].present || r.reported[s] == 0) continue;
        if (!have) {
            reference = r.values[s];
            have = true;
        } else if (r.values[s] != reference) {
            return true;
        }
    }
    return false;
}

// A record whose reports differ: when this machine's own value is that of a
// strict majority of the present players that reported, the others are out
// of step (marked, logged once each) and the record goes; else it latches.
TSyncResult Judge(tsyncrecord* r) {
    int32_t reporters = 0, best = 0;
    uint32_t winner = 0;
    for (int32_t s = 0; s < PlayerCount(); ++s) {
        if (!GamePlayers[s].present || r->reported[s] == 0) continue;
        ++reporters;
        int32_t same = 0;
        for (int32_t t = 0; t < PlayerCount(); ++t)
            if (GamePlayers[t].present && r->reported[t] != 0 && r->values[t] == r->values[s]) ++same;
        if (same > best) best = same, winner = r->values[s];
    }
    const int32_t own = SyncOwnSlot;
    if (own >= 0 && own < PlayerCount() && r->reported[own] != 0 && r->values[own] == winner && 2 * best > reporters) {
        for (int32_t s = 0; s < PlayerCount(); ++s) {
            if (!GamePlayers[s].present || r->reported[s] == 0 || r->values[s] == winner) continue;
            if ((g_outvoted >> s & 1) == 0)
                DebugLog(7, "process_multiplayer_crc - slot " + std::to_string(s) + " is out of step: its check value for tick " +
                                std::to_string(r->tick) + " differs from the majority's (logged once)");
            g_outvoted |= 1u << s;
        }
        Unlink(r);
        return TSyncResult::Outvoted;
    }
    g_failure = r;
    g_lossRecorded = true;
    return TSyncResult::Latched;
}

// The players whose report a record waited for in vain, logged once each.
uint32_t g_silentLogged = 0;
void LogSilent(const tsyncrecord& r) {
    for (int32_t s = 0; s < PlayerCount(); ++s) {
        if (!Awaits(r, s) || (g_silentLogged >> s & 1) != 0) continue;
        g_silentLogged |= 1u << s;
        DebugLog(7, "process_multiplayer_crc - slot " + std::to_string(s) + " sent no check value for tick " +
                        std::to_string(r.tick) + " (not a loss of synchronisation; logged once)");
    }
}

tsyncrecord* RecordOf(int32_t tick) {
    for (tsyncrecord* r = g_records; r != nullptr; r = r->next)
        if (r->tick == tick) return r;
    auto* r = new tsyncrecord;
    r->tick = tick;
    r->next = g_records;
    g_records = r;
    return r;
}

} // namespace

std::string SyncErrorText(const tcommandstring& line, int32_t position, const std::string& message) {
    return "process_multiplayer_crc - S:=" + line.Str() + " Index:=" + std::to_string(position) +
           " Reported Error: " + message;
}

TSyncResult process_multiplayer_crc(const tcommandstring& line, TCommandReader& reader, int32_t sender_slot) {
    if (g_failure != nullptr) return TSyncResult::Ignored;
    const int64_t tick = reader.ReadTick();
    if (!reader.ok()) return Malformed(line, reader, "the tick has no digits");
    if (tick > std::numeric_limits<int32_t>::max()) return Malformed(line, reader, "the tick is out of range");
    reader.Skip(1);
    const int64_t slot = reader.ReadDigits(4);
    reader.Skip(1);
    const int64_t value = reader.ReadDigits(10);
    if (!reader.ok()) return Malformed(line, reader, "the slot or the check value is not a number of its width");
    if (value > std::numeric_limits<uint32_t>::max())
        return Malformed(line, reader, "the check value is out of range");
    if (slot >= PlayerCount() || (sender_slot >= 0 && slot != sender_slot)) return TSyncResult::Ignored;

    tsyncrecord* r = RecordOf(static_cast<int32_t>(tick));
    r->reported[slot] = 1;
    r->values[slot] = static_cast<uint32_t>(value);

    bool waiting = false;
    for (int32_t s = 0; s < PlayerCount(); ++s) waiting = waiting || Awaits(*r, s);
    // A record is judged once every present player has reported, or once it
    // has waited its longest for one that has not: a missing report is no
    // loss of synchronisation, only reports that differ are.
    if (!waiting || Expired(*r)) {
        if (Disagrees(*r)) {
            return Judge(r);
        }
        LogSilent(*r);
        Unlink(r);
        return TSyncResult::Agreed;
    }
    // A player who has stopped reporting holds up the records of earlier
    // ticks, which no later report names again: every report also judges
    // the records that have waited their longest, oldest first.
    for (;;) {
        tsyncrecord* oldest = nullptr;
        for (tsyncrecord* p = g_records; p != nullptr; p = p->next)
            if (Expired(*p) && (oldest == nullptr || p->tick < oldest->tick)) oldest = p;
        if (oldest == nullptr) break;
        if (Disagrees(*oldest)) {
            if (Judge(oldest) == TSyncResult::Latched) return TSyncResult::Latched;
            continue;
        }
        LogSilent(*oldest);
        Unlink(oldest);
    }
    return TSyncResult::Waiting;
}

int32_t SyncOwnSlot = -1;

const tsyncrecord* SyncFailure() { return g_failure; }
uint32_t SyncOutvotedSlots() { return g_outvoted; }
void ClearSyncFailure() { g_failure = nullptr; }
bool SyncLossRecorded() { return g_lossRecorded; }

void ResetSyncCheck() {
    while (g_records != nullptr) {
        tsyncrecord* next = g_records->next;
        delete g_records;
        g_records = next;
    }
    g_failure = nullptr;
    g_lossRecorded = false;
    g_silentLogged = 0;
    g_outvoted = 0;
}

const tsyncrecord* SyncRecords() { return g_records; }

int32_t SyncRecordCount() {
    int32_t n = 0;
    for (const tsyncrecord* r = g_records; r != nullptr; r = r->next) ++n;
    return n;
}

} // namespace korv
