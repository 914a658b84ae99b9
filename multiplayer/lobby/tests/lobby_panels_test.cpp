/*
 * Checks the lobby's panels without a network: a player row, a team box and an option panel are
 * built on a desktop form and driven by commands, direct calls and made-up mouse moves. They are
 * judged by what they show and by the settings they queue on a recording link. Row and team box
 * share that link, so its list also shows the order of the changes. The current hint and the side
 * table are global, so they are cleared or put back after use.
 */
#include "multiplayer/lobby/lobby_panels.h"

#include <gtest/gtest.h>

#include "core/cp1252.h"
#include "frontend/tests/dialog_fixture.h"
#include "multiplayer/lobby/tests/lobby_fixture.h"
#include "toolkit/color_panel.h"
#include "toolkit/image.h"
#include "world/rules/def_sides.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_combobox.h"

namespace korv::multiplayer {
namespace {

using test::TSent;

class LobbyPanels : public frontend::test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        form = TDXControl::Make<TDXForm>(Desktop, 0, 0, 800, 600, u"Host form");
        form->Show();
        players = TDXControl::Make<TMPlayers>(form, 24, 70, 0, 0, u"Panel Players");
        row = TDXControl::Make<TStrana>(players, 18, 0, 0, 0, u"Team-Player1");
        row->Link = &link;
        team = TDXControl::Make<TMTeam>(players, 0, 100, 0, 0, u"Team2");
        team->Link = &link;
    }
    void TearDown() override {
        HideFloatingHint();
        form->DestroyTree();
        DialogTest::TearDown();
    }
    // Sends receiver a mouse move at the centre of over and returns whether it was consumed. Both
    // places are taken on the screen and subtracted, which gives coordinates relative to receiver
    // however deeply over is nested.
    bool Move(TDXControl* receiver, const TDXControl* over) {
        uievent e;
        e.Kind = EvMouseMove;
        e.IsMouse = 1;
        e.X = over->ScreenLeft() + over->Width / 2 - receiver->ScreenLeft();
        e.Y = over->ScreenTop() + over->Height / 2 - receiver->ScreenTop();
        return receiver->HandleEvent(e);
    }
    test::TFakeLobbyLink link;
    TDXForm* form = nullptr;
    TMPlayers* players = nullptr;
    TStrana* row = nullptr;
    TMTeam* team = nullptr;
};

TEST_F(LobbyPanels, RowCommandsMoveTheOwnPlayerAndOtherIdsDoNothing) {
    struct TCase {
        int32_t id;
        // A join command carries just the team, here 3, and sends -1 as the place. A take-place
        // command carries team * 100 + place, so 205 is split into team 2 and place 5. An id
        // outside these ranges must queue nothing.
        std::vector<TSent> sent;
    } const cases[] = {
        {kCommandJoinTeam + 3, {{kSetPlace, 3, "", 0, -1}}},
        {kCommandTakePlace + 2 * 100 + 5, {{kSetPlace, 2, "", -1, 5}}},
        {kCommandJoinTeam + 100, {}},
        {kCommandAddComputer, {}},
        {804, {}},
    };
    for (const TCase& c : cases) {
        // The link keeps its records between cases, so each case starts from an empty list.
        link.settings.clear();
        row->Command(c.id);
        EXPECT_EQ(link.settings, c.sent) << c.id;
    }
}

TEST_F(LobbyPanels, RowsAndTeamBoxesAreNumberedAndNamedByInstance) {
    // The newest row carries the current value of the class's counter. The name below is built
    // from Instance, since rows of earlier tests may have moved the counter on.
    EXPECT_EQ(row->Instance + 0, TStrana::Instances);
    EXPECT_EQ(row->Colour->Name, u"Color combobox:combobox|CC" + Cp1252ToUtf16(std::to_string(row->Instance)));
    EXPECT_GT(row->Height, 0);
    EXPECT_GT(team->FrameHeight, 0);
    // A team box grows to hold its rows.
    const int32_t empty = team->Height;
    team->SetRowCount(2);
    // Only a lower bound, as the box may need room besides the rows; the exact height is the one
    // FrameHeightFor gives.
    EXPECT_GE(team->Height, empty + 2 * row->Height);
    EXPECT_EQ(team->Height, TMTeam::FrameHeightFor(2));
}

