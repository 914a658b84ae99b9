#include "multiplayer/lobby/start_check.h"

#include "core/random.h"
#include "multiplayer/lobby/start_tables_hash.h"
#include "multiplayer/lobby/tests/desc_fixture.h"
#include "world/state/statehash.h"

#include <gtest/gtest.h>

namespace korv::multiplayer {
namespace {

using testing::LoadLobbyMarkerTexts;
using testing::Utf16File;

// Two map teams of two positions each, at most two players a map team.
const char* const kTwoTeams =
    "TEAMS_DEFINITION TEAMS 2 2 TEAM 1 \"A\" PLAYERS 0 2 POSITION 1 \"P1\" UAR POSITION 3 \"P3\" UAR "
    "TEAM 2 \"B\" PLAYERS 0 2 POSITION 2 \"P2\" UAR POSITION 4 \"P4\" UAR END_TEAMS_DEFINITION";
// No teams: four corners with their nations, two to four sides.
const char* const kFreeForAll =
    "TEAMS_DEFINITION TEAMS 2 4 POSITION 1 \"P1\" U POSITION 2 \"P2\" A POSITION 3 \"P3\" R "
    "POSITION 4 \"P4\" UAR END_TEAMS_DEFINITION";
// No teams, one corner closed (no nation letter).
const char* const kClosedCorner =
    "TEAMS_DEFINITION POSITION 1 \"P1\" U POSITION 2 \"P2\" - END_TEAMS_DEFINITION";
const char* const kThreeTeams =
    "TEAMS_DEFINITION TEAMS 1 2 TEAM 1 \"A\" POSITION 1 \"P1\" U TEAM 2 \"B\" POSITION 2 \"P2\" U "
    "TEAM 3 \"C\" POSITION 3 \"P3\" U END_TEAMS_DEFINITION";
const char* const kSmallTeams =
    "TEAMS_DEFINITION TEAM 1 \"A\" PLAYERS 1 1 POSITION 1 \"P1\" U POSITION 3 \"P3\" U "
    "TEAM 2 \"B\" PLAYERS 2 2 POSITION 2 \"P2\" U END_TEAMS_DEFINITION";

struct P {
    int32_t team = 0, position = 0, nation = 0, start = 0, colour = 0;
    bool ready = true, spectator = false;
};

tmultidesc Desc(const char* text) {
    tmultidesc desc;
    ParseMultiDescBytes(Utf16File(std::string(text)), "t.wri", desc);
    return desc;
}

tmultigame Game(const std::vector<P>& players, std::array<uint8_t, 9> locations = {}, int64_t id = 12345) {
    tmultigame g;
    g.gameId = id;
    g.playerCount = static_cast<int32_t>(players.size());
    for (size_t i = 0; i < players.size(); ++i) {
        tmultiplayer& pl = g.players[i];
        pl.name = std::string(1, static_cast<char>('a' + i));
        pl.team = players[i].team;
        pl.position = players[i].position;
        pl.nation = players[i].nation;
        pl.sub2 = players[i].start;
        pl.side = players[i].colour;
        pl.sub8 = players[i].ready ? 1 : 0;
        pl.spectator = players[i].spectator ? 1 : 0;
    }
    g.teamLocations = locations;
    return g;
}

class StartCheckTest : public ::testing::Test {
protected:
    void SetUp() override { LoadLobbyMarkerTexts(); }
};

struct Blocking {
    const char* desc;
    std::vector<P> players;
    std::array<uint8_t, 9> locations;
    const char16_t* text;
};

class StartCheckBlocks : public StartCheckTest, public ::testing::WithParamInterface<Blocking> {};

TEST_P(StartCheckBlocks, WithItsText) {
    const Blocking& c = GetParam();
    tmultigame game = Game(c.players, c.locations);
    const TStartCheckResult r = StartCheck(game, Desc(c.desc));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.blocked);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(game.ownSide, -1);
    EXPECT_EQ(game.sides[1].memberCount, 0);
    EXPECT_EQ(game.teams[1][0], 0);
}

const std::array<uint8_t, 9> kFixed{0, 1, 2};

INSTANTIATE_TEST_SUITE_P(
    Texts, StartCheckBlocks,
    ::testing::Values(
        Blocking{kTwoTeams, {{1, 0}, {2, 0}}, {0, 1, 1}, u"T870"},
        Blocking{kFreeForAll, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, {}, u"T882"},
        Blocking{kTwoTeams, {{1, 0}, {1, 1}}, kFixed, u"T898 2"},
        Blocking{kThreeTeams, {{1, 0}, {2, 0}, {3, 0}}, {}, u"T899 2"},
        // A spectator heading a team does not count it.
        Blocking{kTwoTeams, {{1, 0}, {2, 0, 0, 0, 0, true, true}}, kFixed, u"T898 2"},
        Blocking{kFreeForAll, {{0, 0}}, {}, u"T894 2"},
        Blocking{"TEAMS_DEFINITION TEAMS 1 2 POSITION 1 \"P1\" U POSITION 2 \"P2\" U POSITION 3 \"P3\" U "
                 "END_TEAMS_DEFINITION",
                 {{0, 0}, {0, 1}, {0, 2}}, {}, u"T895 2"},
        Blocking{kSmallTeams, {{1, 0}, {2, 0}}, kFixed, u"T896 2 B"},
        Blocking{kSmallTeams, {{1, 0}, {1, 0}, {2, 0}, {2, 1}}, kFixed, u"T897 1 A"},
        // A map team without players (lobby team 2 has not drawn one yet) but with a minimum.
        Blocking{kSmallTeams, {{1, 0}, {2, 0}, {2, 1}}, {0, 1, 0}, u"T896 2 B"},
        Blocking{kFreeForAll, {{0, 0, 0, 0, 3}, {0, 1, 0, 0, 3}}, {}, u"T869"},
        Blocking{kTwoTeams, {{1, 0, 0, 2}, {2, 0}}, kFixed, u"T866 P2 A"},
        Blocking{kFreeForAll, {{0, 0, 0, 4}, {0, 1, 0, 4}}, {}, u"T867 P4"},
        Blocking{kFreeForAll, {{0, 0, 0, 1}, {0, 1, 0, 4}, {0, 2, 1, 0}}, {}, u"T864 c T810"},
        Blocking{kClosedCorner, {{0, 0, 0, 1}, {0, 1}}, {}, u"T865 b"},
        Blocking{kFreeForAll, {{0, 0, 2, 1}, {0, 1}}, {}, u"T868 T811 P1"},
        // A side that chose a corner without nations: its nation's draws run out.
        Blocking{kClosedCorner, {{0, 0, 0, 2}, {0, 1}}, {}, u"T878 P2"},
        Blocking{kFreeForAll, {{0, 0}, {0, 1, 0, 0, 0, false}}, {}, u"T871"},
        Blocking{"TEAMS_DEFINITION TEAMS 1 4 POSITION 1 \"P1\" U END_TEAMS_DEFINITION", {{0, 0}}, {}, u"T875"},
        // More lobby teams than the map has map teams: no map team is left to draw.
        Blocking{"TEAMS_DEFINITION TEAM 1 \"A\" POSITION 1 \"P1\" U POSITION 2 \"P2\" U END_TEAMS_DEFINITION",
                 {{1, 0}, {2, 0}}, {}, u"T899 1"}));

TEST_F(StartCheckTest, ADescriptionErrorBlocksWithItsText) {
    tmultidesc desc = Desc(kFreeForAll);
    desc.error = u"Unexpected identifier in MultiDesc: \"X\"";
    tmultigame game = Game({{0, 0}, {0, 1}});
    const TStartCheckResult r = StartCheck(game, desc);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, desc.error);
}

