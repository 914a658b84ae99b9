// The choices file of a run without a window: its lines, its faults, and
// the answers it gives the two campaign screens.
#include "frontend/headless_choices.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"

namespace korv {
namespace {

TEST(HeadlessChoices, LinesAndFaults) {
    const std::vector<TScreenChoice> c = ParseScreenChoices("# start\n\nteam 3 1 class 3 2 1 4 # the mechanic\nskills 3 0 4\n");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(c[0].team);
    EXPECT_EQ(c[0].picks, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(c[0].classes, (std::vector<std::pair<int32_t, int32_t>>{{3, 2}, {1, 4}}));
    EXPECT_FALSE(c[1].team);
    EXPECT_EQ(c[1].skills, (std::vector<int32_t>{3, 0, 4}));
    const struct {
        const char* text;
        const char* fault;
    } bad[] = {
        {"team 1\nskills 5", "Choices: line 2: \"5\" is no skill 0 to 4"},
        {"team 0", "Choices: line 1: \"0\" is no position"},
        {"team 1 class 1", "Choices: line 1: a class change is a position and a class 1 to 21"},
        {"team 1 class 1 22", "Choices: line 1: a class change is a position and a class 1 to 21"},
        {"skill 1", "Choices: line 1: \"team\" or \"skills\" expected, but \"skill\" found"},
    };
    for (const auto& b : bad) {
        try {
            ParseScreenChoices(b.text);
            ADD_FAILURE() << b.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), b.fault);
        }
    }
}

// The team by positions over the screen's lists in order; a class change
// only where the screen would show its button; a screen whose line is not
// next closes at once and leaves the line for later.
TEST(HeadlessChoices, AnswersTheScreensInTurn) {
    std::vector<tclovek*> h;
    for (int k = 0; k < 3; ++k) {
        tcreateparams p;
        p.side = 1, p.life = 1000, p.x = 10, p.y = 10;
        h.push_back(AsHuman(AllocObject(p, kKindHuman, 0)));
        h.back()->class_ = 3;
    }
    TScriptedScreenChoices choices(ParseScreenChoices("team 3 1 9 class 3 1 1 1 2 4\nskills 2 4\n"));
    const std::vector<int32_t> none = choices.ShowSkillScreen({h[0]->number}, 300);
    EXPECT_EQ(none, (std::vector<int32_t>{0}));
    TTeamSelection s;
    s.lists[1] = {{h[0]->number, 1, 0}, {h[1]->number, 1, 1}}; // the team (list 3)
    s.lists[2] = {{h[2]->number, 1, 1}};                       // a hire (list 4)
    s.class_on[1] = true;
    s.chosen = {h[0]->number, h[1]->number};
    choices.ShowTeamSelection(s);
    EXPECT_EQ(s.chosen, (std::vector<int32_t>{h[2]->number, h[0]->number}));
    // Person 3 may change to class 1; person 1 may not change; class 4 is not allowed.
    EXPECT_EQ(h[2]->class_, 1);
    EXPECT_EQ(h[0]->class_, 3);
    EXPECT_EQ(h[1]->class_, 3);
    const std::vector<int32_t> skills = choices.ShowSkillScreen({h[0]->number, h[1]->number, h[2]->number}, 300);
    EXPECT_EQ(skills, (std::vector<int32_t>{2, 4, 0}));
    EXPECT_EQ(choices.Used(), 2u);
    TTeamSelection after;
    after.chosen = {h[1]->number};
    choices.ShowTeamSelection(after);
    EXPECT_EQ(after.chosen, (std::vector<int32_t>{h[1]->number}));
    ClearObjectTable();
}

} // namespace
} // namespace korv
