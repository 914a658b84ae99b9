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
    // e of ring k. One sector below the limit answers: the sectors already
    // folded far enough are read first, then the one folded furthest is
    // folded through, then the others.
    template <class Raise> bool AnyBelow(int32_t n, const tringhex& e, int32_t limit, Raise&& raise) {
        if (e.sectors == 0) return 255 < limit;
        if (limit > 255) return true;
        return RunBelow(n, e.first_sector, e.sectors, limit, raise);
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

    // AnyBelow over the run of `count` sectors from `first`, wrapping past
    // the last: blocked (255) where a sector's last tall obstacle stands
    // three rings in.
    template <class Raise>
    [[gnu::noinline]] bool RunBelow(int32_t n, int32_t first, int32_t count, int32_t limit, Raise& raise) {
        const uint8_t blocked = n > 3 ? static_cast<uint8_t>(n - 3) : kNoMark;
        const auto below = [&](int32_t s) { return (mark_[s] == blocked ? 255 : horizon_[s]) < limit; };
        int32_t furthest = -1, furthest_folded = -1;
        for (int32_t left = count, s = first; left > 0; --left) {
            const int32_t folded = folded_[s];
            if (folded >= n - 1) {
                if (below(s)) return true;
            } else if (folded > furthest_folded) {
                furthest = s;
                furthest_folded = folded;
            }
            if (++s == kSightSectors) s = 0;
        }
        if (furthest < 0) return false;
        Fold(furthest, n - 1, raise);
        if (below(furthest)) return true;
        for (int32_t left = count, s = first; left > 0; --left) {
            if (folded_[s] < n - 1) {
                Fold(s, n - 1, raise);
                if (below(s)) return true;
            }
            if (++s == kSightSectors) s = 0;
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
