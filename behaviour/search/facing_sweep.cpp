#include "behaviour/search/facing_sweep.h"

#include <array>
#include <cstdint>
#include <vector>

#include "behaviour/search/flat_sweep.h"
#include "behaviour/search/search_work.h"
#include "behaviour/search/step_costs.h"
#include "behaviour/search/sweep_lists.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"

namespace korv {

namespace {

// FacingIndex(x + HexDirX[d], y + HexDirY[d], 0) - FacingIndex(x, y, 0).
constexpr int32_t HexStep(int32_t d) { return (HexDirX[d] * kSearchRows + HexDirY[d]) * 7; }
// The same step in a node's packed x and y (y * 65536 + x).
constexpr uint32_t PackedStep(int32_t d) { return static_cast<uint32_t>(HexDirY[d] * 65536 + HexDirX[d]); }

// The vehicle prices of leaving a hex in each direction and of turning on
// it, kept through one search: nothing moves while a search runs, and each
// of a hex's facings asks the same prices. An entry holds for the search
// whose number is in the low 24 bits of its stamp; kPriced tells that the
// six directions are priced, kTurnPriced the turn. The six are priced
// together, the first time a node of the hex takes its moves: each of its
// facings asks all six (a step off the map is priced 0). A node whose plan
// is complete asks only the turn.
constexpr uint32_t kRoundMask = 0xFFFFFFu;
constexpr uint32_t kPriced = 1u << 30, kTurnPriced = 1u << 31;
struct alignas(32) TFacingPrices {
    int32_t price[6];
    int32_t turn;
    uint32_t stamp;
};
struct TFacingPriceMemo {
    std::vector<TFacingPrices> hexes;
    uint32_t round = 0;

