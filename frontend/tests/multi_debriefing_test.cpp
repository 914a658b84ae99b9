// The multiplayer debriefing: the score table's places and ties, the values
// of the graphs over time, and the screen's pages over histories of our own.
#include <gtest/gtest.h>

#include "frontend/dialogs/debrief_graphs.h"
#include "frontend/dialogs/multi_debriefing.h"
#include "frontend/tests/dialog_fixture.h"
#include "script/game_state.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_checkbox.h"
#include "world/rules/def_sides.h"
#include "world/sides/sides.h"

namespace korv::frontend {
namespace {

using gameui::historysample;

// Feeds hand-made scores and side histories to the debriefing code and checks the places, values
// and pages that come out. The first tests call the calculating functions directly. The screen
// tests share a fixture that fills the global players, histories, side table and script state
// before it makes the form, and clears or restores them afterwards. Show reads that state: a
// history that is too short closes the screen at once, and the score flag picks the opening page,
// so a test must change them before it calls Show.
TEST(ScoreTable, PlacesTiesAndSidesThatDidNotPlay) {
    const struct {
        const char* what;
        // Index 0 belongs to side 1, so {5, 9, 1} puts side 2 on top with 9.
        std::array<int32_t, 8> scores;
        std::array<bool, 8> played;
        // Tied sides share one range, written only in the first of their rows. Three sides with 4
        // points behind a leader give "2. - 4." and two empty places, and the next side is "5.".
        // Within a tie the lower side comes first.
        std::vector<TScoreRow> rows; // the filled rows from the top
    } cases[] = {
        {"plain order", {5, 9, 1, 0, 0, 0, 0, 0}, {true, true, true, false, false, false, false, false},
         {{u"1.", 2, 9}, {u"2.", 1, 5}, {u"3.", 3, 1}}},
        {"three tied for second", {9, 4, 4, 4, 2, 0, 0, 0}, {true, true, true, true, true, false, false, false},
         {{u"1.", 1, 9}, {u"2. - 4.", 2, 4}, {u"", 3, 4}, {u"", 4, 4}, {u"5.", 5, 2}}},
        {"all tied", {3, 3, 0, 0, 0, 0, 0, 0}, {true, true, false, false, false, false, false, false},
         {{u"1. - 2.", 1, 3}, {u"", 2, 3}}},
    };
    for (const auto& c : cases) {
        // A copy, because ScoreTableRows writes to the scores it is given.
        std::array<int32_t, 8> scores = c.scores;
        const auto rows = ScoreTableRows(scores, c.played);
        for (size_t i = 0; i < 8; ++i) {
            // Rows below the filled ones must equal a default row.
            const TScoreRow want = i < c.rows.size() ? c.rows[i] : TScoreRow{};
            EXPECT_EQ(rows[i].place, want.place) << c.what << " row " << i + 1;
            EXPECT_EQ(rows[i].side, want.side) << c.what << " row " << i + 1;
            // Side 0 marks an unused row, whose score does not matter.
            if (want.side != 0) {
                EXPECT_EQ(rows[i].score, want.score) << c.what << " row " << i + 1;
            }
        }
        for (size_t s = 0; s < 8; ++s)
            if (!c.played[s]) {
                // A side that did not play gets -1, which sets it apart from a player with 0
                // points.
                EXPECT_EQ(scores[s], -1) << c.what;
            }
    }
}

TEST(SumGraphs, RunningValuesAndTheCommonScale) {
    // Sample 0 stays empty and is not drawn: asking for 3 values gives samples 1 to 3.
    THistory h(5);
    h[1].events = {{0, 0}, {4, 2}, {9, 2}};
    h[2].events = {{2, 3}, {13, 0}, {10, 2}};
    h[3].events = {{7, 0}, {1, 0}, {6, 2}};
    for (size_t i = 1; i < h.size(); ++i) {
        // Humans, strength and resources are read from each sample as they are: the graph shows 2,
        // 4, 6 and not the running sum 2, 6, 12.
        h[i].humans = static_cast<int16_t>(i * 2);
        h[i].human_strength = static_cast<int16_t>(100 * i);
        h[i].resources[2] = static_cast<int16_t>(7 * i);
    }
    // Event graphs carry their count from sample to sample. Vehicles goes 2, 1, 0 as later events
    // take away, while Kills goes 1, 2, 2, keeping its value through a sample that adds none.
    const struct {
        TSumGraph graph;
        std::vector<int64_t> values;
    } cases[] = {{TSumGraph::Vehicles, {2, 1, 0}},    {TSumGraph::Buildings, {0, 0, 1}},
                 {TSumGraph::Technologies, {0, 1, 1}}, {TSumGraph::Kills, {1, 2, 2}},
                 {TSumGraph::Losses, {0, 0, 2}},       {TSumGraph::Humans, {2, 4, 6}},
                 {TSumGraph::Strength, {100, 200, 300}}, {TSumGraph::Resource3, {7, 14, 21}}};
    for (const auto& c : cases) EXPECT_EQ(SumGraphValues(c.graph, h, 3), c.values) << int(c.graph);
    EXPECT_EQ(SumGraphValues(TSumGraph::Kills, h, 100).size(), 4u); // never past the history
    THistory other(3);
    other[1].vehicle_strength = 900;
    // The largest strength of either history and of any kind counts, here 900 for vehicles against
    // 400 for humans, so that two graphs can share a scale.
    EXPECT_EQ(CommonStrengthMax(h, other), 900);
    // 400 comes from sample 4, the last one, and a history of one empty sample adds nothing.
    EXPECT_EQ(CommonStrengthMax(h, THistory(1)), 400);
}

class MultiDebriefScreen : public test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        MultiplayerGame = 0;
        // The local side's graphs are the upper ones, so side 3 is expected on top and side 6
        // below.
        LocalSide = 3;
        GamePlayers.clear();
        for (int32_t s : {3, 6}) {
            TGamePlayer p;
            p.name = s == 3 ? u"Ada" : u"Bea";
            p.side = static_cast<uint8_t>(s);
            GamePlayers.push_back(p);
        }
        MultiplayerGame = 1;
        for (int32_t s : {3, 6}) {
            THistory& h = gameui::SideHistory[s];
            h.assign(90, historysample{});
            // The first and the last sample keep their default values.
            for (size_t i = 1; i + 1 < h.size(); ++i) {
                // Integer division makes steps, and the two divisors keep the curves apart: at
                // sample 60 side 3 has 5 + 6 = 11 and side 6 has 5 + 10 = 15.
                h[i].humans = static_cast<int16_t>(5 + i / (s == 3 ? 10 : 6));
                h[i].human_strength = static_cast<int16_t>(200 + i * (s == 3 ? 4 : 2));
                h[i].building_strength = static_cast<int16_t>(s == 3 ? 300 : 500);
                h[i].vehicle_strength = static_cast<int16_t>(i > 40 ? 250 : 0);
                h[i].resources[0] = static_cast<int16_t>(i * (s == 3 ? 3 : 5));
                if (i % 13 == 0) h[i].events.push_back({0, static_cast<uint8_t>(s)});
                // 9 - s gives the opponent, turning 3 into 6 and 6 into 3.
                if (i % 21 == 0) h[i].events.push_back({static_cast<uint8_t>(9), static_cast<uint8_t>(9 - s)});
                if (i % 25 == 0) h[i].events.push_back({static_cast<uint8_t>(6), static_cast<uint8_t>(9 - s)});
            }
        }
        ScriptGameState.mp_with_score = false;
        // Saved before the colours change, so that TearDown can restore the whole table.
        savedSides_ = tdefsides;
        tdefsides.sides[3].color = 0x3050F0; // 0x00BBGGRR
        // In that byte order this is blue F0, green C0 and red 40, a light blue against side 3's
        // red.
        tdefsides.sides[6].color = 0xF0C040;
        form_ = TDXControl::Make<TMultiDebrief>(Desktop, 0, 0, 800, 600, u"MultiDebriefing");
        CreateDebriefIcons("Amer");
    }
    // The form goes first, while the icons and the tables it was shown with still exist.
    void TearDown() override {
        form_->DestroyTree();
        FreeDebriefIcons();
        for (auto& h : gameui::SideHistory) h.clear();
        GamePlayers.clear();
        MultiplayerGame = 0;
        LocalSide = 0;
        ScriptGameState.mp_with_score = false;
        tdefsides = savedSides_;
        DialogTest::TearDown();
    }
    TMultiDebrief* form_ = nullptr;
    tdefsidestable savedSides_;
};

