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
            g_failure = r;
            g_lossRecorded = true;
            return TSyncResult::Latched;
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
            g_failure = oldest;
            g_lossRecorded = true;
            return TSyncResult::Latched;
        }
        LogSilent(*oldest);
        Unlink(oldest);
    }
    return TSyncResult::Waiting;
}

const tsyncrecord* SyncFailure() { return g_failure; }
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
}

const tsyncrecord* SyncRecords() { return g_records; }

int32_t SyncRecordCount() {
    int32_t n = 0;
    for (const tsyncrecord* r = g_records; r != nullptr; r = r->next) ++n;
    return n;
}

} // namespace korv