TEST_F(StartCheckTest, SuccessFillsSidesTeamTableAndOwnSide) {
    // Players c and d share lobby team 2, position 0: one side whose values are d's.
    tmultigame game = Game({{1, 0, 1, 1, 5}, {1, 1, 0, 3, 0}, {2, 0, 3, 0, 0}, {2, 0, 2, 4, 7}}, kFixed);
    game.ownSlot = 2;
    const TStartCheckResult r = StartCheck(game, Desc(kTwoTeams));
    ASSERT_TRUE(r.ok) << std::string(r.text.begin(), r.text.end());
    EXPECT_EQ(r.text, u"T872");
    const tmultiteam& shared = game.sides[7];
    EXPECT_EQ(shared.names, "c d ");
    EXPECT_EQ(shared.nation, 2);
    EXPECT_EQ(shared.startPosition, 4);
    EXPECT_EQ(shared.lobbyTeam, 2);
    EXPECT_EQ(shared.memberCount, 2);
    EXPECT_EQ(shared.members[0], 2);
    EXPECT_EQ(shared.members[1], 3);
    EXPECT_EQ(shared.members[2], -1);
    EXPECT_EQ(game.ownSide, 7);
    EXPECT_EQ(game.sides[5].startPosition, 1);
    // Lobby team 1: two sides, in side order.
    EXPECT_EQ(game.teams[1][0], 2);
    EXPECT_EQ(game.teams[1][1], 1);
    EXPECT_EQ(game.teams[1][9], 5);
    EXPECT_EQ(game.teams[1][2], 3);
    EXPECT_NE(game.teams[1][10], -1);
    EXPECT_EQ(game.teams[2][0], 1);
    EXPECT_EQ(game.teams[2][1], 4);
    EXPECT_EQ(game.teams[2][9], 7);
    // Unused sides are reset.
    for (int k = 1; k <= 8; ++k)
        if (k != 5 && k != 7 && k != game.teams[1][10]) {
            EXPECT_EQ(game.sides[k].lobbyTeam, -1);
        }
    // A random nation is drawn where the position allows it.
    EXPECT_GE(game.sides[static_cast<size_t>(game.teams[1][10])].nation, 1);
}

