/*
 * Readies what the sector folds read: one shared map from ring and sector to the covering hex,
 * built on the first Begin, and each object's own memo, horizons, marks and fold counts.
 */
#include "behaviour/search/ring_sight.h"

#include <algorithm>

namespace korv {

std::vector<uint16_t> TRingSight::sector_hex_;

void TRingSight::BuildSectorHexes() {
    sector_hex_.assign(static_cast<size_t>(kMaxSightRing + 1) * kSightSectors, 0);
    for (int32_t n = 1; n <= kMaxSightRing; ++n) {
        if (!Folds(n)) continue;
        const tringhex* ring = SightRing(n);
        // Indexes count on from ring 1, so ring 3 starts at 6 + 12 = 18.
        const auto first = static_cast<uint16_t>(ring - SightRing(1));
        for (int32_t i = 0; i < 6 * n; ++i)
            for (int32_t left = ring[i].sectors, s = ring[i].first_sector; left > 0; --left) {
                sector_hex_[static_cast<size_t>(n) * kSightSectors + static_cast<size_t>(s)] = static_cast<uint16_t>(first + i);
                if (++s == kSightSectors) s = 0;
            }
    }
}

void TRingSight::Begin() {
    if (sector_hex_.empty()) BuildSectorHexes();
    rings_ = SightRing(1);
    if (memo_.empty()) memo_.resize(static_cast<size_t>(3 * kMaxSightRing * (kMaxSightRing + 1)));
    // Entries of an older sweep are worked out again; after the count wraps
    // every entry is of an older one.
    if (++sweep_ == 1u << (32 - kSweepShift)) {
        std::fill(memo_.begin(), memo_.end(), 0u);
        // Cleared entries carry sweep number 0, so counting restarts at 1; otherwise they would
        // pass for raises already worked out.
        sweep_ = 1;
    }
    std::fill(std::begin(horizon_), std::end(horizon_), BiasedHorizon(-128));
    std::fill(std::begin(mark_), std::end(mark_), 0);
    std::fill(std::begin(folded_), std::end(folded_), 0);
}

} // namespace korv
