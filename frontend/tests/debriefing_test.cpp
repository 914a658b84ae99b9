// The debriefing's rules: the game time, the time axis, where lane icons go
// in crowded samples, the continue command and the chapter; and the screen
// drawn from a history of our own.
#include <gtest/gtest.h>

#include <limits>

#include "frontend/dialogs/debrief_graphs.h"
#include "frontend/dialogs/debriefing.h"
#include "frontend/tests/dialog_fixture.h"
#include "session/campaign/campaign_table.h"
#include "session/campaign/campaign_tree.h"
#include "session/game_start.h"
#include "toolkit/label.h"
#include "world/sides/sides.h"
#include "toolkit/skinned/image_button.h"

namespace korv::frontend {
namespace {

using gameui::historysample;
using gameui::THistoryEvent;

// Samples come six to the minute and the text reads hours and minutes: 359 samples are 59 whole
// minutes, 360 make 1:00, and 3605 make 600 minutes with the remainder dropped. A negative count
// shows 0:00 and the largest one is held at 999:59.
TEST(Cas, GameTimeOfSampleCountsIsTotal) {
    const struct {
        int64_t samples;
        const char16_t* text;
    } cases[] = {{-5, u"0:00"},   {0, u"0:00"},     {359, u"0:59"},
                 {360, u"1:00"},  {3605, u"10:00"}, {std::numeric_limits<int64_t>::max(), u"999:59"},
                 {std::numeric_limits<int64_t>::min(), u"0:00"}};
    for (const auto& c : cases) EXPECT_EQ(Cas(c.samples), c.text) << c.samples;
}

// Both steps are counted in samples, so at six a minute the first row ticks every ten seconds and
// labels every minute. Each label step is a multiple of its tick step. The pairs 29 and 30, 65 and
// 66 pin the exact counts where the steps change; a negative count gets the coarsest steps.
TEST(TimeAxis, StepsByMinutes) {
    const struct {
        int64_t samples;
        int32_t tick, label;
    } cases[] = {{0, 1, 6},     {29, 1, 6},     {30, 2, 12},    {65, 2, 12},     {66, 3, 30},    {126, 6, 60},
                 {246, 6, 120}, {366, 12, 180}, {726, 30, 360}, {1446, 60, 720}, {-6, 60, 720}};
    for (const auto& c : cases) {
        const TTimeAxis a = ChooseTimeAxisSteps(c.samples);
        EXPECT_EQ(a.tick, c.tick) << c.samples;
        EXPECT_EQ(a.label, c.label) << c.samples;
    }
}

TEST(Lanes, ShiftAndEventTable) {
    const struct {
        // The shift is how far right an icon must move from its x to reach the lane's end, zero
        // when the lane ends at or before x. Twelve pixels is the most allowed: an end of 22
        // against x 10 still moves, while 23 gives -1, which means the icon is dropped.
        int32_t end, x, shift;
    } shifts[] = {{0, 10, 0}, {10, 10, 0}, {11, 10, 1}, {22, 10, 12}, {23, 10, -1}};
    for (const auto& c : shifts) EXPECT_EQ(LaneShift(c.end, c.x), c.shift) << c.end;
    const struct {
        // The same kind can show on one graph and be hidden on another: 12 shows on Gains but not
        // on Kills, 9 on Kills but not on Losses. The side is either the owner, passed as 1 below,
        // or the event's other side, as for kind 4 on Gains, which gives 5.
        TLaneGraph graph;
        uint8_t kind, other;
        bool shown;
        int32_t lane, row, side;
    } events[] = {{TLaneGraph::Gains, 12, 5, true, 0, 1, 1},  {TLaneGraph::Gains, 4, 5, true, 1, 3, 5},
                  {TLaneGraph::Gains, 1, 5, true, 2, 4, 1},   {TLaneGraph::Gains, 13, 0, true, 3, 5, 1},
                  {TLaneGraph::Gains, 6, 5, false, 0, 0, 0},  {TLaneGraph::Losses, 2, 3, true, 1, 3, 3},
                  {TLaneGraph::Losses, 8, 3, true, 2, 4, 3},  {TLaneGraph::Kills, 9, 2, true, 0, 2, 2},
                  {TLaneGraph::Kills, 12, 2, false, 0, 0, 0}, {TLaneGraph::Losses, 9, 2, false, 0, 0, 0}};
    for (const auto& c : events) {
        TLaneIcon icon;
        ASSERT_EQ(LaneOfEvent(c.graph, THistoryEvent{c.kind, c.other}, 1, icon), c.shown) << int(c.kind);
        // For a hidden event only the return value is part of the rule, so the zeros in its row
        // are not compared.
        if (!c.shown) continue;
        EXPECT_EQ(icon.lane, c.lane) << int(c.kind);
        EXPECT_EQ(icon.row, c.row) << int(c.kind);
        EXPECT_EQ(icon.side, c.side) << int(c.kind);
    }
}

TEST(Lanes, CrowdedSamplesStepMoveAndDropButCountEverything) {
    // Samples lie 4 px apart: ten kills in sample 1 end the lane 20 px on, so
    // sample 2's kill would move 16 px and is dropped; the dropped sample ends
    // its lane left of its own x, and sample 3's kill stands at its x.
    THistory h(4);
    for (int i = 0; i < 10; ++i) h[1].events.push_back({9, 2});
    h[2].events.push_back({9, 2});
    h[3].events.push_back({9, 3});
    h[3].events.push_back({10, 3});
    const TLanePlacement p = PlaceLaneIcons(TLaneGraph::Kills, h, 1, 0, 12);
    ASSERT_EQ(p.icons.size(), 12u);
    // Icons of one sample stand 2 px apart, here from 4 to 22. The 12 px limit does not cut them
    // off, though the tenth is 18 px from the sample's own x.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p.icons[i].x, 4 + 2 * i);
    // This shows that the dropped sample reset the lane's end. Had the end stayed at 24, the shift
    // would be 12, still allowed, and the icon would stand at 24.
    EXPECT_EQ(p.icons[10].x, 12);
    EXPECT_EQ(p.icons[10].side, 3);
    // Kind 10 has a lane of its own with its own end, so the kill already standing at x 12 does
    // not push it.
    EXPECT_EQ(p.icons[11].lane, 1);
    EXPECT_EQ(p.icons[11].x, 12);
    // The total is 10 + 1 + 1, with the dropped kill included, although only eleven icons stand in
    // this lane.
    EXPECT_EQ(p.totals[0], 12);
    EXPECT_EQ(p.totals[1], 1);
    // The value stays at the last sample's x even though crowded icons reach 22.
    EXPECT_EQ(p.lastX, 12);
    // Three kills end the lane at 10: the next sample's kill moves from 8 to 10.
    THistory near(3);
    for (int i = 0; i < 3; ++i) near[1].events.push_back({9, 2});
    near[2].events.push_back({9, 2});
    EXPECT_EQ(PlaceLaneIcons(TLaneGraph::Kills, near, 1, 0, 8).icons.back().x, 10);
    // One sample plots nothing; two plot sample 1 at the full width.
    EXPECT_TRUE(PlaceLaneIcons(TLaneGraph::Kills, THistory(1), 1, 0, 100).icons.empty());
    THistory two(2);
    two[1].events.push_back({9, 2});
    EXPECT_EQ(PlaceLaneIcons(TLaneGraph::Kills, two, 1, 0, 100).icons.at(0).x, 100);
}

TEST(Debrief, ContinueCommandAndChapter) {
    // With no current campaign save the command is the plain continue. With one, the follow count
    // of the save's mission decides: zero finishes the campaign, one continues it.
    session::CurrentCampaignSave = -1;
    EXPECT_EQ(DebriefContinueId(), kDebriefContinue);
    session::tcampsave* node = session::AddCampaignSave(session::CampaignSaveRoot());
    node->mission = 1;
    session::CurrentCampaignSave = session::CampaignSaveNumber(node);
    session::Campaign.missions[1].follow_count = 0;
    EXPECT_EQ(DebriefContinueId(), kDebriefFinish);
    session::Campaign.missions[1].follow_count = 1;
    EXPECT_EQ(DebriefContinueId(), kDebriefContinue);
    // The save tree and the campaign table are globals, so they are emptied here to keep this node
    // and mission out of later tests.
    session::DeleteCampaignSaveBranch(session::CampaignSaveRoot());
    session::CurrentCampaignSave = -1;
    session::Campaign = {};
    const struct {
        // Chapters 1 to 5 of nation 1 and chapter 2 of nation 3 pick their own text and picture. A
        // nation without chapters, or a chapter out of range such as 0 or 6, falls back to text
        // 760 and picture 1.
        int32_t nation, chapter, text, picture;
    } chapters[] = {{1, 1, 760, 1}, {1, 5, 764, 5}, {3, 2, 766, 2}, {2, 3, 760, 1}, {1, 6, 760, 1}, {1, 0, 760, 1}};
    for (const auto& c : chapters) {
        const TChapter t = DebriefChapter(c.nation, c.chapter);
        EXPECT_EQ(t.text, c.text) << c.nation << c.chapter;
        EXPECT_EQ(t.picture, c.picture) << c.nation << c.chapter;
    }
}

// A side's game of 20 minutes: growing strength, a fight in the middle.
THistory SampleHistory() {
    // 121 samples span 120 intervals, which at six a minute is the 20 minutes the screen test
    // expects as 0:20. Sample 0 keeps its defaults because the loop starts at 1.
    THistory h(121);
    for (size_t i = 1; i < h.size(); ++i) {
        historysample& s = h[i];
        s.human_strength = static_cast<int16_t>(200 + i * 3);
        // Vehicles stay at zero through sample 30 and jump to 181 at sample 31, so the curve has a
        // sudden step as well as a slope.
        s.vehicle_strength = static_cast<int16_t>(i > 30 ? 150 + i : 0);
        s.building_strength = static_cast<int16_t>(300 + (i / 10) * 40);
        if (i % 17 == 0) s.events.push_back({0, 1});
        if (i % 29 == 0) s.events.push_back({1, 1});
        if (i % 40 == 0) s.events.push_back({13, 1});
        if (i == 12) s.events.push_back({12, 1});
        // Five crowded samples with two events each of kinds 6 and 9 make the lane icons run into
        // each other.
        if (i >= 60 && i <= 64)
            for (int k = 0; k < 4; ++k) s.events.push_back({static_cast<uint8_t>(k % 2 ? 9 : 6), 2});
        if (i == 70) s.events.push_back({10, 2}), s.events.push_back({11, 2}), s.events.push_back({4, 2});
        if (i == 90) s.events.push_back({7, 0}), s.events.push_back({3, 2});
    }
    // The last sample is blank, so the strengths end at zero, and the kind 13 event that i = 120
    // had added is discarded.
    h.back() = historysample{};
    return h;
}

class DebriefScreen : public test::DialogTest {};

TEST_F(DebriefScreen, DrawsTheGraphsOfThePlayersSide) {
    gameui::SideHistory[1] = SampleHistory();
    session::CurrentCampaignSave = -1;
    TDebrief* d = TDXControl::Make<TDebrief>(Desktop, 0, 0, 800, 600, u"Debriefing");
    d->Side = 1;
    CreateDebriefIcons("Amer");
    d->Show();
    EXPECT_EQ(d->Time->Caption, TextById(703) + u" 0:20");
    EXPECT_EQ(d->ContinueButton->CommandId, kDebriefContinue);
    Frame();
    Golden("debriefing");
    // Escape presses the continue button, the most recently added.
    d->ModalResult = 0;
    Desktop->DispatchInput(platform::WM_KEYDOWN, 27, 0);
    EXPECT_EQ(d->ModalResult, kDebriefContinue);
    d->DestroyTree();
    FreeDebriefIcons();
    // The history is global and outlives the fixture, so it is emptied for the tests that follow.
    gameui::SideHistory[1].clear();
}

// A won mission of the third nation's campaign shows that nation's chapter
// text (the mission's nation is the one its description gives).
TEST_F(DebriefScreen, TheChapterIsTheMissionsNations) {
    session::tcampsave* node = session::AddCampaignSave(session::CampaignSaveRoot());
    node->mission = 1;
    // The chapter stays 2 throughout while only the nation changes: nation 3 gives 766, nation 1
    // gives 761, and nation 2 falls back to 760.
    session::Campaign.missions[1].sub_campaign = 2;
    session::CurrentCampaignSave = session::CampaignSaveNumber(node);
    TDebrief* d = TDXControl::Make<TDebrief>(Desktop, 0, 0, 800, 600, u"Debriefing");
    d->Side = 1;
    CreateDebriefIcons("Amer");
    for (const auto& [nation, text] : {std::pair{3, 766}, std::pair{1, 761}, std::pair{2, 760}}) {
        CampaignNation = static_cast<uint8_t>(nation);
        // The caption is checked after every Show on the same dialog, so the text has to be chosen
        // anew each time and not kept from the previous nation.
        d->Show();
        EXPECT_EQ(d->SubCamp->Caption, TextById(text)) << nation;
        d->Hide();
    }
    d->DestroyTree();
    FreeDebriefIcons();
    CampaignNation = 0;
    session::DeleteCampaignSaveBranch(session::CampaignSaveRoot());
    session::CurrentCampaignSave = -1;
    session::Campaign = {};
}

} // namespace
} // namespace korv::frontend
