#include "behaviour/search/flat_sweep.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "behaviour/search/search_work.h"
#include "behaviour/search/step_costs.h"
#include "behaviour/search/sweep_lists.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"

namespace korv {

namespace {

// A human's prices of entering a hex from each of the six directions, kept
// through one search. The table runs along the map's rows, as the map's
// cells lie in memory, and is filled a block of kFlatBlock neighbouring
// hexes of a row at a time (a row's blocks start at columns 0, 16, 32, ...):
// the first time a sweep asks for a price of a hex, its whole block is
// priced, whose cells the processor fetches together rather than one miss
// after another. Pricing a hex the search never asks for changes nothing
// (nothing on the map moves while a search runs). A block holds for the
// search whose number it carries. A blocked step is kept as kBlockedStep,
// which no cost plus it lowers (stored costs are at most 32,767), so that
// the sweep tests a step's price and the cost it gives at once.
//
// The six neighbours of a node in column x lie in columns x-1 and x of the
// row above, x-1 and x+1 of its own row and x and x+1 of the row below: in
// one block of each row, or, for a node in the first or last column of a
// block, in two blocks of some rows. A node's neighbourhood is the set of
// the blocks that hold them; `ready` holds, for every hex in the table's
// order, the number of the search (its low byte, see Begin) for which all
// the blocks of its neighbourhood are priced: the hexes inside a block
// share one neighbourhood and are marked together when it is priced, so
// that an expansion asks one byte next to its prices where each of its
// steps would ask its own block's.
constexpr int32_t kFlatBlock = 16;
constexpr int32_t kRowBlocks = (kSearchColumns + kFlatBlock - 1) / kFlatBlock;
constexpr int32_t kFlatBlocks = kRowBlocks * kSearchRows;
constexpr uint16_t kBlockedStep = 0xFFFF;
static_assert(kBlockedStep > kMaxStoredCost);
constexpr int32_t RowIndex(int32_t x, int32_t y) { return y * kSearchColumns + x; }
constexpr int32_t BlockOf(int32_t x, int32_t y) { return y * kRowBlocks + x / kFlatBlock; }
struct TFlatPriceMemo {
    using TPrices = TFlatPrices;
    std::vector<uint32_t> blocks;
    std::vector<uint8_t> ready;
    std::vector<TPrices> hexes;
    uint32_t sweep = 0;
    // The number `ready` marks this search with: 1..255, the byte table
    // cleared whenever the count starts again, so that no mark of an
    // earlier search is ever taken for this one's.
    uint8_t ready_round = 0;