TEST_F(StartCheckTest, TwoMachinesMakeTheSameRandomChoices) {
    // Everything random: map teams, colours, start positions and nations.
    const std::vector<P> players{{1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 0, 0, 0, 0, true, true}};
    const tmultidesc desc = Desc(kTwoTeams);
    for (int64_t id : {1, 77, -5, 1234567}) {
        tmultigame first = Game(players, {}, id);
        tmultigame second = Game(players, {}, id);
        second.ownSlot = 3;
        ASSERT_TRUE(StartCheck(first, desc).ok);
        // The other machine's stream 22 has been used differently in between.
        SetStreamSeed(22, 999);
        StreamRandom22(5);
        const TStartCheckResult r = StartCheck(second, desc);
        ASSERT_TRUE(r.ok);
        for (int k = 1; k <= 8; ++k) {
            EXPECT_EQ(first.sides[k].names, second.sides[k].names);
            EXPECT_EQ(first.sides[k].nation, second.sides[k].nation);
            EXPECT_EQ(first.sides[k].startPosition, second.sides[k].startPosition);
            EXPECT_EQ(first.sides[k].lobbyTeam, second.sides[k].lobbyTeam);
        }
        EXPECT_EQ(first.teams, second.teams);
        // The choices are valid: each lobby team's sides stand in one map team.
        for (int e = 1; e <= 2; ++e) {
            ASSERT_EQ(first.teams[e][0], 2);
            const uint8_t mapTeam = r.mapTeams[static_cast<size_t>(e)];
            ASSERT_TRUE(mapTeam == 1 || mapTeam == 2);
            for (int s = 1; s <= 2; ++s) {
                const int32_t position = first.teams[e][s];
                EXPECT_EQ(desc.teams[mapTeam].positions[static_cast<size_t>(position)], 1);
                EXPECT_GE(first.sides[static_cast<size_t>(first.teams[e][8 + s])].nation, 1);
            }
        }
        EXPECT_EQ(r.mapTeams[1] + r.mapTeams[2], 3);
    }
}

