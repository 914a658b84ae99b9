#pragma once
// The rules of the team screens that need no window: the "%s" filling of
// rule lines and explanations (plain replacement: the texts come from the
// language files that mods ship, so they never reach a printf formatter),
// the six rule lines of a team, the exchange sort of the portrait lists and
// the points the skill screen names.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korv::frontend {

// Each "%s" in turn is replaced by the next value as a decimal number; a
// value left without a "%s" is not inserted, a "%s" left without a value
// stays as it is.
std::u16string FillPlaceholders(const std::u16string& text, const std::vector<int64_t>& values);
// The same with texts for values.
std::u16string FillPlaceholders(const std::u16string& text, const std::vector<std::u16string>& values);

inline constexpr int32_t kTeamClasses = 21;
inline constexpr int32_t kRuleLines = 6;
// Above this a maximum means no upper limit.
inline constexpr int32_t kNoLimit = 999;

struct TTeamRules {
    int32_t team_min = 0, team_max = 1000;
    // Classes 1..21 at [1..21].
    int32_t class_min[kTeamClasses + 1] = {};
    int32_t class_max[kTeamClasses + 1] = {};
    TTeamRules() {
        for (int32_t& m : class_max) m = 1000;
    }
};

// The broken rules of a team, at most six lines, team size first. counts
// holds the people of each class in the fixed and chosen lists together,
// team the people chosen; text gives a language text, class_name the name
// of a class.
std::vector<std::u16string> CheckTeamRules(const TTeamRules& rules, const int32_t (&counts)[kTeamClasses + 1],
                                           int32_t team, const std::function<std::u16string(int32_t)>& text,
                                           const std::function<std::u16string(int32_t)>& class_name);

// The exchange sort of the team screens: for every position i and every
// position j, items i and j change places when item i ranks before item j.
// current follows its item.
template <class T, class Before>
void ExchangeSort(std::vector<T>& items, int32_t& current, Before before) {
    const int32_t n = static_cast<int32_t>(items.size());
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            if (before(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)])) {
                std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
                if (current == i) current = j;
                else if (current == j) current = i;
            }
}

// What a person looks like to the sorts: four skill levels and the class.
struct TSortKeys {
    int32_t skill[4] = {};
    int32_t class_ = 0;
    int32_t Sum() const { return skill[0] + skill[1] + skill[2] + skill[3]; }
};
// Choices 1..4: the higher skill first, ties by the higher sum; choice 5:
// the lower class first, ties by the higher sum.
bool RanksBefore(const TSortKeys& a, const TSortKeys& b, int32_t choice);

// The whole points the skill screen's explanation names for points given in
// thirtieths: points x 1.75 to the nearest (halves to even), div 30.
int64_t ExplainedPoints(int32_t points);

} // namespace korv::frontend
