// Lookup of named constants.
#include "script/constant_table.h"
#include "script/name_index.h"

namespace korv {

namespace {
// Maps constant names to values through an index built at first use, which gives the row of
// named_constants that holds the value.
TNameIndex& constant_list() {
    static TNameIndex list = [] {
        TNameIndex l;
        for (int32_t i = 0; i < kNamedConstantCount; ++i) l.Add(named_constants[i].name, i);
        return l;
    }();
    return list;
}
} // namespace

void build_constant_list() { constant_list(); }

bool find_constant(const std::string& word, int32_t& value) {
    int32_t i = 0;
    // An unknown word leaves value as it was.
    if (!constant_list().Find(word, i)) return false;
    value = named_constants[i].value;
    return true;
}

} // namespace korv