    void Make() {
        if (hexes.empty()) hexes.assign(static_cast<size_t>(kFlatStates), TFacingPrices{});
    }
    void Begin() {
        Make();
        if (++round > kRoundMask) {
            for (TFacingPrices& h : hexes) h.stamp = 0;
            round = 1;
        }
    }
};
TFacingPriceMemo facing_memo;

// The entry of hex (x, y) in the grid, stamped for this search.
inline TFacingPrices& Touch(int32_t x, int32_t y, uint32_t round) {
    TFacingPrices& h = facing_memo.hexes[static_cast<size_t>(FlatIndex(x, y))];
    if ((h.stamp & kRoundMask) != round) [[unlikely]] h.stamp = round;
    return h;
}
[[gnu::noinline]] void PriceDirections(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y,
                                       TFacingPrices& h) {
    StepCostsVehicle(w, u, x, y, h.price);
    h.stamp |= kPriced;
}
inline const TFacingPrices& Directions(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y,
                                       uint32_t round) {
    TFacingPrices& h = Touch(x, y, round);
    if ((h.stamp & kPriced) == 0) [[unlikely]] PriceDirections(w, u, x, y, h);
    return h;
}
inline int32_t Turn(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, TFacingPrices& h) {
    if ((h.stamp & kTurnPriced) == 0) [[unlikely]] {
        h.turn = StepCostVehicle(w, u, x, y, 6);
        h.stamp |= kTurnPriced;
    }
    return h.turn;
}

// The i-th move tried from facing f (moves 2, 1, 3, 5, 4, 6): the move,
// whether it reverses, its turn price, the direction e of the price it
// pays, the facing it ends in; the direction of the hex it reaches (for a
// two-hex vehicle's reverse the hex behind it, reached by the long
// reverse), that state's offset from the node's hex's facing 0 and the
// hex's packed offset; whether a seven-move plan tests the state at
// `check` against the node's cost first (every move but a long reverse).
struct TFacingMove {
    int32_t m, reverse, turn, e, facing, dir, to, check, tested;
    uint32_t xy;
};
constexpr int32_t kMoveOrder[6] = {2, 1, 3, 5, 4, 6};
constexpr auto kFacingMoves = [] {
    struct {
        TFacingMove of[2][6][6]; // [long body][facing][i]
    } t{};
    for (int32_t body = 0; body < 2; ++body)
        for (int32_t f = 0; f < 6; ++f)
            for (int32_t i = 0; i < 6; ++i) {
                const int32_t m = kMoveOrder[i];
                const int32_t e = (f + m + 4) % 6;
                const bool reverse = m > 3;
                const int32_t nf = reverse ? (e + 3) % 6 : e;
                const bool long_reverse = reverse && body == 1;
                const int32_t dir = long_reverse ? (f + 3) % 6 : e;
                t.of[body][f][i] = {m,
                                    reverse ? 1 : 0,
                                    m != 2 && m != 5 ? 10 : 0,
                                    e,
                                    nf,
                                    dir,
                                    HexStep(dir) + nf,
                                    HexStep(dir) + (reverse ? e : nf),
                                    long_reverse ? 0 : 1,
                                    PackedStep(dir)};
            }
    return t;
}();

// The k-th plain step of a node whose plan is complete (kFlatOrder): its
// column and row steps, its any-facing state's offset and its packed offset.
struct TPlainStep {
    int32_t dx, dy, to;
    uint32_t xy;
};
constexpr auto kPlainSteps = [] {
    std::array<TPlainStep, 6> t{};
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t d = kFlatOrder[k];
        t[static_cast<size_t>(k)] = {HexDirX[d], HexDirY[d], HexStep(d) + kAnyFacing, PackedStep(d)};
    }
    return t;
}();

// Whether (x, y) lies on the map and in the grids.
inline bool OnMap(int32_t x, int32_t y) { return InSearchGrid(x, y) && !IsOutsideMap(x, y); }

// The sweep: the expansion of TVehicleSweep for a vehicle without two
// drives that may take every move, with PushFacing4/7 and PopFacing written
// out over the lists' ends in locals, every price from the facing memo. A
// node's moves reach six different states, so which of them lower their
// state's cost is worked out for all six without a branch on the costs,
// and only those are offered, in the same order.
template <bool kFrontCurrent, bool kSeven, bool kHeuristic>
void SweepFacingIn(tsearchwork& w, tjednotka* u, int32_t limit, TExpansionObserver observer) {
    const tvehicle* v = AsVehicle(u);
    // Out of fuel, a vehicle never reverses: the first three moves only.
    const uint32_t allowed = v != nullptr && v->out_of_fuel != 0 ? 0x7u : 0x3Fu;
    const bool long_body = u->size == 4;
    const TFacingMove(*const moves)[6] = kFacingMoves.of[long_body ? 1 : 0];
    const int32_t plan_limit = w.plan_limit, code_limit = kSeven ? kFarPlanLimit : micrologic.min_plan,
                  target_x = w.target_x, target_y = w.target_y, weight_of_distance = w.heuristic;
    const uint32_t round = facing_memo.round;
    int32_t front = w.front, back = w.back, best_score = w.best_score, best_plan = w.best_plan,
            expansions = w.expansions;

    // The push of state i (hex (x, y), packed xy, facing f) at cost c, below
    // its known cost, with plan code; a seven-move plan's state lowers the
    // hex's any-facing cost too.
    const auto offer = [&](uint32_t xy, int32_t x, int32_t y, int32_t i, int32_t f, int32_t c, int32_t code)
                           __attribute__((always_inline)) {
        if (!AdmitToList(w.goal[i], c, code, front, back, best_score, best_plan)) return;
        int32_t fc = c;
        if (kHeuristic) fc += HexDistance(x, y, target_x, target_y) * weight_of_distance;
        PlaceInList<kFrontCurrent>(w, front, back, fc <= limit, NodeBits(xy, f, code, c));
        // c is below the stored cost it lowers, so within what is stored.
        w.cost[i] = static_cast<int16_t>(c);
        if (kSeven) w.cost[i - f + kAnyFacing] = static_cast<int16_t>(c);
    };
    // The moves of a node reached by at most six moves (every node in
    // close mode). A step off the map is priced 0 and so never taken; a
    // node on the grid's border reads the state of a neighbour off the grid
    // as its own hex's and takes no step there.
    const auto near = [&](const TTakenNode& n, int32_t base) __attribute__((always_inline)) {
        const TFacingPrices& h = Directions(w, u, n.x, n.y, round);
        const bool interior = static_cast<uint32_t>(n.x - 1) < static_cast<uint32_t>(kSearchColumns - 2) &&
                              static_cast<uint32_t>(n.y - 1) < static_cast<uint32_t>(kSearchRows - 2);
        const TFacingMove* const mv = moves[n.facing];
        const int32_t bound = n.cost + 25;
        int32_t costs[6], states[6];
        const auto lowers = [&]<int32_t S>() __attribute__((always_inline)) {
            const TFacingMove& st = mv[S];
            uint32_t in = 1;
            if (!interior) [[unlikely]]
                in = InSearchGrid(n.x + HexDirX[st.dir], n.y + HexDirY[st.dir]) ? 1 : 0;
            int32_t price = h.price[st.e];
            if (S >= 3 && long_body) {
                // The price of the long reverse: the hex behind's step and
                // this hex's step back onto it, their mean.
                price = 0;
                if (in != 0) {
                    const int32_t a =
                        Directions(w, u, n.x + HexDirX[st.dir], n.y + HexDirY[st.dir], round).price[st.e];
                    const int32_t b = h.price[st.dir];
                    price = a <= 0 ? a : b <= 0 ? b : (a + b) / 2;
                }
            }
            const int32_t i = in != 0 ? base + st.to : base;
            const int32_t known = w.cost[i];
            const int32_t c = n.cost + price * (1 + st.reverse) + st.turn;
            costs[S] = c;
            states[S] = i;
            uint32_t ok = in & (price > 0) & (c < known) & (allowed >> S);
            if (kSeven && st.tested) ok &= w.cost[in != 0 ? base + st.check : base] >= bound;
            return (ok & 1u) << S;
        };
        uint32_t lower = lowers.template operator()<0>() | lowers.template operator()<1>() |
                         lowers.template operator()<2>() | lowers.template operator()<3>() |
                         lowers.template operator()<4>() | lowers.template operator()<5>();
        if (lower == 0) return;
        const int32_t scale = PlanMoveScale(n.plan, code_limit, kSeven);
        do {
            const int32_t s = __builtin_ctz(lower);
            lower &= lower - 1;
            const TFacingMove& st = mv[s];
            offer(n.xy + st.xy, n.x + HexDirX[st.dir], n.y + HexDirY[st.dir], states[s], st.facing, costs[s],
                  n.plan + scale * st.m);
        } while (lower != 0);
    };
    // Plain hex steps of a node whose plan is complete: no facing, the
    // price of turning on the node's own hex.
    const auto plain = [&](const TTakenNode& n, int32_t base) __attribute__((always_inline)) {
        const int32_t bound = n.cost + 25;
        int32_t known[6], states[6];
        const auto opens = [&]<int32_t K>() __attribute__((always_inline)) {
            constexpr TPlainStep st = kPlainSteps[K];
            const uint32_t in = OnMap(n.x + st.dx, n.y + st.dy) ? 1 : 0;
            const int32_t i = in != 0 ? base + st.to : base;
            states[K] = i;
            known[K] = w.cost[i];
            return (in & static_cast<uint32_t>(known[K] >= bound)) << K;
        };
        const uint32_t open = opens.template operator()<0>() | opens.template operator()<1>() |
                              opens.template operator()<2>() | opens.template operator()<3>() |
                              opens.template operator()<4>() | opens.template operator()<5>();
        if (open == 0) return;
        const int32_t price = Turn(w, u, n.x, n.y, Touch(n.x, n.y, round));
        if (price <= 0) return;
        const int32_t c = n.cost + price;
        uint32_t lower = 0;
        for (int32_t k = 0; k < 6; ++k) lower |= static_cast<uint32_t>(c < known[k]) << k;
        lower &= open;
        if (lower == 0) return;
        const int32_t scale = PlanMoveScale(n.plan, code_limit, kSeven);
        do {
            const int32_t k = __builtin_ctz(lower);
            lower &= lower - 1;
            const TPlainStep& st = kPlainSteps[k];
            offer(n.xy + st.xy, n.x + st.dx, n.y + st.dy, states[k], kAnyFacing, c, n.plan + scale * (k + 1));
        } while (lower != 0);
    };

    // The cost grid's index of a node's state.
    const auto state_of = [](const TTakenNode& out) { return FacingIndex(out.x, out.y, out.facing); };
    TTakenNode n;
    for (;;) {
        if (++expansions > kExpansionCap) {
            w.budget_out = true;
            break;
        }
        if (!TakeFreshFromList<kFrontCurrent>(w, front, back, n, state_of)) break;
        if (observer != nullptr) observer(u, n.x, n.y, n.facing, 0, n.cost);
        const int32_t base = FacingIndex(n.x, n.y, 0);
        if (!kSeven || n.plan < plan_limit) near(n, base);
        else plain(n, base);
    }
    w.front = front;
    w.back = back;
    w.best_score = best_score;
    w.best_plan = best_plan;
    w.expansions = expansions;
}

template <bool kSeven> void SweepFacingOf(tsearchwork& w, tjednotka* u, int32_t limit, bool heuristic,
                                          TExpansionObserver observer) {
    if (w.current_front) {
        if (heuristic) SweepFacingIn<true, kSeven, true>(w, u, limit, observer);
        else SweepFacingIn<true, kSeven, false>(w, u, limit, observer);
    } else {
        if (heuristic) SweepFacingIn<false, kSeven, true>(w, u, limit, observer);
        else SweepFacingIn<false, kSeven, false>(w, u, limit, observer);
    }
}

} // namespace

bool TakesFacingSweep(const tjednotka* u) {
    const tvehicle* v = AsVehicle(u);
    return v == nullptr || (v->movement != 4 && v->vtype != 2);
}

bool FacingSweepsMade() { return !facing_memo.hexes.empty(); }

void MakeFacingSweeps() { facing_memo.Make(); }

void BeginFacingSweeps() { facing_memo.Begin(); }

void SweepFacing(tsearchwork& w, tjednotka* u, bool seven, int32_t limit, bool heuristic,
                 TExpansionObserver observer) {
    if (facing_memo.hexes.empty()) facing_memo.Begin();
    if (seven) SweepFacingOf<true>(w, u, limit, heuristic, observer);
    else SweepFacingOf<false>(w, u, limit, heuristic, observer);
}

} // namespace korv