TEST_F(MultiDebriefScreen, OpensOnTheGraphsOverTimeWithThePlayersSideUp) {
    form_->Won = true;
    form_->ModalResult = 0;
    form_->Show();
    // Show has not ended the dialog, since 90 samples are enough for graphs.
    EXPECT_EQ(form_->ModalResult, 0);
    EXPECT_EQ(form_->Page, 3);
    EXPECT_EQ(form_->UpperSide, 3);
    EXPECT_EQ(form_->LowerSide, 6);
    EXPECT_EQ(form_->GameLabel->Caption, TextById(892));
    // The two played sides sit in the first two slots.
    EXPECT_EQ(form_->UpperBoxes[5]->Top - form_->UpperBoxes[2]->Top, 26);
    // Boxes are indexed by side minus one. Side 1 did not play, so its box is disabled, while
    // sides 3 and 6 use boxes 2 and 5.
    EXPECT_FALSE(form_->UpperBoxes[0]->Enabled);
    Frame();
    Golden("multi_debriefing_page3");
    // Unticking the current page ticks it again; other tabs switch pages.
    form_->Tabs[2]->SetChecked(false);
    // The tabs act like radio buttons: one page is always current.
    EXPECT_TRUE(form_->Tabs[2]->Checked);
    for (int32_t page : {1, 2}) {
        form_->Tabs[page - 1]->SetChecked(true);
        EXPECT_EQ(form_->Page, page);
        EXPECT_FALSE(form_->Tabs[2]->Checked);
        Frame();
        Golden("multi_debriefing_page" + std::to_string(page));
    }
    // The opening page is chosen in Show, so the form is hidden and shown again to pick up the
    // score flag.
    form_->Hide();
    // With scores the screen opens on the score table.
    ScriptGameState.mp_with_score = true;
    // Also indexed by side minus one: side 3 has 40 and side 6 has 55, so 55 stands in the top
    // row.
    ScriptGameState.side_score[2] = 40;
    ScriptGameState.side_score[5] = 55;
    form_->Show();
    EXPECT_EQ(form_->Page, 4);
    EXPECT_EQ(form_->ScoreLabels[0][0]->Caption, u"1.");
    EXPECT_EQ(form_->ScoreLabels[0][2]->Caption, u"55");
    Frame();
    Golden("multi_debriefing_page4");
}

