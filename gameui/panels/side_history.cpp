/*
 * Keeps a growing list of samples per side and the counts of what each side destroyed.
 * RecordSideHistory appends a blank sample, which collects events through AddHistoryEvent while it
 * is the newest; the next regular call appends another and fills in the figures of the one before.
 * RecordUnitEvent writes a destruction into both sides' samples and raises the count.
 * DebriefingLists and RestoreDebriefing turn the samples into saved records and back, with the
 * counts rebuilt from the events.
 */
#include "gameui/panels/side_history.h"

#include "world/economy/bases.h"
#include "world/info/side_strength.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv::gameui {

std::array<std::vector<historysample>, kHistorySides> SideHistory;
std::array<std::array<int32_t, 3>, kHistorySides> DestroyedCounts{};

namespace {
bool Played(int32_t s) { return s >= 0 && s < kHistorySides && PlayedSides[s] != 0; }
// Sums of the history wrap through 16 bits, as the samples keep them.
void Add16(int16_t& field, int32_t amount) {
    // Going through unsigned types makes the wrap well defined up to the final cast: 32767 plus 1
    // ends as -32768.
    field = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(field) + static_cast<uint32_t>(amount)));
}
} // namespace

void ResetSideHistory() {
    for (auto& list : SideHistory) list.clear();
    for (auto& c : DestroyedCounts) c = {};
}

void RecordSideHistory(bool initial) {
    UpdatePlayedSides();
    for (int32_t s = 0; s < kHistorySides; ++s)
        if ((!initial && Played(s)) || SideHistory[s].empty()) SideHistory[s].emplace_back();
    if (initial) return;
    // The period that just ended: the second newest sample, found by the
    // player's side's count; with fewer than two there is nothing to fill.
    if (LocalSide >= kHistorySides) return;
    // The append above has already happened: with 5 samples the newest is index 4 and the period
    // that ended is index 3.
    const auto filled = static_cast<int64_t>(SideHistory[LocalSide].size()) - 2;
    if (filled < 0) return;
    const auto sample = [filled](int32_t s) -> historysample* {
        // Lists can differ in length, so a side whose list doesn't reach this index is skipped.
        if (!Played(s) || filled >= static_cast<int64_t>(SideHistory[s].size())) return nullptr;
        return &SideHistory[s][static_cast<size_t>(filled)];
    };
    for (int32_t i = 0; i < ObjectCount && i < kMaxObjects; ++i) {
        const tjednotka* o = ObjectTable[i];
        // Objects that aren't placed on the map don't count towards the figures.
        if (o == nullptr || o->placed == 0) continue;
        historysample* h = sample(o->side);
        if (h == nullptr) continue;
        if (o->kind == kKindHuman) Add16(h->humans, 1);
        else if (o->kind == kKindVehicle) Add16(h->vehicles, 1);
        else if (o->kind == kKindBuilding) Add16(h->buildings, 1);
    }
    for (const tbase& b : Bases) {
        historysample* h = sample(b.side);
        if (h == nullptr || b.store == nullptr) continue;
        for (int32_t r = 0; r < 3; ++r) Add16(h->resources[r], b.store->amount[r]);
    }
    for (int32_t s = 0; s < kHistorySides; ++s) {
        historysample* h = sample(s);
        if (h == nullptr) continue;
        const tsidestrength st = ComputeSideStrength(s);
        // Strengths are assigned, while the unit and resource figures above are added up and so
        // rely on the sample starting at zero.
        h->human_strength = st.humans, h->vehicle_strength = st.vehicles, h->building_strength = st.buildings;
    }
}

void AddHistoryEvent(uint8_t kind, int32_t side, int32_t value) {
    if (side < 0 || side >= kHistorySides || SideHistory[side].empty()) return;
    // Only the low byte is kept: 256 is stored as 0 and -1 as 255.
    SideHistory[side].back().events.push_back({kind, static_cast<uint8_t>(value & 0xFF)});
}

// Event kinds are a base plus the unit's class: a vehicle of side 2 destroyed by side 5 gives side
// 2 the event (7, 5) and side 5 the event (10, 2), and raises DestroyedCounts[5][1]. Units with
// both side 0 and nation 0 leave no trace.
void RecordUnitEvent(const tjednotka* unit, int32_t side) {
    if (unit == nullptr) return;
    if (side == -1) side = 0;
    if (unit->side == 0 && unit->nation == 0) return;
    const int32_t k = unit->kind == kKindHuman ? 0 : unit->kind == kKindVehicle ? 1 : unit->kind == kKindBuilding ? 2 : -1;
    if (k < 0) return;
    AddHistoryEvent(static_cast<uint8_t>(6 + k), unit->side, side);
    AddHistoryEvent(static_cast<uint8_t>(9 + k), side, unit->side);
    if (side >= 0 && side < kHistorySides) ++DestroyedCounts[side][k];
}

std::vector<std::vector<session::TStreamDebriefRecord>> DebriefingLists() {
    std::vector<std::vector<session::TStreamDebriefRecord>> lists(kHistorySides);
    for (int32_t s = 0; s < kHistorySides; ++s)
        for (const historysample& h : SideHistory[s]) {
            session::TStreamDebriefRecord r;
            // The order of these nine figures is the saved layout and must match the pointer list
            // in RestoreDebriefing. The cast keeps the bits, so -1 is saved as 65535 and comes
            // back as -1.
            const int16_t figures[9] = {h.humans,           h.vehicles,          h.buildings,
                                        h.human_strength,   h.vehicle_strength,  h.building_strength,
                                        h.resources[0],     h.resources[1],      h.resources[2]};
            for (int32_t i = 0; i < 9; ++i) r.values[i] = static_cast<uint16_t>(figures[i]);
            for (const THistoryEvent& e : h.events) r.pairs.push_back({e.kind, e.value});
            lists[static_cast<size_t>(s)].push_back(std::move(r));
        }
    return lists;
}

void RestoreDebriefing(const std::vector<std::vector<session::TStreamDebriefRecord>>& lists) {
    // The reset must come first, because samples are appended and the counts are added up from the
    // events below.
    ResetSideHistory();
    for (size_t s = 0; s < lists.size() && s < static_cast<size_t>(kHistorySides); ++s)
        for (const session::TStreamDebriefRecord& r : lists[s]) {
            historysample h;
            int16_t* figures[9] = {&h.humans,           &h.vehicles,          &h.buildings,
                                   &h.human_strength,   &h.vehicle_strength,  &h.building_strength,
                                   &h.resources[0],     &h.resources[1],      &h.resources[2]};
            for (int32_t i = 0; i < 9; ++i) *figures[i] = static_cast<int16_t>(r.values[i]);
            for (const auto& p : r.pairs) {
                h.events.push_back({p[0], p[1]});
                // A kill event (9 human, 10 vehicle, 11 building) counts for this side.
                if (p[0] >= 9 && p[0] <= 11) ++DestroyedCounts[s][p[0] - 9];
            }
            SideHistory[s].push_back(std::move(h));
        }
}

} // namespace korv::gameui
