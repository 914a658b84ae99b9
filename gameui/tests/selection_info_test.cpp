// The info panel's record: which selected object it shows and which change
// flags a change of that object sets.
#include <gtest/gtest.h>

#include "gameui/selection/selection_info.h"
#include "gameui/tests/selection_fixture.h"

namespace korv {
namespace {

// The world is set up first because the loop writes to its objects; an object number without an
// object is skipped. The record is reset so that a flag or shown number left by another test
// cannot count as a result here.
class SelectionInfoTest : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        ResetSelectionInfo();
        for (int32_t n = 1; n <= ObjectCount; ++n)
            if (tjednotka* o = Obj(n)) o->max_life = 1000;
    }
};

TEST_F(SelectionInfoTest, CandidateWithoutALeader) {
    const struct {
        const char* name;
        std::vector<int32_t> selected;
        int32_t shown;
    } cases[] = {
        {"a vehicle before humans", {kHumanA, kVehicle, kHumanB}, kVehicle},
        {"a building before a later vehicle", {kHumanA, kFactory, kVehicle}, kFactory},
        {"only humans: the last", {kHumanA, kHumanC, kHumanB}, kHumanB},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases) {
        DeselectAll();
        // The field is written directly, past SelectNumbers and SetLeader, so the candidate has to
        // be found from the kinds and order of the selected objects alone.
        for (int32_t n : c.selected) Obj(n)->selected = 1; // no leader
        EXPECT_EQ(SelectionInfoCandidate(), c.shown) << c.name;
    }
    DeselectAll();
    // With a leader the kinds no longer matter: the human is shown although a vehicle is selected
    // too.
    SelectNumbers({kHumanA, kVehicle});
    SetLeader(Obj(kHumanA));
    EXPECT_EQ(SelectionInfoCandidate(), kHumanA);
}

TEST_F(SelectionInfoTest, ChangeFlagsByKind) {
    const struct {
        int32_t unit;
        bool part, full;
    } cases[] = {{kVehicle, true, false}, {kHumanA, false, true}, {kFactory, false, true}};
    for (const auto& c : cases) {
        DeselectAll();
        SelectNumbers({c.unit});
        SetLeader(Obj(c.unit));
        BuildSelectionInfo();
        EXPECT_EQ(SelectionInfo.shown, c.unit);
        EXPECT_TRUE(SelectionInfoChanged) << "a new object is drawn in full";
        // Cleared by hand, so that a flag seen after the second build can only come from that
        // build.
        SelectionInfoChanged = false;
        BuildSelectionInfo();
        EXPECT_FALSE(SelectionInfoChanged || SelectionInfoPartChanged) << c.unit << " unchanged";
        // The same loss of 100 life is a part change for the vehicle and a full one for the human
        // and the factory.
        Obj(c.unit)->life -= 100;
        BuildSelectionInfo();
        EXPECT_EQ(SelectionInfoPartChanged, c.part) << c.unit;
        EXPECT_EQ(SelectionInfoChanged, c.full) << c.unit;
        SelectionInfoChanged = false;
    }
}

TEST_F(SelectionInfoTest, BuildingProgressIsAPartChangeOnlyWhileActive) {
    SelectNumbers({kFactory});
    SetLeader(Obj(kFactory));
    BuildSelectionInfo();
    tjednotka* b = Obj(kFactory);
    b->act_progress = 5;
    BuildSelectionInfo();
    EXPECT_FALSE(SelectionInfoPartChanged);
    b->activity = 7;
    // This build takes in the change of activity itself. With the full flag then cleared, the step
    // from 5 to 6 is all the last build can report.
    BuildSelectionInfo();
    SelectionInfoChanged = false;
    b->act_progress = 6;
    BuildSelectionInfo();
    EXPECT_TRUE(SelectionInfoPartChanged);
    EXPECT_FALSE(SelectionInfoChanged);
}

} // namespace
} // namespace korv
