/*
 * Holds the window-free logic of the team screens. CheckTeamRules compares a team's size and class
 * counts with the limits and words each broken rule through FillPlaceholders; RanksBefore gives
 * the portrait sort its order, and ExplainedPoints converts the points for display.
 */
#include "frontend/team/team_rules.h"

#include <cmath>

namespace korv::frontend {

namespace {

std::u16string Decimal(int64_t v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

} // namespace

// Inserted values are not searched again, so a "%s" inside a name stays as text. "%s of %s" with
// the single value 3 gives "3 of %s".
std::u16string FillPlaceholders(const std::u16string& text, const std::vector<std::u16string>& values) {
    std::u16string out;
    size_t next = 0, pos = 0;
    while (pos < text.size()) {
        const size_t at = text.find(u"%s", pos);
        if (at == std::u16string::npos || next >= values.size()) break;
        out.append(text, pos, at - pos);
        out += values[next++];
        pos = at + 2;
    }
    out.append(text, pos, std::u16string::npos);
    return out;
}

std::u16string FillPlaceholders(const std::u16string& text, const std::vector<int64_t>& values) {
    std::vector<std::u16string> v;
    v.reserve(values.size());
    for (int64_t n : values) v.push_back(Decimal(n));
    return FillPlaceholders(text, v);
}

std::vector<std::u16string> CheckTeamRules(const TTeamRules& r, const int32_t (&counts)[kTeamClasses + 1],
                                           int32_t n, const std::function<std::u16string(int32_t)>& text,
                                           const std::function<std::u16string(int32_t)>& class_name) {
    std::vector<std::u16string> lines;
    const auto line = [&](int32_t id, std::vector<std::u16string> values) {
        lines.push_back(FillPlaceholders(text(id), values));
    };
    const int32_t min = r.team_min, max = r.team_max;
    if (min != max || n == min) {
        if (n < min) {
            if (max > kNoLimit) line(721, {Decimal(min)});
            else line(729, {Decimal(min), Decimal(max)});
        } else if (max < n) {
            if (min < 1) line(722, {Decimal(max)});
            else line(729, {Decimal(min), Decimal(max)});
        }
    } else {
        line(728, {Decimal(max)});
    }
    // Stops at six lines, so later classes may go unreported until earlier ones are put right.
    for (int32_t k = 1; k <= kTeamClasses && static_cast<int32_t>(lines.size()) < kRuleLines; ++k) {
        const int32_t cmin = r.class_min[k], cmax = r.class_max[k], c = counts[k];
        // The order of the tests matters: equal non-zero limits want an exact number, while two
        // zeros forbid the class.
        if (cmin == cmax && cmin != 0 && c != cmin) line(727, {Decimal(cmin), class_name(k)});
        else if (cmin == 0 && cmax == 0 && c > 0) line(726, {class_name(k)});
        else if (cmin > 0 && c < cmin) {
            if (cmax > kNoLimit) line(723, {Decimal(cmin), class_name(k)});
            else line(725, {Decimal(cmin), Decimal(cmax), class_name(k)});
        } else if (cmax <= kNoLimit && c > cmax) {
            if (cmin < 1) line(724, {Decimal(cmax), class_name(k)});
            else line(725, {Decimal(cmin), Decimal(cmax), class_name(k)});
        }
    }
    return lines;
}

// Equal keys and unknown choices give false, so such items do not change places when compared.
bool RanksBefore(const TSortKeys& a, const TSortKeys& b, int32_t choice) {
    if (choice >= 1 && choice <= 4) {
        const int32_t s = choice - 1;
        if (a.skill[s] != b.skill[s]) return a.skill[s] > b.skill[s];
        return a.Sum() > b.Sum();
    }
    if (choice == 5) {
        if (a.class_ != b.class_) return a.class_ < b.class_;
        return a.Sum() > b.Sum();
    }
    return false;
}

int64_t ExplainedPoints(int32_t points) {
    // Rounding comes before the division: 17 points give 29.75, then 30, and so 1 instead of 0.
    const long double scaled = static_cast<long double>(points) * 1.75L;
    return static_cast<int64_t>(std::nearbyint(scaled)) / 30;
}

} // namespace korv::frontend
