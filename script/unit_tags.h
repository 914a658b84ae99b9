#pragma once
// One integer tag per unit, set and read by the scripts and kept with the
// script machine's saved state. The list is sorted by unit number; a tag set
// to 0 keeps its entry but is not saved.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct TUnitTag {
    int32_t unit = 0;
    int32_t tag = 0;
};
extern std::vector<TUnitTag> UnitTagList;

void set_tag(int32_t unit, int32_t tag);
int32_t get_tag(int32_t unit);
void clear_tags();
// Per non-zero tag a line with the tag and a line with the unit, then "0".
void save_tags(std::string& out);

} // namespace korv
