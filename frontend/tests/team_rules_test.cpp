// The team screens' rules without a window: the rule lines of a team, the
// plain "%s" filling, the exchange sorts, the skill screen's points, the
// review's filter boxes and the info panel's bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/team/info_panel.h"
#include "frontend/team/review.h"
#include "frontend/team/team_rules.h"

namespace korv::frontend {
namespace {

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Each text names its id and leaves three places for values.
std::u16string Text(int32_t id) {
    const std::string s = std::to_string(id) + " %s %s %s";
    return std::u16string(s.begin(), s.end());
}
std::u16string ClassName(int32_t k) { return u"c" + std::u16string(1, static_cast<char16_t>(u'a' + k - 1)); }

TEST(TeamRules, LinesTeamSizeFirstThenClasses) {
    struct Case {
        int32_t team_min, team_max, chosen;
        std::vector<std::vector<int32_t>> classes; // {class, min, max, count}
        std::vector<std::string> lines;
    } cases[] = {
        {0, 1000, 0, {}, {}},                                  // anything goes, an empty team too
        {3, 3, 2, {}, {"728 3 %s %s"}},                        // exactly three, two chosen
        {3, 3, 4, {}, {"728 3 %s %s"}},                        // the same line for four
        {3, 3, 3, {}, {}},
        {2, 1000, 1, {}, {"721 2 %s %s"}},                     // no upper limit
        {2, 5, 1, {}, {"729 2 5 %s"}},
        {0, 4, 5, {}, {"722 4 %s %s"}},
        {1, 4, 5, {}, {"729 1 4 %s"}},
        {0, 1000, 1, {{3, 0, 0, 1}}, {"726 cc %s %s"}},        // a fixed member of a forbidden class
        {0, 1000, 1, {{2, 2, 1000, 1}}, {"723 2 cb %s"}},
        {0, 1000, 1, {{2, 2, 3, 1}}, {"725 2 3 cb"}},
        {0, 1000, 4, {{2, 0, 3, 4}}, {"724 3 cb %s"}},
        {0, 1000, 4, {{2, 1, 3, 4}}, {"725 1 3 cb"}},
        {0, 1000, 1, {{5, 2, 2, 1}}, {"727 2 ce %s"}},
        {0, 1000, 2, {{5, 2, 2, 2}}, {}},
        // Seven broken rules: six lines, the team size first.
        {9, 9, 0,
         {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}, {5, 1, 1, 0}, {8, 1, 1, 0}},
         {"728 9 %s %s", "727 1 ca %s", "727 1 cb %s", "727 1 cc %s", "727 1 cd %s", "727 1 ce %s"}},
    };
    for (const Case& c : cases) {
        TTeamRules r;
        r.team_min = c.team_min, r.team_max = c.team_max;
        int32_t counts[kTeamClasses + 1] = {};
        for (const auto& k : c.classes) r.class_min[k[0]] = k[1], r.class_max[k[0]] = k[2], counts[k[0]] = k[3];
        std::vector<std::string> got;
        for (const auto& l : CheckTeamRules(r, counts, c.chosen, Text, ClassName)) got.push_back(Narrow(l));
        EXPECT_EQ(got, c.lines) << c.team_min << "/" << c.team_max << " with " << c.chosen;
    }
}

TEST(TeamRules, PlaceholdersAreReplacedPlainly) {
    const struct {
        std::u16string text;
        std::vector<int64_t> values;
        std::string expected;
    } cases[] = {
        {u"%s of %s", {1, 2}, "1 of 2"},
        {u"only %s", {7, 8}, "only 7"},             // a value without a place is left out
        {u"%s and %s", {3}, "3 and %s"},            // a place without a value stays
        {u"%d %n %x %s", {5}, "%d %n %x 5"},        // no formatter sees the text
        {u"no places", {1}, "no places"},
        {u"%s%s", {10, -2}, "10-2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Narrow(FillPlaceholders(c.text, c.values)), c.expected) << c.expected;
}

TEST(SkillScreen, ExplainedPointsRoundHalfToEvenThenDivide) {
    const struct {
        int32_t points;
        int64_t shown;
    } cases[] = {{30, 1}, {600, 35}, {0, 0}, {16, 0}, {17, 1}, {18, 1}, {2, 0}, {6, 0}, {1029, 60}};
    // 30 x 1.75 = 52.5 -> 52 -> 1; 17 x 1.75 = 29.75 -> 30 -> 1; 18 x 1.75 = 31.5 -> 32 -> 1.
    for (const auto& c : cases) EXPECT_EQ(ExplainedPoints(c.points), c.shown) << c.points;
}

TEST(ExchangeSort, OrdersAsWorkedByHand) {
    // Skill 1 of five people with their skill sums as tie break.
    const auto keys = [](int32_t s1, int32_t sum, int32_t cls) {
        TSortKeys k;
        k.skill[0] = s1, k.skill[1] = sum - s1, k.class_ = cls;
        return k;
    };
    struct Item {
        char name;
        TSortKeys k;
    };
    const std::vector<Item> items = {{'a', keys(2, 5, 3)}, {'b', keys(5, 6, 1)}, {'c', keys(2, 9, 2)},
                                     {'d', keys(7, 7, 3)}, {'e', keys(5, 6, 1)}};
    const struct {
        int32_t choice;
        std::string order;
        int32_t current_after; // where item 'c' (index 2) went
    } cases[] = {{1, "dbeca", 3}, {2, "cabed", 0}, {5, "becda", 2}};
    for (const auto& c : cases) {
        std::vector<Item> v = items;
        int32_t current = 2;
        ExchangeSort(v, current, [&](const Item& a, const Item& b) { return RanksBefore(a.k, b.k, c.choice); });
        std::string order;
        for (const Item& i : v) order += i.name;
        EXPECT_EQ(order, c.order) << c.choice;
        EXPECT_EQ(v[static_cast<size_t>(current)].name, 'c') << c.choice;
        EXPECT_EQ(current, c.current_after) << c.choice;
    }
}

TEST(ReviewFilters, OnlyTheListedKindsHaveABox) {
    const struct {
        int32_t value, people, building, vehicle;
    } cases[] = {{1, 5, 1, 1},  {2, 2, 1, 2},  {3, 3, 1, 3},  {4, 4, 1, 0},  {5, 6, 1, 4},  {8, 7, 1, 0},
                 {12, 1, 0, 0}, {15, 1, 0, 0}, {17, 1, 0, 0}, {6, 0, 1, 0},  {9, 8, 0, 0},  {26, 0, 3, 0},
                 {30, 0, 3, 0}, {31, 0, 2, 0}, {33, 0, 2, 0}, {34, 0, 4, 0}, {35, 0, 0, 0}, {36, 0, 4, 0},
                 {0, 0, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(PeopleFilterBox(c.value), c.people) << c.value;
        EXPECT_EQ(BuildingFilterBox(c.value), c.building) << c.value;
        EXPECT_EQ(VehicleFilterBox(c.value), c.vehicle) << c.value;
    }
}

TEST(InfoBars, LifeColourAndWidths) {
    const struct {
        int32_t life, full, picture, width;
    } cases[] = {{1000, 1000, 0, 60}, {501, 1000, 0, 30}, {500, 1000, 1, 30}, {251, 1000, 1, 15},
                 {250, 1000, 2, 15},  {0, 1000, 2, 0},    {5, 0, -1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(LifeBarPicture(c.life, c.full), c.picture) << c.life;
        EXPECT_EQ(LifeBarWidth(60, c.life, c.full), c.width) << c.life;
    }
    EXPECT_EQ(ExperienceBarWidth(100, 150, 100, 200), 50);
    EXPECT_EQ(ExperienceBarWidth(100, 900, 900, 900), 100); // the top level: a full bar
}

} // namespace
} // namespace korv::frontend
