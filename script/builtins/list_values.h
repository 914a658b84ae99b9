#pragma once
// Building the list results of built-ins: a list of integers appended as
// one element ([x, y], [cans, oil, siberium]) and a result made an empty list.
#include <cstdint>
#include <initializer_list>

#include "script/value.h"

namespace korv {

inline void AppendIntsAsList(tvar& list, std::initializer_list<int32_t> values) {
    tlocalvar element;
    set_var_empty_list(element);
    for (const int32_t v : values) list_append_int(element, v);
    list_push_back_moved(list, element);
}

inline void SetIntList(tvar& result, std::initializer_list<int32_t> values) {
    set_var_empty_list(result);
    for (const int32_t v : values) list_append_int(result, v);
}

} // namespace korv
