// A world ended and built again in the same process runs exactly as the
// first one did: nothing of the first run outlives the reset.
#include <gtest/gtest.h>

#include <vector>

#include "behaviour/tests/run_world.h"
#include "world/state/world_reset.h"

namespace korv {
namespace {

class WorldRebuild : public RunWorld {
public:
    std::vector<uint64_t> Run(int32_t ticks) {
        BuildWorld();
        std::vector<uint64_t> trace{ComputeStateHash()};
        for (int32_t t = 1; t <= ticks; ++t) {
            Tick();
            trace.push_back(ComputeStateHash());
        }
        return trace;
    }
    static void EndWorld() {
        DestroyAllObjects();
        ResetWorldGlobals();
    }
};

TEST_F(WorldRebuild, TheSecondWorldHashesAsTheFirstAtEveryTick) {
    const std::vector<uint64_t> first = Run(400);
    EndWorld();
    const std::vector<uint64_t> second = Run(400);
    ASSERT_EQ(first.size(), second.size());
    for (size_t t = 0; t < first.size(); ++t) ASSERT_EQ(first[t], second[t]) << "tick " << t;
}

} // namespace
} // namespace korv
