// Nearest-unit and list-sorting built-ins: they read the object table and
// script values and change nothing.
#include "script/builtins/nearest_sort_builtins.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "world/geometry/hex.h"
#include "world/objects/objects.h"

namespace korv {

namespace {

// Picks and orders list elements for scripts. The nearest-unit built-ins resolve unit numbers
// through the object table and compare hex distances in Nearest. The sorting and picking built-ins
// view both arguments as lists, pair each key with its position through Keys, and use those
// positions to fetch the values. Results are unit numbers, elements or new lists, with integer 0
// when there is nothing to choose from.
bool InsideSomething(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h != nullptr && h->inside != nullptr;
}

// The element of the list nearest to (x, y); humans inside take part at
// their container's hex only with `inside`.
int32_t Nearest(const tvar& list, int32_t x, int32_t y, bool inside) {
    // 0 is the answer when no element qualifies; only distances below 100000 can win.
    int32_t best = 0, best_distance = 100000;
    const tvar* items = list_items(list);
    for (int32_t i = 0; i < list.small; ++i) {
        const int32_t n = var_to_int(items[i]);
        const tjednotka* o = GetObjectByNumber(n);
        // Numbers without an object and units not placed on the map are passed over, so a list may
        // hold stale entries.
        if (o == nullptr || o->placed == 0) continue;
        if (InsideSomething(o)) {
            if (!inside) continue;
            // Only the position comes from the container; n still names the human, so the human's
            // number is returned.
            o = AsHuman(o)->inside;
        }
        const int32_t d = HexDistance(o->x, o->y, x, y);
        // The strict comparison keeps the earlier element when two are equally near.
        if (d < best_distance) best_distance = d, best = n;
    }
    return best;
}

void nearest_to_xy(tvar& r, TBuiltinArgs& a) { set_var_int(r, Nearest(a.List(1), a.Int(2), a.Int(3), false)); }

// The reference unit must itself be placed and outside any container, whatever `inside` says;
// otherwise the result is 0. The unit is not left out of the list, so it can be its own nearest.
void NearestToUnit(tvar& r, TBuiltinArgs& a, bool inside) {
    const tjednotka* u = GetObjectByNumber(a.Int(2));
    if (u == nullptr || u->placed == 0 || InsideSomething(u)) return set_var_int(r, 0);
    set_var_int(r, Nearest(a.List(1), u->x, u->y, inside));
}
void nearest_to_unit(tvar& r, TBuiltinArgs& a) { NearestToUnit(r, a, false); }
void all_nearest_to_unit(tvar& r, TBuiltinArgs& a) { NearestToUnit(r, a, true); }

// The argument as a list, without changing the caller's value.
struct TListView {
    // Holds the converted value when the argument is no list; `items` then points into it,
    // otherwise into the caller's list. The view must therefore not outlive either.
    tlocalvar copy;
    const tvar* items = nullptr;
    int32_t count = 0;
    explicit TListView(const tvar& v) {
        if (v.kind == vk_list) {
            items = list_items(v);
            count = v.small;
            return;
        }
        copy_var(copy, v);
        var_make_list(copy);
        items = list_items(copy);
        count = copy.small;
    }
};

// The first n pairs of (value, key), in list order; the key negated for
// descending order.
std::vector<std::pair<int32_t, int32_t>> Keys(const TListView& values, const TListView& keys, bool descending) {
    // Surplus elements of the longer list are ignored: five values with three keys sort only the
    // first three values, and the last two are missing from the result.
    const int32_t n = std::min(values.count, keys.count);
    std::vector<std::pair<int32_t, int32_t>> pairs(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t k = var_to_int(keys.items[i]);
        // Negating the lowest integer would overflow; it sorts last instead.
        const int32_t key = descending ? (k == INT32_MIN ? INT32_MAX : -k) : k;
        pairs[static_cast<size_t>(i)] = {key, i};
    }
    return pairs;
}

// Elements with equal keys stay in list order in both directions, because descending order negates
// the keys instead of reversing the result. Keys 3, 1, 3 descending become -3, -1, -3 and give
// positions 0, 2, 1. Without any pair the result is integer 0, not an empty list.
void SortByList(tvar& r, TBuiltinArgs& a, bool descending) {
    const TListView values(a.Value(1)), keys(a.Value(2));
    auto pairs = Keys(values, keys, descending);
    if (pairs.empty()) return set_var_int(r, 0);
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    tlocalvar out;
    set_var_empty_list(out);
    for (const auto& p : pairs) list_append_var(out, values.items[p.second]);
    move_var(r, out);
}

// Finds the smallest prepared key in one pass, which is the largest original key when `largest`
// negated them. The strict comparison keeps the first of equals, so the pick matches the first
// element of the corresponding sort.
void PickByList(tvar& r, TBuiltinArgs& a, bool largest) {
    const TListView values(a.Value(1)), keys(a.Value(2));
    const auto pairs = Keys(values, keys, largest);
    if (pairs.empty()) return set_var_int(r, 0);
    size_t best = 0;
    for (size_t i = 1; i < pairs.size(); ++i)
        if (pairs[i].first < pairs[best].first) best = i;
    tlocalvar out;
    copy_var(out, values.items[pairs[best].second]);
    move_var(r, out);
}

void sort_asc(tvar& r, TBuiltinArgs& a) { SortByList(r, a, false); }
void sort_desc(tvar& r, TBuiltinArgs& a) { SortByList(r, a, true); }
void worst_from(tvar& r, TBuiltinArgs& a) { PickByList(r, a, false); }
void best_from(tvar& r, TBuiltinArgs& a) { PickByList(r, a, true); }

} // namespace

void RegisterNearestSortBuiltins() {
    RegisterBuiltin(FindBuiltin("NearestUnitToXY"), nearest_to_xy);
    RegisterBuiltin(FindBuiltin("NearestUnitToUnit"), nearest_to_unit);
    RegisterBuiltin(FindBuiltin("AllNearestUnitToUnit"), all_nearest_to_unit);
    RegisterBuiltin(FindBuiltin("SortListByListAsc"), sort_asc);
    RegisterBuiltin(FindBuiltin("SortListByListDesc"), sort_desc);
    RegisterBuiltin(FindBuiltin("WorstFromListByList"), worst_from);
    RegisterBuiltin(FindBuiltin("BestFromListByList"), best_from);
}

} // namespace korv