// Eight map teams of one position each that allows only nation 3; eight
// lobby teams of nation 1 with random map teams: no attempt can succeed.
tmultidesc ImpossibleMap() {
    std::string text = "TEAMS_DEFINITION";
    for (int t = 1; t <= 8; ++t) {
        const std::string n = std::to_string(t);
        text += " TEAM " + n + " \"T" + n + "\" POSITION " + n + " \"P" + n + "\" R";
    }
    return Desc((text + " END_TEAMS_DEFINITION").c_str());
}

std::vector<P> NationOnePlayers() {
    std::vector<P> players;
    for (int t = 1; t <= 8; ++t) players.push_back({t, 0, 1});
    return players;
}

TEST_F(StartCheckTest, AnImpossibleMapIsBoundedByCount) {
    const tmultidesc desc = ImpossibleMap();
    tmultigame a = Game(NationOnePlayers()), b = Game(NationOnePlayers());
    const TStartCheckResult bounded = StartCheck(a, desc);
    const TStartCheckResult literal = StartCheck(b, desc, UnboundedStartCheckLimits());
    EXPECT_EQ(bounded.text, u"T864 a T810");
    EXPECT_EQ(literal.text, bounded.text);
    EXPECT_EQ(literal.attempts, (8 + 10) * (8 + 1) * 10);
    EXPECT_GT(literal.draws, 1000 * literal.attempts);
    EXPECT_LT(bounded.draws, literal.draws / 20);
    // An overall budget stops even the literal loops, at the same count on
    // every machine.
    TStartCheckLimits budget = UnboundedStartCheckLimits();
    budget.drawBudget = 5000;
    tmultigame c = Game(NationOnePlayers()), d = Game(NationOnePlayers());
    const TStartCheckResult one = StartCheck(c, desc, budget), two = StartCheck(d, desc, budget);
    EXPECT_EQ(one.draws, 5000);
    EXPECT_EQ(one.attempts, two.attempts);
    EXPECT_EQ(one.text, u"T864 a T810");
    EXPECT_FALSE(one.ok);
}

TEST_F(StartCheckTest, ValuesOutsideTheirRangesCountAsNotChosen) {
    // A damaged players table: colour 40, start position 99, nation 9.
    tmultigame game = Game({{0, 0, 9, 99, 40}, {0, 1, 0, 2, 0}});
    const TStartCheckResult r = StartCheck(game, Desc(kFreeForAll));
    ASSERT_TRUE(r.ok);
    int sides = 0;
    for (int k = 1; k <= 8; ++k) sides += game.sides[k].memberCount > 0;
    EXPECT_EQ(sides, 2);
}

} // namespace
} // namespace korv::multiplayer

namespace korv::multiplayer {
namespace {

TEST_F(StartCheckTest, TheStartTablesEnterTheStateHash) {
    tmultigame game = Game({{1, 0}, {2, 0}}, kFixed);
    ASSERT_TRUE(StartCheck(game, Desc(kTwoTeams)).ok);
    const uint64_t without = ComputeStateHash();
    InstallStartTablesHash(&game);
    const uint64_t with = ComputeStateHash();
    EXPECT_NE(with, without);
    // Another machine whose check placed a side elsewhere differs.
    tmultigame other = game;
    std::swap(other.teams[1][1], other.teams[2][1]);
    InstallStartTablesHash(&other);
    EXPECT_NE(ComputeStateHash(), with);
    // The same tables seen from another player's machine hash alike.
    tmultigame guest = game;
    guest.ownSlot = 1;
    guest.ownSide = game.ownSide == 1 ? 2 : 1;
    guest.sides[1].chat = 1 - game.sides[1].chat;
    InstallStartTablesHash(&guest);
    EXPECT_EQ(ComputeStateHash(), with);
    InstallStartTablesHash(&game);
    EXPECT_EQ(ComputeStateHash(), with);
    InstallStartTablesHash(nullptr);
    EXPECT_EQ(ComputeStateHash(), without);
}

} // namespace
} // namespace korv::multiplayer