    void Make() {
        if (!blocks.empty()) return;
        blocks.assign(static_cast<size_t>(kFlatBlocks), 0);
        ready.assign(static_cast<size_t>(kFlatStates), 0);
        hexes.resize(static_cast<size_t>(kFlatStates));
    }
    void Begin() {
        Make();
        if (++sweep == 0) {
            std::fill(blocks.begin(), blocks.end(), 0u);
            sweep = 1;
        }
        if (++ready_round == 0) {
            std::fill(ready.begin(), ready.end(), uint8_t{0});
            ready_round = 1;
        }
    }
};
TFlatPriceMemo flat_memo;

// Prices block b of the flat memo's table.
[[gnu::noinline]] void PriceFlatBlock(const tsearchwork& w, const tjednotka* u, int32_t b) {
    const int32_t y = b / kRowBlocks, x0 = (b % kRowBlocks) * kFlatBlock;
    const int32_t x1 = std::min(x0 + kFlatBlock, kSearchColumns);
    StepCostsFlatRow(w, u, y, x0, x1, flat_memo.hexes.data() + RowIndex(x0, y), kBlockedStep);
    flat_memo.blocks[static_cast<size_t>(b)] = flat_memo.sweep;
}

// Prices the blocks of the neighbourhood of a node at (x, y) inside the
// grid's border that are not priced yet.
[[gnu::noinline]] void PriceNeighbourhood(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y) {
    // The blocks of columns x - 1, x and x + 1 in a row (x >= 1), and of
    // each row the two columns asked: x - 1 and x above, x - 1 and x + 1 on
    // the node's own row, x and x + 1 below.
    const auto block = [](int32_t c) { return static_cast<int32_t>(static_cast<uint32_t>(c) / kFlatBlock); };
    const int32_t left = block(x - 1), mid = block(x), right = block(x + 1);
    const int32_t columns[3][2] = {{left, mid}, {left, right}, {mid, right}};
    for (int32_t r = 0; r < 3; ++r) {
        const int32_t row = (y - 1 + r) * kRowBlocks;
        for (const int32_t c : columns[r]) {
            const int32_t b = row + c;
            if (flat_memo.blocks[static_cast<size_t>(b)] != flat_memo.sweep) PriceFlatBlock(w, u, b);
        }
    }
    // The hexes of the row whose neighbourhood this is: the one column at
    // a block's end, or its inner columns (14 in a whole block, marked by
    // two overlapping 8-byte writes).
    uint8_t* const marks = flat_memo.ready.data() + RowIndex(x, y);
    const uint8_t round = flat_memo.ready_round;
    const int32_t m = x % kFlatBlock;
    if (m == 0 || m == kFlatBlock - 1) {
        *marks = round;
        return;
    }
    uint8_t* const first = marks - (m - 1);
    const int32_t inner = std::min(kFlatBlock - 2, kSearchColumns - 1 - (x - m));
    if (inner == kFlatBlock - 2) {
        const uint64_t eight = 0x0101010101010101ull * round;
        std::memcpy(first, &eight, sizeof eight);
        std::memcpy(first + inner - 8, &eight, sizeof eight);
    } else {
        for (int32_t k = 0; k < inner; ++k) first[k] = round;
    }
}

// FlatIndex(x + HexDirX[d], y + HexDirY[d]) - FlatIndex(x, y).
constexpr int32_t kFlatStep[6] = {-1, kSearchRows, kSearchRows + 1, 1, -kSearchRows, -kSearchRows - 1};
static_assert([] {
    for (int32_t d = 0; d < 6; ++d)
        if (FlatIndex(HexDirX[d], HexDirY[d]) != kFlatStep[d]) return false;
    return true;
}());
// The same step in the flat memo's row order.
constexpr int32_t kRowStep[6] = {-kSearchColumns, 1, kSearchColumns + 1, kSearchColumns, -1, -kSearchColumns - 1};
static_assert([] {
    for (int32_t d = 0; d < 6; ++d)
        if (RowIndex(HexDirX[d], HexDirY[d]) != kRowStep[d]) return false;
    return true;
}());
// The K-th step of kFlatOrder: its direction, its move code, its offsets in
// the grids and in a node's packed x and y (y * 65536 + x).
struct TFlatStepOf {
    int32_t d, move, dx, dy, flat, row, xy;
};
constexpr auto kOrderedSteps = [] {
    struct {
        TFlatStepOf step[6];
    } t{};
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t d = kFlatOrder[k];
        t.step[k] = {d, d + 1, HexDirX[d], HexDirY[d], kFlatStep[d], kRowStep[d], HexDirY[d] * 65536 + HexDirX[d]};
    }
    return t;
}();
// The same steps' offsets in the cost grid, as wide as an index.
constexpr auto kStepFlat = [] {
    std::array<intptr_t, 6> t{};
    for (int32_t k = 0; k < 6; ++k) t[static_cast<size_t>(k)] = kOrderedSteps.step[k].flat;
    return t;
}();

// A step's node bits less the cost, to be added lane by lane (32 bits
// each) to those of the node it steps from: the packed x and y offsets in
// lane 0 and the move in lane 2 at each place a plan may take it (its
// scale 0, 1, 16, 256 or 4096, the rank of ScaleRank).
struct alignas(16) TStepNode {
    uint64_t low, high;
};
constexpr int32_t kScales[5] = {0, 1, 16, 256, 4096};
constexpr auto kStepNodes = [] {
    struct {
        TStepNode rank[5][6];
    } t{};
    for (int32_t k = 0; k < 5; ++k)
        for (int32_t s = 0; s < 6; ++s)
            t.rank[k][s] = {static_cast<uint32_t>(kOrderedSteps.step[s].xy),
                            static_cast<uint32_t>(kScales[k] * kOrderedSteps.step[s].move)};
    return t;
}();
// The rank of a scale PlanMoveScale gives.
constexpr int32_t ScaleRank(int32_t scale) {
    return scale == 0 ? 0 : 1 + std::countr_zero(static_cast<uint32_t>(scale)) / 4;
}
static_assert(ScaleRank(0) == 0 && ScaleRank(1) == 1 && ScaleRank(16) == 2 && ScaleRank(256) == 3 &&
              ScaleRank(4096) == 4);
// The node that step `step` from the node of bits `from` (its facing and
// cost lanes 0) reaches at cost c.
[[gnu::always_inline]] inline TNodeBits StepNode(TNodeBits from, const TStepNode& step, int32_t c) {
#if defined(__SSE2__)
    const __m128i sum =
        _mm_add_epi32(reinterpret_cast<__m128i>(from), _mm_load_si128(reinterpret_cast<const __m128i*>(&step)));
    return reinterpret_cast<TNodeBits>(_mm_insert_epi16(sum, c, 6));
#else
    const uint32_t xy = static_cast<uint32_t>(from[0]) + static_cast<uint32_t>(step.low);
    const uint32_t code = static_cast<uint32_t>(from[1]) + static_cast<uint32_t>(step.high);
    return TNodeBits{xy, code | static_cast<uint64_t>(static_cast<uint32_t>(c)) << 32};
#endif
}

// The sweep of a human over hexes: the expansion of TExpander::Flat with
// PushFlat and PopFlat written out, the lists' ends, the best goal and the
// count of expansions in locals until the sweep ends (a sweep never
// switches the lists, so the current list's end is a constant of the
// instance, and so is whether the heuristic is on) and every step price
// from the flat memo.
template <bool kFrontCurrent, bool kHeuristic, bool kObserved>
void SweepFlatIn(tsearchwork& w, tjednotka* u, int32_t limit, TExpansionObserver observer) {
    const int32_t min_plan = micrologic.min_plan, target_x = w.target_x, target_y = w.target_y,
                  weight_of_distance = w.heuristic;
    const TFlatPriceMemo::TPrices* const prices = flat_memo.hexes.data();
    const uint32_t round = flat_memo.sweep;
    const uint8_t* const ready = flat_memo.ready.data();
    const uint8_t ready_round = flat_memo.ready_round;
    int32_t front = w.front, back = w.back, best_score = w.best_score, best_plan = w.best_plan,
            expansions = w.expansions;

    // PushFlat of the hex of packed xy at grid index i, lowered to c, with
    // plan code; a human's node has facing and gear 0.
    const auto offer = [&](uint32_t xy, int32_t i, int32_t c, int32_t code) __attribute__((always_inline)) {
        if (!AdmitToList(w.goal[i], c, code, front, back, best_score, best_plan)) return;
        int32_t f = c;
        if (kHeuristic)
            f += HexDistance(static_cast<int16_t>(xy), static_cast<int16_t>(xy >> 16), target_x, target_y) *
                 weight_of_distance;
        PlaceInList<kFrontCurrent>(w, front, back, f <= limit, NodeBits(xy, 0, code, c));
        // c is below the stored cost it lowers, so within what is stored.
        w.cost[i] = static_cast<int16_t>(c);
    };
    // The same offer of node v (its plan code in the low half of v[1]) at
    // grid index i and cost c.
    const auto offer_node = [&](TNodeBits v, intptr_t i, int32_t c) __attribute__((always_inline)) {
        const uint8_t weight = w.goal[i];
        if (weight != kNoGoal) [[unlikely]] {
            if (!AdmitToList(weight, c, static_cast<int32_t>(v[1]), front, back, best_score, best_plan)) return;
        } else if (front > back) [[unlikely]] {
            return;
        }
        int32_t f = c;
        if (kHeuristic) {
            const auto xy = static_cast<uint32_t>(v[0]);
            f += HexDistance(static_cast<int16_t>(xy), static_cast<int16_t>(xy >> 16), target_x, target_y) *
                 weight_of_distance;
        }
        PlaceInList<kFrontCurrent>(w, front, back, f <= limit, v);
        w.cost[i] = static_cast<int16_t>(c);
    };
    // A node inside the grid's border: its neighbourhood is priced first;
    // which of its six steps lower their hex's cost is worked out for all
    // six without a branch on the costs (whose outcomes no predictor
    // learns), and only those are offered, in the same order. Reading the
    // prices of a hex the steps would not have priced changes nothing: they
    // are the same whenever they are read within the search. The node's
    // cost is that of its hex, in 0..32767 (a node of another cost is
    // stale, and the known costs are never negative).
    const auto expand_inner = [&](const TTakenNode& n, intptr_t i0) __attribute__((always_inline)) {
        const int32_t r0 = RowIndex(n.x, n.y);
        if (ready[r0] != ready_round) [[unlikely]]
            PriceNeighbourhood(w, u, n.x, n.y);
        const TFlatPriceMemo::TPrices* const around = prices + r0;
        const int16_t* const known = w.cost + i0;
        // The sums of the steps that lower, in their lanes.
        alignas(16) uint16_t costs[8];
        uint32_t lower;
#if defined(__SSE2__)
        {
            // Lane S of each vector is the S-th step: the known cost of its
            // hex and its price. The lanes count without a sign: a sum past
            // 65535 stays 65535, above every known cost, as the sum itself
            // is; a negative known cost counts as 0, lowered by nothing, as
            // it is not. A step lowers when its known cost is above both the
            // bound and the sum.
            const __m128i zero = _mm_setzero_si128();
            __m128i k = zero, p = zero;
            const auto gather = [&]<int32_t S>() __attribute__((always_inline)) {
                constexpr TFlatStepOf st = kOrderedSteps.step[S];
                k = _mm_insert_epi16(k, known[st.flat], S);
                p = _mm_insert_epi16(p, around[st.row].price[st.d], S);
            };
            gather.template operator()<0>();
            gather.template operator()<1>();
            gather.template operator()<2>();
            gather.template operator()<3>();
            gather.template operator()<4>();
            gather.template operator()<5>();
            k = _mm_max_epi16(k, zero);
            const __m128i cost = _mm_set1_epi16(static_cast<int16_t>(n.cost));
            const __m128i bound = _mm_add_epi16(cost, _mm_set1_epi16(25));
            const __m128i c = _mm_adds_epu16(p, cost);
            _mm_store_si128(reinterpret_cast<__m128i*>(costs), c);
            // max(c, bound), then whether the known cost is above it; lanes 6
            // and 7 hold known cost 0.
            const __m128i above = _mm_adds_epu16(_mm_subs_epu16(c, bound), bound);
            const __m128i none = _mm_cmpeq_epi16(_mm_subs_epu16(k, above), zero);
            lower = ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(none, none))) & 0x3F;
        }
#else
        {
            const int32_t bound = n.cost + 25;
            // Bit S when the S-th step lowers its hex's cost.
            const auto lowers = [&]<int32_t S>() __attribute__((always_inline)) {
                constexpr TFlatStepOf st = kOrderedSteps.step[S];
                const int32_t k = known[st.flat];
                const int32_t c = n.cost + around[st.row].price[st.d];
                // Kept only when it lowers k, so within 16 bits.
                costs[S] = static_cast<uint16_t>(c);
                return static_cast<uint32_t>((k > bound) & (c < k)) << S;
            };
            lower = lowers.template operator()<0>() | lowers.template operator()<1>() |
                    lowers.template operator()<2>() | lowers.template operator()<3>() |
                    lowers.template operator()<4>() | lowers.template operator()<5>();
        }
#endif
        if (lower == 0) return;
        const TStepNode* const steps = kStepNodes.rank[ScaleRank(PlanMoveScale(n.plan, min_plan, false))];
        // The node's packed x and y and its plan; facing, gear and cost 0.
        const TNodeBits from = TNodeBits{n.xy, static_cast<uint32_t>(n.plan)};
        do {
            const int32_t s = __builtin_ctz(lower);
            lower &= lower - 1;
            const int32_t c = costs[s];
            offer_node(StepNode(from, steps[s], c), i0 + kStepFlat[static_cast<size_t>(s)], c);
        } while (lower != 0);
    };
    // A node on the grid's border: each step tested on its own, its
    // block priced when first asked for.
    const auto expand_border = [&](const TTakenNode& n, intptr_t i0) {
        const int32_t bound = n.cost + 25;
        for (int32_t s = 0; s < 6; ++s) {
            const TFlatStepOf& st = kOrderedSteps.step[s];
            const int32_t x = n.x + st.dx, y = n.y + st.dy;
            if (!InSearchGrid(x, y)) continue;
            const auto i = static_cast<int32_t>(i0 + st.flat);
            const int32_t known = w.cost[i];
            if (known <= bound) continue;
            const int32_t b = BlockOf(x, y);
            if (flat_memo.blocks[static_cast<size_t>(b)] != round) PriceFlatBlock(w, u, b);
            const int32_t c = n.cost + prices[RowIndex(x, y)].price[st.d];
            if (c >= known) continue;
            const uint32_t xy = static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
            offer(xy, i, c, AppendPlanMove(n.plan, st.move, min_plan, false));
        }
    };

    // The cost grid's index of a node's state.
    const auto state_of = [](const TTakenNode& out) { return FlatIndex(out.x, out.y); };
    TTakenNode n;
    for (;;) {
        if (++expansions > kExpansionCap) {
            w.budget_out = true;
            break;
        }
        if (!TakeFreshFromList<kFrontCurrent>(w, front, back, n, state_of)) break;
        if (kObserved) observer(u, n.x, n.y, 0, 0, n.cost);
        const intptr_t i0 = FlatIndex(n.x, n.y);
        // Every neighbour of a hex off the grid's border lies in the grid.
        const bool inner = static_cast<uint32_t>(n.x - 1) < static_cast<uint32_t>(kSearchColumns - 2) &&
                           static_cast<uint32_t>(n.y - 1) < static_cast<uint32_t>(kSearchRows - 2) && n.cost >= 0;
        if (inner) expand_inner(n, i0);
        else expand_border(n, i0);
    }
    w.front = front;
    w.back = back;
    w.best_score = best_score;
    w.best_plan = best_plan;
    w.expansions = expansions;
}

} // namespace

bool FlatSweepsMade() { return !flat_memo.blocks.empty(); }

void MakeFlatSweeps() { flat_memo.Make(); }

void BeginFlatSweeps() { flat_memo.Begin(); }

void SweepFlat(tsearchwork& w, tjednotka* u, int32_t limit, bool heuristic, TExpansionObserver observer) {
    if (flat_memo.blocks.empty()) flat_memo.Begin();
    // The variant is a constant of the instance: which list is current,
    // whether the heuristic is on and whether an observer watches (only
    // the benchmarks' watch does).
    using TSweep = void (*)(tsearchwork&, tjednotka*, int32_t, TExpansionObserver);
    static constexpr TSweep kSweeps[8] = {
        SweepFlatIn<false, false, false>, SweepFlatIn<false, false, true>, SweepFlatIn<false, true, false>,
        SweepFlatIn<false, true, true>,   SweepFlatIn<true, false, false>, SweepFlatIn<true, false, true>,
        SweepFlatIn<true, true, false>,   SweepFlatIn<true, true, true>};
    kSweeps[(w.current_front ? 4 : 0) + (heuristic ? 2 : 0) + (observer != nullptr ? 1 : 0)](w, u, limit, observer);
}

} // namespace korv
