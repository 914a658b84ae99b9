// The determinism scenario of the command lines: the same lines of every
// command character on the same world give the same state hash after each
// line, in single player and as network lines of several slots.
#include <set>

#include "behaviour/tests/command_world.h"
#include "world/state/statehash.h"

namespace korv {
namespace {

class CommandScenario : public CommandWorld {
protected:
    std::vector<uint64_t> Run(bool network) {
        TearDown();
        SetUp();
        SeedRandomStreams(4242);
        LocalSide = 1;
        GameTick = 3000;
        if (network) {
            MultiplayerGame = 1;
            GamePlayers = {{u"A", 1, 0, false, false}, {u"B", 2, 0, false, false}, {u"C", 1, 0, false, false}};
        }
        std::vector<uint64_t> hashes;
        int32_t i = 0;
        for (int round = 0; round < 2; ++round) {
            for (const auto& [name, line] : FixtureLines()) {
                ProcessCommand(line, network ? i++ % 3 : kLocalSender);
                hashes.push_back(ComputeStateHash());
            }
        }
        return hashes;
    }
};

TEST_F(CommandScenario, SameLinesGiveTheSameHashAfterEachLine) {
    for (bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "single player");
        const std::vector<uint64_t> first = Run(network);
        EXPECT_EQ(Run(network), first);
        // The lines do change the state as they go.
        EXPECT_GT(std::set<uint64_t>(first.begin(), first.end()).size(), size_t{100});
    }
}

TEST_F(CommandScenario, OptionTablesAndTheRememberedPlaceAreHashed) {
    for (const char* name : {"option_unit", "option_use_side", "stand_ground", "remember", "allied_victory"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "remember") Obj(kHumanA)->x = 8;
        AlliedVictory[3] = 0;
        const uint64_t before = ComputeStateHash();
        ProcessCommand(Fixture(name));
        EXPECT_NE(ComputeStateHash(), before);
    }
    // So is the option of the side once the unit uses its side's options.
    const uint64_t before = ComputeStateHash();
    ProcessCommand(Fixture("option_unit"));
    EXPECT_NE(ComputeStateHash(), before);
    EXPECT_EQ(SideUnitOptions[1][3], 2);
    // The selection count is the interface's and stays out.
    LocalSide = 1;
    const uint64_t selected = ComputeStateHash();
    ProcessCommand(Fixture("select_side1"));
    EXPECT_EQ(Obj(kHumanA)->selection_count, 1);
    EXPECT_EQ(ComputeStateHash(), selected);
}

} // namespace
} // namespace korv
