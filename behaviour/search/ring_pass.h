#pragma once
// A whole ring of a sector sweep passed at once. The hexes of ring n cover
// the kSightSectors sectors in runs that never overlap, one after another in
// walk order, the first hex's run wrapping past the last sector to sector 0
// in the near rings. So every hex of a ring reads the horizons as they were
// before the ring, and the ring's raises and tall marks can be written after
// all its hexes are read: for a ring whose every hex is passed, the same
// horizons, marks and lowest horizons as PassMarkedSectors hex by hex.
//
// Begin applies the blocked mark to every sector and readies the lowest
// horizon of any run (the sectors twice round, so that no run wraps, and,
// once a ring is asked about more than a few hexes, a table of the lowest
// of 1, 2, 4, 8 and 16 sectors from each sector on);
// each hex then asks Lowest and gives Raise in walk order; End writes the
// raises and marks.
#include <cstdint>
#include <cstring>

#include "world/units/sight_sectors.h"
#include "world/units/visibility.h"

namespace korv {

// Whether ring n's runs cover every sector once, one after another in walk
// order from its first hex, whose run holds sector 0, none longer than 31
// sectors (true of every ring of the sight tables; a ring that is not is
// passed hex by hex).
bool RingPassesAtOnce(int32_t n);

class TRingPass {
public:
    // Starts ring n over the sweep's horizons and marks (kSectorBytes each):
    // a sector whose mark is `blocked` (not 0) gets horizon 255.
    void Begin(int32_t n, uint8_t* horizon, const uint8_t* mark, uint8_t blocked);

    // The lowest horizon of hex e's sectors before the ring (255 for none).
    // A ring is often asked about a few of its hexes only (where the goals
    // are already low): the first few are read from the sectors
    // themselves, and the table of lowest runs is made only for a ring
    // asked more.
    uint8_t Lowest(const tringhex& e) {
        const int32_t count = e.sectors;
        if (count == 0) return 255;
        if (levels_built_ < levels_) {
            if (direct_left_ > 0) {
                --direct_left_;
                return LowestOfRun(e.first_sector, count);
            }
            BuildLevels();
        }
        const int32_t level = 31 - __builtin_clz(static_cast<uint32_t>(count));
        const uint8_t* t = lowest_[level];
        const uint8_t a = t[e.first_sector], b = t[e.first_sector + count - (1 << level)];
        return a < b ? a : b;
    }

    // Hex e's sectors are to be raised to at least `raise` and, with `tall`
    // not 0, to take that mark. The ring's hexes come in walk order.
    void Raise(const tringhex& e, uint8_t raise, uint8_t tall) {
        if (tall != 0) MarkTall(e, tall);
        if (first_) {
            // The first hex's run holds sector 0, here first, and, when it
            // wraps, the sectors up to the last, written again at the end
            // over what the hexes before them spilled.
            first_ = false;
            first_raise_ = raise;
            Fill(0, 32, raise);
            return;
        }
        if (e.sectors != 0) Fill(e.first_sector, e.sectors, raise);
    }

    void End(uint8_t* horizon, uint8_t* mark);

private:
    // How many hexes of a ring are answered from the sectors before the
    // table is made.
    static constexpr int32_t kDirectAnswers = 24;
    uint8_t LowestOfRun(int32_t first, int32_t count) const;
    void BuildLevels();

    // A run of 1 to 32 sectors from `first`, spilling up to 15 bytes past
    // its end into the next hex's run (written after it) or past the last
    // sector.
    void Fill(int32_t first, int32_t count, uint8_t raise) {
        const uint64_t r = 0x0101010101010101ull * raise;
        Fill16(first, r);
        if (count > 16) Fill16(first + 16, r);
    }
    void Fill16(int32_t at, uint64_t r) {
        std::memcpy(raise_ + at, &r, 8);
        std::memcpy(raise_ + at + 8, &r, 8);
    }
    // Tall obstacles are few: the marks of a ring are kept only once one
    // stands in it, each hex's sectors written exactly (the runs never
    // overlap, and the other sectors keep 0, which leaves a mark as it is).
    void MarkTall(const tringhex& e, uint8_t tall) {
        if (!any_tall_) {
            std::memset(tall_, 0, sizeof tall_);
            any_tall_ = true;
        }
        for (int32_t left = e.sectors, s = e.first_sector; left > 0; --left) {
            tall_[s] = tall;
            if (++s == kSightSectors) s = 0;
        }
    }

    static constexpr int32_t kTwice = 2 * kSightSectors;
    static constexpr int32_t kLevels = 5; // runs of up to 31 sectors
    alignas(16) uint8_t lowest_[kLevels][kTwice];
    alignas(16) uint8_t raise_[kSightSectors + 48];
    alignas(16) uint8_t tall_[kSectorBytes];
    int32_t wrap_from_ = 0; // the first hex's first sector when its run wraps, else 0
    int32_t levels_ = 0;       // of the lowest-horizon table the ring needs
    int32_t levels_built_ = 0; // made so far (level 0, the sectors twice round, always)
    int32_t direct_left_ = 0;
    bool first_ = true;
    bool any_tall_ = false;
    uint8_t first_raise_ = 0;
};

} // namespace korv
