#pragma once
// What every side sees. Each hex keeps one counter per vision slot; a viewer
// adds 256 inside its inner radius and 1 in the band out to its outer
// radius, found by a line-of-sight scan over rings of hexes with a horizon
// of 120 angular sectors; removal subtracts exactly the same. A hex is seen
// by a slot while its counter is above 0; an object on it is seen while the
// counter is above the object's concealment (`stealth`). Sight sources put
// on the map by scripts, weapons and the map itself add to the counters too,
// permanently or for a number of ticks.
#include <cstdint>

namespace korv {

struct tjednotka;

constexpr int32_t kInnerWeight = 256;
constexpr int32_t kOuterWeight = 1;
constexpr int32_t kHiddenAreaBias = -16384;
constexpr int32_t kMaxSightRing = 100;
constexpr int32_t kSightSectors = 120;

// Hex pixel distance of an offset; offsets beyond 100 in either coordinate
// read the (100, 100) entry.
int32_t SightDistance(int32_t dx, int32_t dy);
// Angular sector range of the k-th hex (1..n) of side j (0..5) of ring n.
int32_t RingSectorFrom(int32_t n, int32_t j, int32_t k);
int32_t RingSectorTo(int32_t n, int32_t j, int32_t k);
// One hex of a ring walk: its offset from the centre, its sight distance
// and its angular sectors, the first (0..119, the range wraps past 119 to 0)
// and how many (0 for some hexes of the far rings).
struct tringhex {
    int8_t dx = 0, dy = 0;
    int16_t dist = 0;
    uint8_t first_sector = 0, sectors = 0;
    // ceil(2^64 / dist) for a distance of 2 or more (0 otherwise): the
    // quotient of a 32-bit number by the distance is one multiplication.
    uint64_t inverse = 0;
};
// n / e.dist, truncated as C++ divides (exact for every 32-bit n: the
// high half of inverse times |n|); e.dist must not be 0.
inline int32_t DivideByRingDistance(int32_t n, const tringhex& e) {
    if (e.inverse == 0) return n / e.dist;
    const uint32_t a = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    const auto q = static_cast<uint32_t>((static_cast<unsigned __int128>(e.inverse) * a) >> 64);
    return n < 0 ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
}
// The 6n hexes of ring n (1..kMaxSightRing) in walk order: side j = 0..5,
// hex k = 1..n of each, starting n steps in direction 4 from the centre,
// every hex one step in direction j from the one before.
const tringhex* SightRing(int32_t n);
// The offset of the ring-n hex whose range covers sector s (the last one in
// walk order wins).
void RingSectorHex(int32_t n, int32_t s, int32_t& dx, int32_t& dy);
// The same offsets of ring n for every sector s (0..kSightSectors - 1) at once.
struct TSectorRow {
    const int8_t* dx;
    const int8_t* dy;
};
TSectorRow RingSectorRow(int32_t n);
// Builds the distance and ring tables (once; every reader builds on demand).
void BuildSightTables();

// The local player's vision slot, -1 without a local side.
int32_t LocalVisionSlot();

// The only change of a counter, with its effects on the explored bits, the
// local fog, the object's seen counts and the kind cache `seen`.
void AddHexVisibility(int32_t x, int32_t y, int32_t slot, int32_t delta);
// The hex and rings 1..radius, without line of sight.
void AddDiscVisibility(int32_t x, int32_t y, int32_t radius, int32_t delta, int32_t slot);
void MarkHexExplored(int32_t side, int32_t x, int32_t y);
// Moves the side's counter at the hex by delta without any of the effects
// (the whole-map recomputation that follows settles them); a negative delta
// also forgets that the side explored the hex.
void BiasHexVisibility(int32_t side, int32_t x, int32_t y, int32_t delta);

// The line-of-sight scan from (x, y). A radius below -1 ignores terrain.
void ApplySightScan(tjednotka* viewer, int32_t x, int32_t y, int32_t level, int32_t w_in, int32_t w_out,
                    int32_t slot, int32_t radius, int32_t inner);
// The object's own sight at its hex (nothing for sight -1). Adding notes
// the radius and vision slot in the object; taking away subtracts what was
// noted at the hex, and nothing where none was added.
void ApplyObjectSight(tjednotka* o, bool add);
// Sight that stands with another radius or slot than the object's current
// ones is taken away and added again with the current ones.
void RefreshObjectSight(tjednotka* o);
// Drops the notes (the counters were cleared under them).
void ForgetObjectSight(tjednotka* o);
// The same, and while stepping once more at the step target.
void ApplyObjectSightAll(tjednotka* o, bool add);

// Whether a hex of the object counts for its seen counts. While it steps
// between two hexes, a one-hex object does not count on the hex it leaves
// and a vehicle of size class 3 or 4 not on the three hexes behind its
// step direction.
bool HexCountsForSeen(const tjednotka* o, int32_t x, int32_t y);
// Sets the object's seen counts from the map: for every slot the number of
// hexes holding the object that count for it and whose counter is above its
// concealment, and one more for the slot of its own side. Placement and
// every later counter change keep this value, so a count is 0 exactly when
// the slot sees no hex of the object.
void RecountSeenBy(tjednotka* o);
// The counts a recount would set, written to `seen` (kVisionSlots entries).
void CountSeenBy(const tjednotka* o, uint16_t* seen);

// --- Sight sources ---
struct tsightsource {
    // The link and the count the tick's expiry walk reads of every source
    // come first, in one cache line however the record is placed.
    tsightsource* next = nullptr;
    int32_t ticks = 0; // > 0 timed disc; 0 permanent; < 0 permanent following the sight upgrade
    int8_t side = 0;   // 1..8, or negative for all sides 1..8
    int32_t x = 0, y = 0;
    int32_t radius = 0;
    // The radius each side 1..8 currently holds the source with: a source of
    // all sides follows each side's own sight upgrade, and is undone with
    // the radius that side applied.
    int32_t side_radius[9] = {};
};
extern tsightsource* SightSources; // newest first

tsightsource* AddSightSource(int32_t side, int32_t x, int32_t y, int32_t ticks, int32_t radius);
void ApplySightSource(const tsightsource* s, bool add);
void AddTemporarySight(int32_t side, int32_t x, int32_t y, int32_t ticks, int32_t radius);
void RemoveTemporarySightAt(int32_t side, int32_t x, int32_t y);
void ExpireTemporarySights();
void RefreshPermanentSights();
void ToggleSightsNear(int32_t x, int32_t y, int32_t distance, bool on);
void ClearTemporarySights();

// --- Whole-map passes ---
void RefreshLocalVisibility();
void RecomputeAllVisibility();
void ResetAllVisibility();

} // namespace korv