TEST_F(MultiDebriefScreen, AShortGameClosesAtOnceAndARefusedLadderReportIsKept) {
    // Only the local side's history is cut to two samples. Side 6 still has 90, and the screen
    // closes all the same.
    gameui::SideHistory[3].resize(2);
    form_->ModalResult = 0;
    form_->Show();
    EXPECT_TRUE(form_->CloseAtOnce);
    // Show sets the result itself, without a command from the player.
    EXPECT_EQ(form_->ModalResult, 1);
    form_->Hide();
    gameui::SideHistory[6].resize(2);
    gameui::SideHistory[3].resize(20);
    int32_t reported = 0;
    MultiDebriefHooks.LadderGame = [] { return true; };
    // Stands for a ladder server that refuses the report. The captured variable starts at 0, so
    // the 2 checked below shows both that the call was made and that a lost game is reported as 2.
    MultiDebriefHooks.LadderEndGame = [&](int32_t result, bool) {
        reported = result;
        return std::string("BUSY");
    };
    form_->Won = false;
    form_->ModalResult = 0;
    form_->Show();
    EXPECT_EQ(reported, 2);
    // The reply text stays in the form after Show.
    EXPECT_EQ(form_->LadderReply, "BUSY");
    // The hook refers to a local variable of this test, so it is removed before the test ends.
    MultiDebriefHooks = {};
}

} // namespace
} // namespace korv::frontend
