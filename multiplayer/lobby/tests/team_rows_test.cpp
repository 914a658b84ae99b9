#include "multiplayer/lobby/team_rows.h"

#include <gtest/gtest.h>

#include "multiplayer/lobby/tests/lobby_fixture.h"

namespace korv::multiplayer {
namespace {

using test::Player;

std::u16string Text(int32_t id) {
    const std::string s = "T" + std::to_string(id);
    return std::u16string(s.begin(), s.end());
}

TLobbyRowsLayout Layout() {
    TLobbyRowsLayout l;
    l.rowHeight = 32;
    l.teamBoxHeight = [](int32_t rows) { return 32 + rows * 32; };
    return l;
}

// Host "Ann" and guest "Bob" in team 1, "Cid" in team 2; the own slot is given.
tmultigame ThreePlayers(int32_t ownSlot) {
    tmultigame g;
    g.playerCount = 3;
    g.ownSlot = ownSlot;
    g.players[0] = Player("Ann", 1, 0, 1);
    g.players[1] = Player("Bob", 1, 1, 2);
    g.players[2] = Player("Cid", 2, 0, 3);
    g.teamLocations[1] = 1; // "North"
    g.teamLocations[2] = 2; // "South"
    g.options[kOptionSharedSides] = 1;
    return g;
}

// Rows of a temporary are gone at the end of the statement: keep the view.
const TLobbyRowView* RowOf(const TLobbyRowsView&& v, int32_t team, int32_t position) = delete;
const TLobbyRowView* RowOf(const TLobbyRowsView& v, int32_t team, int32_t position) {
    for (const TLobbyRowView& r : v.rows)
        if (r.team == team && r.position == position) return &r;
    return nullptr;
}

TEST(LobbyRows, TeamBoxesListTheirPlacesAndOnlyTheOwnTeamMayMoveItsLocation) {
    tmultigame g = ThreePlayers(1);
    const TLobbyRowsView v = BuildLobbyRows(g, MapViewOf(test::TwoTeamDescription()), Layout(), Text);
    ASSERT_EQ(v.teams.size(), 2u);
    ASSERT_EQ(v.rows.size(), 3u);
    EXPECT_EQ(v.teams[0].team, 1);
    EXPECT_EQ(v.teams[0].rows.size(), 2u);
    EXPECT_TRUE(v.teams[0].locationBox.enabled);
    EXPECT_FALSE(v.teams[1].locationBox.enabled);
    EXPECT_EQ(v.teams[1].locationBox.text, u"South");
    EXPECT_EQ(v.teams[0].locationBox.items.size(), 3u); // "?", North, South
    // The own team's button leaves it; another team's joins it.
    EXPECT_EQ(v.teams[0].joinCommand, kCommandJoinTeam);
    EXPECT_EQ(v.teams[0].joinCaption, kTextLeaveTeam);
    EXPECT_EQ(v.teams[1].joinCommand, kCommandJoinTeam + 2);
    EXPECT_EQ(v.teams[0].caption, u"T830 1");
    EXPECT_EQ(v.teams[0].countText, u"2/2");
    EXPECT_EQ(v.playerCount, u"3/4");
    // Rows follow each other inside their box, 24 below its top; the next box starts below the first.
    EXPECT_EQ(RowOf(v, 1, 0)->top, 24);
    EXPECT_EQ(RowOf(v, 1, 1)->top, 56);
    EXPECT_EQ(v.teams[1].top, 96);
    EXPECT_EQ(RowOf(v, 2, 0)->top, 120);
    EXPECT_EQ(RowOf(v, 1, 0)->left, 18);
    // Status pictures: host, then ready or not.
    g.players[2].sub8 = 1;
    const TLobbyRowsView w = BuildLobbyRows(g, MapViewOf(test::TwoTeamDescription()), Layout(), Text);
    EXPECT_EQ(RowOf(w, 1, 0)->status, kStatusHost);
    EXPECT_EQ(RowOf(w, 1, 1)->status, kStatusNotReady);
    EXPECT_EQ(RowOf(w, 2, 0)->status, kStatusReady);
}

TEST(LobbyRows, PlayersOfOnePlaceShareARowWithTheFirstPlayersValues) {
    tmultigame g = ThreePlayers(0);
    g.players[1].position = 0;
    g.players[0].side = 3;
    g.players[1].side = 5;
    g.players[0].sub2 = 2;
    const TLobbyRowsView v = BuildLobbyRows(g, MapViewOf(test::TwoTeamDescription()), Layout(), Text);
    const TLobbyRowView* r = RowOf(v, 1, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->names, u"Ann Bob ");
    EXPECT_EQ(r->players, 2);
    EXPECT_EQ(r->colourBox.text, u"3");
    EXPECT_EQ(r->positionBox.text, u"North-east");
    // The own row lists "?" and the positions of its team's location.
    ASSERT_EQ(r->positionBox.items.size(), 3u);
    EXPECT_EQ(r->positionBox.items[1].object, 1);
    EXPECT_EQ(r->positionBox.items[2].object, 2);
    EXPECT_EQ(r->positionBox.itemIndex, 2);
    // Own row with two players: its button leaves the place for a free one of the team.
    EXPECT_TRUE(r->joinVisible);
    EXPECT_EQ(r->joinCommand, kCommandJoinTeam + 1);
    EXPECT_EQ(r->joinCaption, kTextLeavePlace);
    // Another row takes its place unless its first player locked it.
    const TLobbyRowView* other = RowOf(v, 2, 0);
    EXPECT_TRUE(other->joinVisible);
    EXPECT_EQ(other->joinCommand, kCommandTakePlace + 200);
    g.players[2].rowLocked = 1;
    const TLobbyRowsView rows = BuildLobbyRows(g, MapViewOf(test::TwoTeamDescription()), Layout(), Text);
    EXPECT_FALSE(RowOf(rows, 2, 0)->joinVisible);
}

TEST(LobbyRows, BoxesFollowSpectatorsAndTheRandomOptions) {
    struct TCase {
        const char* what;
        int32_t option; // set to 1 (-1 none)
        bool spectator; // the other team's player watches
        bool colourVisible, positionVisible, lockVisible, locationVisible;
        const char16_t* nationText;
    };
    const TCase cases[] = {
        {"plain", -1, false, true, true, true, true, u"T810"},
        {"random colours", kOptionRandomColours, false, false, true, true, true, u"T810"},
        {"random positions", kOptionRandomPositions, false, true, true, true, false, u"T810"},
        {"spectator", -1, true, false, false, false, true, u"T1113"},
    };
    for (const TCase& c : cases) {
        tmultigame g = ThreePlayers(0);
        if (c.option >= 0) g.options[size_t(c.option)] = 1;
        g.players[2].spectator = c.spectator ? 1 : 0;
        const TLobbyRowsView v = BuildLobbyRows(g, MapViewOf(test::TwoTeamDescription()), Layout(), Text);
        const TLobbyRowView* r = RowOf(v, 2, 0);
        EXPECT_EQ(r->colourBox.visible, c.colourVisible) << c.what;
        EXPECT_EQ(r->positionBox.visible, c.positionVisible) << c.what;
        EXPECT_EQ(r->lockVisible, c.lockVisible) << c.what;
        EXPECT_EQ(v.teams[1].locationBox.visible, c.locationVisible) << c.what;
        EXPECT_EQ(r->nationBox.text, c.nationText) << c.what;
        // Random positions make every shown team's location random in the game description.
        if (c.option == kOptionRandomPositions) {
            EXPECT_EQ(g.teamLocations[2], 0) << c.what;
        }
    }
}

TEST(LobbyRows, AMapWithoutTeamsShowsEveryPlayerInTeamZero) {
    tmultidesc d = test::TwoTeamDescription();
    for (int32_t t = 1; t <= 8; ++t) d.teams[size_t(t)] = tmultimapteam{};
    d.teamCount = 0;
    for (int32_t p = 1; p <= 4; ++p) d.teams[0].positions[size_t(p)] = 1;
    d.teams[0].positionCount = 4;
    tmultigame g = ThreePlayers(2);
    for (int32_t s = 0; s < 3; ++s) g.players[size_t(s)].team = 0, g.players[size_t(s)].position = s;
    const TLobbyRowsView v = BuildLobbyRows(g, MapViewOf(d), Layout(), Text);
    EXPECT_TRUE(v.teams.empty());
    ASSERT_EQ(v.rows.size(), 3u);
    EXPECT_EQ(v.rows[1].top, 32);
    const TLobbyRowView* own = RowOf(v, 0, 2);
    ASSERT_EQ(own->positionBox.items.size(), 5u);
    EXPECT_EQ(own->positionBox.items[0].text, u"?");
    EXPECT_EQ(own->positionBox.items[4].text, u"South-east");
    // Only the own row's boxes may be used; only its first player may lock it.
    EXPECT_TRUE(own->colourBox.enabled && own->nationBox.enabled && own->lockEnabled);
    EXPECT_EQ(own->colourBox.items.size(), 9u);
    EXPECT_FALSE(RowOf(v, 0, 0)->colourBox.enabled || RowOf(v, 0, 0)->lockEnabled);
    EXPECT_TRUE(RowOf(v, 0, 0)->colourBox.items.empty());
}

TEST(LobbyRows, NationListFollowsTheChosenPositionAndSpectating) {
    tmultidesc d = test::TwoTeamDescription();
    d.positions[2].nations = 1u << 3; // only nation 3 at North-east
    d.canSpectate = 1;
    tmultigame g = ThreePlayers(0);
    g.players[0].sub2 = 2;
    const TLobbyRowsView rows = BuildLobbyRows(g, MapViewOf(d), Layout(), Text);
    const TLobbyRowView* r = RowOf(rows, 1, 0);
    ASSERT_EQ(r->nationBox.items.size(), 2u);
    EXPECT_EQ(r->nationBox.items[0].object, 3);
    EXPECT_EQ(r->nationBox.items[1].object, 4);
    d.randomNations = 1;
    const TLobbyRowsView random = BuildLobbyRows(g, MapViewOf(d), Layout(), Text);
    EXPECT_FALSE(RowOf(random, 1, 0)->nationBox.visible);
}

} // namespace
} // namespace korv::multiplayer
