#pragma once
// How the commander's script built-ins read their script values: lists of
// numbers, rows of numbers, option elements and the nested values of the
// skirmish configuration.
#include <cstdint>
#include <vector>

#include "ai/mc_helpers.h"
#include "ai/mc_skirmish.h"
#include "script/value.h"

namespace korv {

// The elements of a value made a list (a scalar is one element, none is no
// element), read one by one.
std::vector<const tvar*> McElements(const tvar& v);
// The integer views of the elements.
tintlist McInts(const tvar& v);
// Each element made a list and read as integer views.
std::vector<std::vector<int32_t>> McRows(const tvar& v);
// An option element: a scalar is a signed flag, a list [id, value] a pair
// whose value is a number or a list of numbers (an empty list is a pair
// without an id or a value).
tmcoption McOption(const tvar& element);
std::vector<tmcoption> McOptions(const tvar& v);
// A value as the skirmish readers see it.
tmcsvalue McsValue(const tvar& v);

} // namespace korv
