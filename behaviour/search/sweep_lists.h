#pragma once
// The open lists as a written-out sweep uses them: the lists' ends and the
// best goal in the sweep's locals until it ends (a sweep never switches the
// lists, so which list is current is a constant of the instance), nodes
// moved 16 bytes at a time. The takes and places are those of the search
// work record's PopFlat/PushFlat and their kin.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "behaviour/search/search_work.h"

namespace korv {

// A node as the lists hold it, moved and stored 16 bytes at a time: a node
// is read back as it was written, whole, which the processor hands on from
// a store that has not reached the cache yet (a node is often taken soon
// after it was placed). The low half holds x, y, facing and gear, the high
// half plan and cost.
using TNodeBits = uint64_t __attribute__((vector_size(16)));
static_assert(std::endian::native == std::endian::little && sizeof(tsearchnode) == sizeof(TNodeBits));
static_assert(offsetof(tsearchnode, y) == 2 && offsetof(tsearchnode, facing) == 4 &&
              offsetof(tsearchnode, gear) == 5 && offsetof(tsearchnode, plan) == 8 &&
              offsetof(tsearchnode, cost) == 12);
inline TNodeBits LoadNode(const tsearchnode& at) {
    TNodeBits v;
    std::memcpy(&v, &at, sizeof v);
    return v;
}
inline void StoreNode(tsearchnode& at, TNodeBits v) { std::memcpy(static_cast<void*>(&at), &v, sizeof v); }
// The node of packed x and y (y * 65536 + x), facing, plan code and cost.
inline TNodeBits NodeBits(uint32_t xy, int32_t facing, int32_t code, int32_t cost) {
    return TNodeBits{xy | static_cast<uint64_t>(static_cast<uint32_t>(facing)) << 32,
                     static_cast<uint32_t>(code) | static_cast<uint64_t>(static_cast<uint32_t>(cost)) << 32};
}

// The node taken: packed x and y, facing, plan and cost.
struct TTakenNode {
    uint32_t xy;
    int32_t x, y, facing, plan, cost;
};

// The takes and places of a sweep over its own copies of the lists' ends
// (front, back) and the best goal (best_score, best_plan), passed by
// reference so that they stay in registers once inlined.

// Takes the oldest slot of the current list and refills it with the newest
// node, false when the list is empty.
template <bool kFrontCurrent>
[[gnu::always_inline]] inline bool TakeFromList(tsearchwork& w, int32_t& front, int32_t& back, TTakenNode& out) {
    int32_t newest;
    if (kFrontCurrent) {
        if (front == 1) return false;
        --front;
        newest = front - 1;
    } else {
        if (back == kSearchNodes) return false;
        ++back;
        newest = back - 1;
    }
    tsearchnode& head = w.nodes[kFrontCurrent ? 0 : kSearchNodes - 1];
    const TNodeBits v = LoadNode(head);
    StoreNode(head, LoadNode(w.nodes[newest]));
    out.xy = static_cast<uint32_t>(v[0]);
    out.x = static_cast<int16_t>(v[0]);
    out.y = static_cast<int16_t>(v[0] >> 16);
    out.facing = static_cast<uint8_t>(v[0] >> 32);
    out.plan = static_cast<int32_t>(v[1]);
    out.cost = static_cast<int32_t>(v[1] >> 32);
    return true;
}

// Takes the next fresh node of the current list: stale nodes, whose
// state's known cost at index(node) is not theirs, are dropped.
template <bool kFrontCurrent, class Index>
[[gnu::always_inline]] inline bool TakeFreshFromList(tsearchwork& w, int32_t& front, int32_t& back, TTakenNode& out,
                                                     Index index) {
    for (;;) {
        if (!TakeFromList<kFrontCurrent>(w, front, back, out)) return false;
        if (w.cost[index(out)] == out.cost) return true;
    }
}

// The goal score and the room test of a state of goal weight `weight`
// offered at cost c below its known cost with plan code: false when it is
// not to be placed (an exact goal, or every node in use).
[[gnu::always_inline]] inline bool AdmitToList(uint8_t weight, int32_t c, int32_t code, int32_t front, int32_t back,
                                               int32_t& best_score, int32_t& best_plan) {
    if (weight != kNoGoal) [[unlikely]] {
        if (weight == 0) {
            if (c < best_score) {
                best_score = c;
                best_plan = code;
            }
            return false;
        }
        if (front > back) return false;
        const int32_t score = c + 5 * weight;
        if (score < best_score) {
            best_score = score;
            best_plan = code;
        }
    } else if (front > back) [[unlikely]] {
        return false;
    }
    return true;
}

// Places node v into the current list (to_current) or the next one,
// without a branch: which one follows the cost, which no predictor learns.
template <bool kFrontCurrent>
[[gnu::always_inline]] inline void PlaceInList(tsearchwork& w, int32_t& front, int32_t& back, bool to_current,
                                               TNodeBits v) {
    const int32_t to_front = to_current == kFrontCurrent;
    StoreNode(w.nodes[back - 1 + to_front * (front - back)], v);
    front += to_front;
    back -= 1 - to_front;
}

} // namespace korv
