// Every sight a unit adds to the hex counters is taken away again with the
// same figures: through steps, entering and leaving buildings, class
// changes and fights the counters never fall below zero and always equal a
// recount from scratch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/tests/run_world.h"

namespace korv {
namespace {

std::vector<int16_t> Counters() {
    std::vector<int16_t> out;
    const tmapgrid* m = CurrentMap;
    for (int32_t r = m->first_row; r <= m->last_row; ++r)
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c)
            out.insert(out.end(), std::begin(Hex(c, r).vis), std::end(Hex(c, r).vis));
    return out;
}

// The first hex and slot where the counters differ, empty when none does.
std::string FirstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    const tmapgrid* m = CurrentMap;
    size_t i = 0;
    for (int32_t r = m->first_row; r <= m->last_row; ++r)
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c)
            for (int32_t s = 0; s < kVisionSlots; ++s, ++i)
                if (a[i] != b[i])
                    return std::to_string(c) + "," + std::to_string(r) + " slot " + std::to_string(s) + ": " +
                           std::to_string(a[i]) + " kept, " + std::to_string(b[i]) + " recounted";
    return {};
}

TEST_F(RunWorld, SightCountersStayBalancedThroughALongRun) {
    BuildWorld();
    for (const tjednotka* h : {static_cast<const tjednotka*>(driver_), static_cast<const tjednotka*>(guest_)})
        if (h != nullptr) {
            EXPECT_GT(h->sight, 1); // made with the figures of its class
        }
    int32_t entered = 0;
    for (int32_t t = 1; t <= 600; ++t) {
        Tick();
        entered += guest_ != nullptr && guest_->inside != nullptr ? 1 : 0;
        const std::vector<int16_t> kept = Counters();
        for (size_t i = 0; i < kept.size(); ++i) ASSERT_GE(kept[i], 0) << "tick " << t;
        RecomputeAllVisibility();
        const std::string diff = FirstDifference(kept, Counters());
        ASSERT_TRUE(diff.empty()) << "tick " << t << ": " << diff;
    }
    EXPECT_GT(entered, 0);
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* o = ObjectTable[i];
        if (o != nullptr && o->kind == kKindHuman && o->life > 250) {
            EXPECT_GT(o->sight, 1) << o->number;
        }
    }
}

} // namespace
} // namespace korv
