#pragma once
// The horizons of a firing-ring sweep worked out only where a hex asks.
//
// A sweep whose rings each pass at once (see ring_pass.h) gives every hex
// of ring n the lowest of its sectors' horizons as they stand after rings
// 1 .. n - 1, with the sectors blocked three rings behind a tall obstacle.
// Sector by sector that is a fold over the rings: the hex of ring k that
// covers the sector (exactly one, the runs of an at-once ring never
// overlap) raises its horizon, and a tall one marks it with k. When only a
// few hexes of each ring ask (the others' goals are already low enough),
// folding just their sectors costs far less than passing every ring whole.
//
// Each sector keeps how far it has been folded, so that the hexes asking
// ring after ring in one direction fold each ring once; each ring hex's
// raise is worked out once a sweep. Materialize folds every sector, giving
// the horizons and marks the whole passes would hold, for a sweep that
// goes on ring by ring from there.
#include <cstdint>
#include <vector>

#include "behaviour/search/ring_pass.h"
#include "world/units/sight_sectors.h"
#include "world/units/visibility.h"

namespace korv {

// What a ring hex gives the sectors it covers: their horizon is raised to
// at least `raise` (biased by 128), and a tall hex marks them.
struct TRingRaise {
    uint8_t raise = 0;
    bool tall = false;
};

class TRingSight {
public:
    // Whether ring n (1..kMaxSightRing) may be asked: its runs tile the
    // sectors, so that each sector has one hex of it.
    static bool Folds(int32_t n) { return RingPassesAtOnce(n); }

    // A new sweep: every horizon -128, no marks.
    void Begin();

    // Whether the lowest horizon (biased) of the sectors of hex e of ring n,
    // as the sweep reaches ring n, is below `limit` (255 for a hex without
    // sectors). Rings 1..n must fold. raise(e, k) is the TRingRaise of hex
    // e of ring k. The sectors already folded far enough are read first:
    // one of them below the limit answers without folding the others.
    template <class Raise> bool AnyBelow(int32_t n, const tringhex& e, int32_t limit, Raise&& raise) {
        const int32_t count = e.sectors, first = e.first_sector;
        if (count == 0) return 255 < limit;
        if (limit > 255) return true;
        // Up to the last sector, then on from the first.
        const int32_t head = first + count <= kSightSectors ? count : kSightSectors - first;
        const uint8_t blocked = n > 3 ? static_cast<uint8_t>(n - 3) : kNoMark;
        const auto folded_below = [&](int32_t from, int32_t to) {
            for (int32_t s = from; s < to; ++s)
                if (folded_[s] >= n - 1 && (mark_[s] == blocked ? 255 : horizon_[s]) < limit) return true;
            return false;
        };
        if (folded_below(first, first + head) || folded_below(0, count - head)) return true;
        return FoldedBelow(n, first, head, blocked, limit, raise) ||
               (head < count && FoldedBelow(n, 0, count - head, blocked, limit, raise));
    }

    // Every sector folded through ring n (n may be 0): the horizons and
    // marks (kSectorBytes each, padding 0) as the sweep leaves them after
    // ring n.
    template <class Raise> void Materialize(int32_t n, uint8_t* horizon, uint8_t* mark, Raise&& raise) {
        for (int32_t s = 0; s < kSightSectors; ++s) {
            if (folded_[s] < n) Fold(s, n, raise);
            horizon[s] = horizon_[s];
            mark[s] = mark_[s];
        }
        for (int32_t s = kSightSectors; s < kSectorBytes; ++s) horizon[s] = mark[s] = 0;
    }

private:
    // Marks are ring numbers: a mark never met.
    static constexpr uint8_t kNoMark = 255;

    // Whether one of sectors [from, from + count), folded through ring
    // n - 1 where it is not yet, is below the limit as ring n finds it:
    // blocked (255) where its last tall obstacle stands three rings in.
    template <class Raise>
    [[gnu::noinline]] bool FoldedBelow(int32_t n, int32_t from, int32_t count, uint8_t blocked, int32_t limit,
                                       Raise& raise) {
        for (int32_t s = from; s < from + count; ++s) {
            if (folded_[s] >= n - 1) continue; // read before
            Fold(s, n - 1, raise);
            if ((mark_[s] == blocked ? 255 : horizon_[s]) < limit) return true;
        }
        return false;
    }

    template <class Raise> void Fold(int32_t s, int32_t n, Raise& raise) {
        uint8_t h = horizon_[s], m = mark_[s];
        const uint16_t* hexes = sector_hex_.data() + s;
        const uint32_t* memo = memo_.data();
        const uint32_t sweep = sweep_;
        for (int32_t k = folded_[s] + 1; k <= n; ++k) {
            // A sector blocked as ring k begins stays so: 255 is the top.
            if (k > 3 && m == k - 3) h = 255;
            const uint32_t i = hexes[static_cast<size_t>(k) * kSightSectors];
            uint32_t r = memo[i];
            if ((r >> kSweepShift) != sweep) [[unlikely]]
                r = Remember(i, k, raise);
            if (static_cast<uint8_t>(r) > h) h = static_cast<uint8_t>(r);
            if ((r & kTall) != 0) m = static_cast<uint8_t>(k);
        }
        horizon_[s] = h;
        mark_[s] = m;
        folded_[s] = static_cast<uint8_t>(n);
    }

    // The raise of the ring hex at index i of SightRing(1) (of ring k), with
    // kTall for a tall one, worked out once a sweep: an entry holds the
    // sweep's number above those bits.
    static constexpr uint32_t kTall = 0x100;
    static constexpr int32_t kSweepShift = 9;
    template <class Raise> [[gnu::noinline]] uint32_t Remember(uint32_t i, int32_t k, Raise& raise) {
        const TRingRaise r = raise(rings_[i], k);
        return memo_[i] = sweep_ << kSweepShift | (r.tall ? kTall : 0u) | r.raise;
    }

    static void BuildSectorHexes();
    // Per ring n and sector s (n * kSightSectors + s) the index in
    // SightRing(1) of ring n's hex that covers s.
    static std::vector<uint16_t> sector_hex_;

    const tringhex* rings_ = nullptr; // SightRing(1), every ring after it
    std::vector<uint32_t> memo_;      // per hex of every ring, in SightRing order
    uint32_t sweep_ = 0;
    uint8_t horizon_[kSightSectors] = {};
    uint8_t mark_[kSightSectors] = {};
    uint8_t folded_[kSightSectors] = {}; // the rings folded into the sector
};
static_assert(kMaxSightRing < 255, "a sector's folded ring count and mark fit a byte, below 255");
static_assert(3 * kMaxSightRing * (kMaxSightRing + 1) <= 65536, "a ring hex's index fits 16 bits");

} // namespace korv
