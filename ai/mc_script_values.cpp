// Reading the script values of the commander's built-ins.
#include "ai/mc_script_values.h"

namespace korv {

// The pointers lead to v or its items, so they hold only while v lives and its list is not
// changed.
std::vector<const tvar*> McElements(const tvar& v) {
    std::vector<const tvar*> out;
    if (v.kind == vk_list) {
        const tvar* items = list_items(v);
        for (int32_t i = 0; i < v.small; ++i) out.push_back(&items[i]);
    } else if (v.kind != vk_none) {
        out.push_back(&v);
    }
    return out;
}

tintlist McInts(const tvar& v) {
    tintlist out;
    for (const tvar* e : McElements(v)) out.push_back(var_to_int(*e));
    return out;
}

// A number among the rows becomes a row of one: [[1, 2], 5] gives {1, 2} and {5}.
std::vector<std::vector<int32_t>> McRows(const tvar& v) {
    std::vector<std::vector<int32_t>> out;
    for (const tvar* e : McElements(v)) out.push_back(McInts(*e));
    return out;
}

// For [7, 3] the id is 7 and the value {3}; for [7, [3, 4]] the value is {3, 4} with value_is_list
// set. [7] returns before has_value is set.
tmcoption McOption(const tvar& element) {
    if (element.kind != vk_list) return McFlag(var_to_int(element));
    tmcoption o;
    o.pair = true;
    const std::vector<const tvar*> e = McElements(element);
    if (e.empty()) return o;
    o.id = var_to_int(*e[0]);
    if (e.size() < 2) return o;
    o.has_value = true;
    o.value_is_list = e[1]->kind == vk_list;
    o.value = McInts(*e[1]);
    return o;
}

std::vector<tmcoption> McOptions(const tvar& v) {
    std::vector<tmcoption> out;
    for (const tvar* e : McElements(v)) out.push_back(McOption(*e));
    return out;
}

// Recurses, so nested lists keep their shape in the result.
tmcsvalue McsValue(const tvar& v) {
    if (v.kind != vk_list) return tmcsvalue::Num(var_to_int(v));
    std::vector<tmcsvalue> items;
    for (const tvar* e : McElements(v)) items.push_back(McsValue(*e));
    return tmcsvalue::List(std::move(items));
}

} // namespace korv