TEST_F(LobbyPanels, TheColourSwatchShowsTheSidesColourOnceTheSideTableIsRead) {
    row->ShowSwatch(3, true);
    EXPECT_FALSE(row->Swatch->Visible); // no side table yet
    // The side table is global, so the entry is kept here and put back at the end.
    const tdefside saved = tdefsides.sides[3];
    tdefsides.sides[3].name = "Third";
    tdefsides.sides[3].color = 0x00332211; // 0x00BBGGRR
    row->ShowSwatch(3, true);
    EXPECT_TRUE(row->Swatch->Visible);
    // The table has red in the lowest byte and the swatch has it in the highest: 0x00332211 is red
    // 11, green 22, blue 33, which becomes 0x112233.
    EXPECT_EQ(row->Swatch->Color, 0x112233);
    row->ShowSwatch(0, true);
    EXPECT_FALSE(row->Swatch->Visible);
    // Side 3 has a colour by now, so it is the false alone that hides the swatch.
    row->ShowSwatch(3, false);
    EXPECT_FALSE(row->Swatch->Visible);
    tdefsides.sides[3] = saved;
}

TEST_F(LobbyPanels, StatusPicturesShowTheThreeStatesAndHideOtherwise) {
    for (int32_t state : {kStatusHost, kStatusReady, kStatusNotReady}) {
        row->Status->ShowState(state);
        EXPECT_TRUE(row->Status->Picture->Visible) << state;
    }
    // The picture is still visible from the last state of the loop, so this shows that ShowState
    // hides it again.
    row->Status->ShowState(0);
    EXPECT_FALSE(row->Status->Picture->Visible);
    row->Status->ShowState(7);
    EXPECT_FALSE(row->Status->Picture->Visible);
}

TEST_F(LobbyPanels, HintsComeFromTheControlUnderTheMouse) {
    // A row consumes a move over its enabled boxes.
    row->Colour->Enabled = true;
    EXPECT_TRUE(Move(row, row->Colour));
    ASSERT_NE(CurrentHint, nullptr);
    EXPECT_EQ(CurrentHint->Text, TextById(kTextColourHint));
    // A join button with a team command explains joining the team.
    row->JoinLeave->SetCommand(kCommandJoinTeam + 1);
    EXPECT_TRUE(Move(row, row->JoinLeave));
    EXPECT_EQ(CurrentHint->Text, TextById(kTextJoinTeamHint));
    // By the team * 100 + place coding this is place 1 of team 1; the same button now has to give
    // the other hint.
    row->JoinLeave->SetCommand(kCommandTakePlace + 101);
    EXPECT_TRUE(Move(row, row->JoinLeave));
    EXPECT_EQ(CurrentHint->Text, TextById(kTextTakePlaceHint));
    // A team box whose location box is disabled shows nothing and lets the event through.
    HideFloatingHint();
    team->Location->Enabled = false;
    EXPECT_FALSE(Move(team, team->Location));
    // The row's hint was hidden before the move, so null means that the team box opened none.
    EXPECT_EQ(CurrentHint, nullptr);
    team->Location->Enabled = true;
    EXPECT_TRUE(Move(team, team->Location));
    EXPECT_EQ(CurrentHint->Text, TextById(kTextLocationHint));
}

TEST_F(LobbyPanels, AnOptionWithoutSelectionConsumesTheMoveButShowsNoHint) {
    auto* options = TDXControl::Make<TMOptions>(form, 24, 70, 0, 0, u"Panel Options");
    auto* box = TDXControl::Make<TDXImageComboBox>(options, 10, 10, 0, 0, u"Options combobox:combobox|combo0");
    options->Controls[0] = box;
    // The hints run parallel to the items of the box: item 1 shows the second text, and index -1
    // has none.
    options->Hints[0] = {u"first", u"second"};
    box->ItemIndex = -1;
    EXPECT_TRUE(Move(options, box));
    EXPECT_EQ(CurrentHint, nullptr);
    box->ItemIndex = 1;
    EXPECT_TRUE(Move(options, box));
    ASSERT_NE(CurrentHint, nullptr);
    EXPECT_EQ(CurrentHint->Text, u"second");
    // Elsewhere on the panel nothing is consumed.
    uievent e;
    e.Kind = EvMouseMove;
    // Two pixels inside the lower right corner, away from the box at (10, 10).
    e.X = options->Width - 2, e.Y = options->Height - 2;
    EXPECT_FALSE(options->HandleEvent(e));
}

TEST_F(LobbyPanels, TeamLocationAndLockChangesAreSettingChanges) {
    // The tag tells the handler which team the box belongs to, so the change is sent for team 2.
    team->Location->Tag = 2;
    FillCombo(team->Location, {{u"?", 0}, {u"North", 1}, {u"South", 2}}, 2, u"South");
    TeamPlaceChanged(link, team->Location);
    // Ticking the box by code queues nothing here; the one lock record in the list comes from
    // LockBoxChanged.
    row->Lock->SetChecked(true);
    LockBoxChanged(link, row->Lock);
    EXPECT_EQ(link.settings, (std::vector<TSent>{{kSetTeamLocation, 2, "", 0, 2}, {kSetRowLock, 1, "", 0, 0}}));
}

} // namespace
} // namespace korv::multiplayer
