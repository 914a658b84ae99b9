// Unit tags.
#include "script/unit_tags.h"

#include <algorithm>

namespace korv {

// Keeps the tags in a vector sorted by unit, which lookups search by bisection and insertions keep
// in order.
std::vector<TUnitTag> UnitTagList;

namespace {
std::vector<TUnitTag>::iterator find_place(int32_t unit) {
    // Gives the first entry not below the unit: with units 3 and 7, 5 yields the entry of 7, so
    // callers compare the unit.
    return std::lower_bound(UnitTagList.begin(), UnitTagList.end(), unit,
                            [](const TUnitTag& t, int32_t u) { return t.unit < u; });
}
} // namespace

void set_tag(int32_t unit, int32_t tag) {
    auto it = find_place(unit);
    if (it != UnitTagList.end() && it->unit == unit) it->tag = tag;
    else UnitTagList.insert(it, TUnitTag{unit, tag});
}

int32_t get_tag(int32_t unit) {
    auto it = find_place(unit);
    return it != UnitTagList.end() && it->unit == unit ? it->tag : 0;
}

void clear_tags() { UnitTagList.clear(); }

void save_tags(std::string& out) {
    for (const TUnitTag& t : UnitTagList) {
        if (t.tag == 0) continue;
        out += std::to_string(t.tag) + "\n" + std::to_string(t.unit) + "\n";
    }
    // Zero tags are skipped above, so a 0 here can only mean the end.
    out += "0\n";
}

} // namespace korv
