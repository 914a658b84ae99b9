#pragma once
// The side history of a running game: every 350 ticks a sample per played
// side of its units on the map, its strength and its resources, and the
// events of each period (losses, kills, captures, production). It only
// records: nothing in the simulation reads it.
#include <array>
#include <cstdint>
#include <vector>

#include "session/stream/stream_hooks.h"

namespace korv {
struct tjednotka;
}

namespace korv::gameui {

struct THistoryEvent {
    uint8_t kind = 0, value = 0;
    bool operator==(const THistoryEvent&) const = default;
};

struct historysample {
    int16_t humans = 0, vehicles = 0, buildings = 0;
    int16_t human_strength = 0, vehicle_strength = 0, building_strength = 0;
    int16_t resources[3] = {};
    std::vector<THistoryEvent> events;
};

inline constexpr int32_t kHistorySides = 9;
inline constexpr int32_t kHistoryPeriod = 350;

extern std::array<std::vector<historysample>, kHistorySides> SideHistory;
// Units each side destroyed: humans, vehicles, buildings (the end screens' counts).
extern std::array<std::array<int32_t, 3>, kHistorySides> DestroyedCounts;

void ResetSideHistory();
// initial: one sample for every side that has none. Otherwise a new sample
// per played side, and the period that just ended is filled.
void RecordSideHistory(bool initial);
// Appends (kind, low byte of value) to the side's newest sample; sides outside 0..8 are ignored.
void AddHistoryEvent(uint8_t kind, int32_t side, int32_t value);
// A unit died, destroyed by side (-1 counts as 0).
void RecordUnitEvent(const tjednotka* unit, int32_t side);

// The history as a saved game's debriefing lists (per side its samples:
// the nine figures and the events) and back; the destroyed counts are the
// kill events of the lists.
std::vector<std::vector<session::TStreamDebriefRecord>> DebriefingLists();
void RestoreDebriefing(const std::vector<std::vector<session::TStreamDebriefRecord>>& lists);

} // namespace korv::gameui
