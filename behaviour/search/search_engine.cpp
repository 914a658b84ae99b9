#include "behaviour/search/search_engine.h"

#include <vector>

#include "behaviour/search/search_work.h"
#include "behaviour/search/step_costs.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"

namespace korv {

namespace {

TExpansionObserver expansion_observer = nullptr;

// Directions of the human steps and of the steps without facing.
constexpr int32_t kFlatOrder[6] = {0, 5, 1, 3, 2, 4};
// Vehicle moves 1..6 in the order they are tried.
constexpr int32_t kMoveOrder[6] = {2, 1, 3, 5, 4, 6};

// The map-bounds test of the hot loops, the same as IsOutsideMap.
inline bool OutsideMap(const tmapgrid* m, int32_t x, int32_t y) {
    if (m == nullptr || y < m->first_row || y > m->last_row) return true;
    return x < m->row_first[y] || x > m->row_last[y];
}

// The vehicle move m (1..6) from facing f: the direction e it goes, the
// facing it ends in, whether it reverses, and the extra price of a turn.
struct TMove {
    int8_t m, e, facing;
    bool reverse;
    int8_t turn;
};
constexpr TMove MakeMove(int32_t f, int32_t m) {
    const int32_t e = (f + m + 4) % 6;
    const bool reverse = m > 3;
    return {static_cast<int8_t>(m), static_cast<int8_t>(e), static_cast<int8_t>(reverse ? (e + 3) % 6 : e), reverse,
            static_cast<int8_t>(m != 2 && m != 5 ? 10 : 0)};
}
// kMoves[f][i]: the i-th move tried from facing f (kMoveOrder).
constexpr auto kMoves = [] {
    struct {
        TMove moves[6][6];
    } t{};
    for (int32_t f = 0; f < 6; ++f)
        for (int32_t i = 0; i < 6; ++i) t.moves[f][i] = MakeMove(f, kMoveOrder[i]);
    return t;
}();

// The vehicle prices of leaving a hex in each direction (6: turning on
// it), kept through one search: nothing moves while a search runs, and each
// of a hex's facings asks the same prices. A hex's entry holds for the
// search whose number it carries, the directions priced so far in `known`.
// Two-drive searches price each gear apart and do not keep them.
struct TPriceMemo {
    struct THex {
        int32_t price[7] = {};
        uint32_t sweep = 0;
        uint8_t known = 0;
    };
    std::vector<THex> hexes;
    uint32_t sweep = 0;

    void Begin() { BeginGridRound(hexes, sweep); }
};
TPriceMemo price_memo;

// A human's prices of entering a hex from each of the six directions, kept
// through one search. The table runs along the map's rows, as the map's
// cells lie in memory, and is filled a block of kFlatBlock neighbouring
// hexes of a row at a time: the first time a sweep asks for a price of a
// hex, its whole block is priced, whose cells the processor fetches
// together rather than one miss after another. Pricing a hex the search
// never asks for changes nothing (nothing on the map moves while a search
// runs). A block holds for the search whose number it carries.
constexpr int32_t kFlatBlock = 16;
constexpr int32_t kFlatBlocks = (kFlatStates + kFlatBlock - 1) / kFlatBlock;
constexpr int32_t RowIndex(int32_t x, int32_t y) { return y * kSearchColumns + x; }
struct TFlatPriceMemo {
    struct TPrices {
        uint16_t price[6];
    };
    std::vector<uint32_t> blocks;
    std::vector<TPrices> hexes;
    uint32_t sweep = 0;

    void Begin() {
        if (blocks.empty()) {
            blocks.assign(static_cast<size_t>(kFlatBlocks), 0);
            hexes.resize(static_cast<size_t>(kFlatBlocks * kFlatBlock));
        }
        if (++sweep == 0) {
            std::fill(blocks.begin(), blocks.end(), 0u);
            sweep = 1;
        }
    }
};
TFlatPriceMemo flat_memo;

// Prices block b of the flat memo's table.
[[gnu::noinline]] void PriceFlatBlock(const tsearchwork& w, const tjednotka* u, int32_t b) {
    const int32_t j0 = b * kFlatBlock;
    TFlatPriceMemo::TPrices* out = flat_memo.hexes.data() + j0;
    int32_t x = j0 % kSearchColumns, y = j0 / kSearchColumns;
    // Every cell of the block asked for at once.
    for (int32_t k = 0, px = x, py = y; k < kFlatBlock; ++k) {
        if (const thexcell* h = HexAt(px, py)) {
            const char* c = reinterpret_cast<const char*>(h);
            __builtin_prefetch(c);
            __builtin_prefetch(c + sizeof(thexcell) - 1);
        }
        if (++px == kSearchColumns) {
            px = 0;
            ++py;
        }
    }
    for (int32_t k = 0; k < kFlatBlock; ++k) {
        StepCostsFlat(w, u, x, y, out[k].price);
        if (++x == kSearchColumns) {
            x = 0;
            ++y;
        }
    }
    flat_memo.blocks[static_cast<size_t>(b)] = flat_memo.sweep;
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

// The sweep of a human over hexes: the expansion of TExpander::Flat with
// PushFlat and PopFlat written out, the lists' ends and the best goal kept
// in locals until the sweep ends (a sweep never switches the lists, so the
// current list's end is a constant of the instance, and so is whether the
// heuristic is on) and every step price from the flat memo.
template <bool kFrontCurrent, bool kHeuristic> class TFlatSweep {
public:
    TFlatSweep(tsearchwork& w, tjednotka* u, int32_t limit)
        : w_(w), u_(u), nodes_(w.nodes), cost_(w.cost), goal_(w.goal), limit_(limit),
          min_plan_(micrologic.min_plan), target_x_(w.target_x), target_y_(w.target_y), weight_(w.heuristic),
          prices_(flat_memo.hexes.data()), blocks_(flat_memo.blocks.data()), round_(flat_memo.sweep),
          front_(w.front), back_(w.back), best_score_(w.best_score), best_plan_(w.best_plan),
          expansions_(w.expansions) {}

    void Run() {
        tsearchnode n;
        for (;;) {
            if (++expansions_ > kExpansionCap) {
                w_.budget_out = true;
                break;
            }
            if (!Take(n)) break;
            if (expansion_observer != nullptr) expansion_observer(u_, n.x, n.y, n.facing, n.gear, n.cost);
            Expand(n);
        }
        w_.front = front_;
        w_.back = back_;
        w_.best_score = best_score_;
        w_.best_plan = best_plan_;
        w_.expansions = expansions_;
    }

private:
    bool Take(tsearchnode& out) {
        for (;;) {
            if (kFrontCurrent) {
                if (front_ == 1) return false;
                out = nodes_[0];
                --front_;
                nodes_[0] = nodes_[front_ - 1];
            } else {
                if (back_ == kSearchNodes) return false;
                out = nodes_[kSearchNodes - 1];
                ++back_;
                nodes_[kSearchNodes - 1] = nodes_[back_ - 1];
            }
            if (cost_[FlatIndex(out.x, out.y)] == out.cost) return true;
        }
    }

    // The price of entering the hex at row index j in direction d.
    uint16_t Price(int32_t j, int32_t d) {
        const int32_t b = j / kFlatBlock;
        if (blocks_[b] != round_) PriceFlatBlock(w_, u_, b);
        return prices_[j].price[d];
    }

    [[gnu::always_inline]] void Expand(const tsearchnode& n) {
        const int32_t i0 = FlatIndex(n.x, n.y), j0 = RowIndex(n.x, n.y);
        const int32_t bound = n.cost + 25;
        // Every neighbour of a hex off the grid's border lies in the grid.
        const bool inner = static_cast<uint32_t>(n.x - 1) < static_cast<uint32_t>(kSearchColumns - 2) &&
                           static_cast<uint32_t>(n.y - 1) < static_cast<uint32_t>(kSearchRows - 2);
        if (inner) {
            ExpandInner(n, i0, j0, bound);
            return;
        }
        Neighbour<kFlatOrder[0]>(n, i0, j0, bound, false);
        Neighbour<kFlatOrder[1]>(n, i0, j0, bound, false);
        Neighbour<kFlatOrder[2]>(n, i0, j0, bound, false);
        Neighbour<kFlatOrder[3]>(n, i0, j0, bound, false);
        Neighbour<kFlatOrder[4]>(n, i0, j0, bound, false);
        Neighbour<kFlatOrder[5]>(n, i0, j0, bound, false);
    }

    // The six steps of a node inside the grid's border: which of them
    // lower their hex's cost is worked out for all six first, without a
    // branch on the costs (whose outcomes no predictor learns), and only
    // those are offered, in the same order. Reading the prices of a hex
    // the steps would not have priced changes nothing: they are the same
    // whenever they are read within the search.
    struct TStep {
        int32_t i, known, cost;
    };
    [[gnu::always_inline]] void ExpandInner(const tsearchnode& n, int32_t i0, int32_t j0, int32_t bound) {
        TStep steps[6];
        uint32_t lower = Step<0>(n, i0, j0, bound, steps) | Step<1>(n, i0, j0, bound, steps) |
                         Step<2>(n, i0, j0, bound, steps) | Step<3>(n, i0, j0, bound, steps) |
                         Step<4>(n, i0, j0, bound, steps) | Step<5>(n, i0, j0, bound, steps);
        while (lower != 0) {
            const int32_t k = __builtin_ctz(lower);
            lower &= lower - 1;
            const int32_t d = kFlatOrder[k];
            const TStep& s = steps[k];
            Offer(n.x + HexDirX[d], n.y + HexDirY[d], s.i, s.known, s.cost, d + 1, n.plan);
        }
    }
    // Bit K when the K-th step of kFlatOrder lowers its hex's cost.
    template <int32_t K>
    [[gnu::always_inline]] uint32_t Step(const tsearchnode& n, int32_t i0, int32_t j0, int32_t bound, TStep* steps) {
        constexpr int32_t D = kFlatOrder[K];
        const int32_t i = i0 + kFlatStep[D];
        const int32_t known = cost_[i];
        const uint16_t step = Price(j0 + kRowStep[D], D);
        const int32_t cost = n.cost + step;
        steps[K] = {i, known, cost};
        const bool lowers = (known > bound) & (step != 0) & (cost < known);
        return static_cast<uint32_t>(lowers) << K;
    }

    // The step in direction D, a constant, so that the neighbour's place in
    // the grids is a fixed offset from the node's.
    template <int32_t D> void Neighbour(const tsearchnode& n, int32_t i0, int32_t j0, int32_t bound, bool inner) {
        const int32_t x = n.x + HexDirX[D], y = n.y + HexDirY[D];
        if (!inner && !InSearchGrid(x, y)) return;
        const int32_t i = i0 + kFlatStep[D];
        const int32_t known = cost_[i];
        if (known <= bound) return;
        const uint16_t step = Price(j0 + kRowStep[D], D);
        if (step == 0) return;
        Offer(x, y, i, known, n.cost + step, D + 1, n.plan);
    }

    // PushFlat of a state whose stored cost is `known`.
    [[gnu::always_inline]] void Offer(int32_t x, int32_t y, int32_t i, int32_t known, int32_t cost, int32_t move, int32_t parent) {
        if (cost >= known) return;
        const int32_t code = AppendPlanMove(parent, move, min_plan_, false);
        const uint8_t weight = goal_[i];
        if (weight == 0) {
            if (cost < best_score_) {
                best_score_ = cost;
                best_plan_ = code;
            }
            return;
        }
        if (front_ > back_) return;
        if (weight != kNoGoal) {
            const int32_t score = cost + 5 * weight;
            if (score < best_score_) {
                best_score_ = score;
                best_plan_ = code;
            }
        }
        int32_t f = cost;
        if (kHeuristic) f += HexDistance(x, y, target_x_, target_y_) * weight_;
        const tsearchnode node = search_detail::Node(x, y, 0, 0, code, cost);
        if ((f <= limit_) == kFrontCurrent) {
            nodes_[front_ - 1] = node;
            ++front_;
        } else {
            nodes_[back_ - 1] = node;
            --back_;
        }
        cost_[i] = search_detail::StoredCost(cost);
    }

    tsearchwork& w_;
    tjednotka* const u_;
    tsearchnode* const nodes_;
    int16_t* const cost_;
    const uint8_t* const goal_;
    const int32_t limit_;
    const int32_t min_plan_, target_x_, target_y_, weight_;
    const TFlatPriceMemo::TPrices* const prices_;
    const uint32_t* const blocks_;
    const uint32_t round_;
    int32_t front_, back_, best_score_, best_plan_, expansions_;
};

// The sweep of a vehicle over hex-and-facing states (kDual: with the gear
// too; kSeven: the seven-move plans, whose nodes past the plan limit step
// as plain hexes; kHeuristic: the target's distance counts towards the
// limit). The variant is a constant of the instance, so each sweep loop is
// compiled with its own pushes and tests inline; what the unit brings to
// every expansion (its fuel, whether it only drives straight on) is read
// once, as nothing changes while a search runs.
template <bool kDual, bool kSeven, bool kHeuristic> class TVehicleSweep {
public:
    TVehicleSweep(tsearchwork& w, tjednotka* u, int32_t limit)
        : w_(w), u_(u), v_(AsVehicle(u)), limit_(limit), map_(CurrentMap),
          out_of_fuel_(v_ != nullptr && v_->out_of_fuel != 0),
          straight_only_(!kDual && v_ != nullptr && (v_->movement == 4 || v_->vtype == 2)) {}

    void Run() {
        tsearchnode n;
        for (;;) {
            if (++w_.expansions > kExpansionCap) {
                w_.budget_out = true;
                return;
            }
            if (!(kDual ? PopDual(w_, n) : PopFacing(w_, n))) return;
            if (expansion_observer != nullptr) expansion_observer(u_, n.x, n.y, n.facing, n.gear, n.cost);
            Vehicle(n);
        }
    }

private:
    // Two-drive searches price each gear apart and do not keep the prices.
    int32_t Price(int32_t x, int32_t y, int32_t d) const {
        if (kDual || !InSearchGrid(x, y)) return StepCostVehicle(w_, u_, x, y, d);
        TPriceMemo::THex& h = price_memo.hexes[static_cast<size_t>(FlatIndex(x, y))];
        if (h.sweep != price_memo.sweep) {
            h.sweep = price_memo.sweep;
            h.known = 0;
        }
        const uint8_t bit = static_cast<uint8_t>(1u << d);
        if ((h.known & bit) == 0) {
            h.price[d] = StepCostVehicle(w_, u_, x, y, d);
            h.known |= bit;
        }
        return h.price[d];
    }

    // StepCostLong over the kept prices.
    int32_t LongPrice(int32_t x, int32_t y, int32_t f, int32_t e) const {
        const int32_t a = Price(x - HexDirX[f], y - HexDirY[f], e);
        if (a <= 0) return a;
        const int32_t b = Price(x, y, (f + 3) % 6);
        if (b <= 0) return b;
        return (a + b) / 2;
    }

    bool ToCurrent(int32_t x, int32_t y, int32_t c) const {
        int32_t f = c;
        if (kHeuristic) f += HexDistance(x, y, w_.target_x, w_.target_y) * w_.heuristic;
        return f <= limit_;
    }

    // Offers one vehicle state in the variant of the expansion.
    void Offer(bool seven, int32_t x, int32_t y, int32_t f, int32_t gear, int32_t c, int32_t m, int32_t parent) {
        const bool cur = ToCurrent(x, y, c);
        if (kDual) {
            if (seven) PushDual7(w_, x, y, f, gear, cur, c, m, parent);
            else PushDual4(w_, x, y, f, gear, cur, c, m, parent);
        } else {
            if (seven) PushFacing7(w_, x, y, f, cur, c, m, parent);
            else PushFacing4(w_, x, y, f, cur, c, m, parent);
        }
    }

    int32_t Known(int32_t x, int32_t y, int32_t f, int32_t gear) const {
        return kDual ? w_.cost[DualIndex(x, y, f, gear)] : w_.cost[FacingIndex(x, y, f)];
    }

    // The moves of a node reached by at most six moves (every node in close mode).
    void Near(const tsearchnode& n) {
        const int32_t f = n.facing;
        for (const TMove& mv : kMoves.moves[f]) {
            const int32_t m = mv.m;
            if (m > 3 && out_of_fuel_) continue;
            if (straight_only_ && m != 2) continue;
            const int32_t e = mv.e;
            const bool reverse = mv.reverse;
            const bool long_reverse = reverse && u_->size == 4;
            const int32_t nf = mv.facing;
            int32_t x, y;
            if (long_reverse) {
                x = n.x - HexDirX[f];
                y = n.y - HexDirY[f];
            } else {
                x = n.x + HexDirX[e];
                y = n.y + HexDirY[e];
            }
            if (OutsideMap(map_, x, y)) continue;
            if (kSeven && !long_reverse && Known(x, y, reverse ? e : nf, n.gear) < n.cost + 25) continue;
            int32_t price = long_reverse ? LongPrice(n.x, n.y, f, e) : Price(n.x, n.y, e);
            if (price <= 0) continue;
            if (reverse) price *= 2;
            price += mv.turn;
            Offer(kSeven, x, y, nf, n.gear, n.cost + price, m, n.plan);
        }
        if (straight_only_) {
            // A blocked hex (price -1) is no cheaper way to turn: a negative
            // price would let the turns lower the cost without end.
            const int32_t price = Price(n.x, n.y, 6);
            if (price >= 0) {
                Offer(kSeven, n.x, n.y, (f + 5) % 6, n.gear, n.cost + price, 7, n.plan);
                Offer(kSeven, n.x, n.y, (f + 1) % 6, n.gear, n.cost + price, 8, n.plan);
            }
        }
        if (kDual) Offer(kSeven, n.x, n.y, f, 3 - n.gear, n.cost + 30, 10, n.plan);
    }

    // Plain hex steps of a node whose plan is complete: no facing, the price
    // of standing on the node's own hex.
    void Free(const tsearchnode& n) {
        int32_t price = -2;
        for (int32_t i = 0; i < 6; ++i) {
            const int32_t d = kFlatOrder[i];
            const int32_t x = n.x + HexDirX[d], y = n.y + HexDirY[d];
            if (OutsideMap(map_, x, y)) continue;
            if (Known(x, y, kAnyFacing, n.gear) < n.cost + 25) continue;
            if (price == -2) price = Price(n.x, n.y, 6);
            if (price <= 0) return;
            Offer(true, x, y, kAnyFacing, n.gear, n.cost + price, i + 1, n.plan);
        }
    }

    void Vehicle(const tsearchnode& n) {
        const bool near = !kSeven || n.plan < w_.plan_limit;
        if (kDual && v_ != nullptr) {
            const uint8_t saved = v_->movement;
            v_->movement = static_cast<uint8_t>(near ? n.gear + 4 : 6);
            if (near) Near(n);
            else Free(n);
            v_->movement = saved;
            return;
        }
        if (near) Near(n);
        else Free(n);
    }

    tsearchwork& w_;
    tjednotka* const u_;
    tvehicle* const v_;
    const int32_t limit_;
    const tmapgrid* const map_;
    const bool out_of_fuel_, straight_only_;
};

template <bool kDual, bool kSeven> void SweepVehicle(tsearchwork& w, tjednotka* u, int32_t limit, bool heuristic) {
    if (heuristic) TVehicleSweep<kDual, kSeven, true>(w, u, limit).Run();
    else TVehicleSweep<kDual, kSeven, false>(w, u, limit).Run();
}

} // namespace

void SetExpansionObserver(TExpansionObserver observer) { expansion_observer = observer; }

void PrepareSearchSweeps() {
    if (!price_memo.hexes.empty() && !flat_memo.hexes.empty()) return;
    if (price_memo.hexes.empty()) price_memo.hexes.resize(static_cast<size_t>(kFlatStates));
    if (flat_memo.hexes.empty()) {
        flat_memo.blocks.assign(static_cast<size_t>(kFlatBlocks), 0);
        flat_memo.hexes.resize(static_cast<size_t>(kFlatBlocks * kFlatBlock));
    }
    // The record lies in memory the system maps on first touch: each page
    // is touched now by writing back a byte it holds.
    volatile uint8_t* record = reinterpret_cast<volatile uint8_t*>(&SearchWork());
    for (size_t at = 0; at < sizeof(tsearchwork); at += 4096) record[at] = record[at];
}

void BeginSearchSweeps() {
    price_memo.Begin();
    flat_memo.Begin();
}

void Sweep(tsearchwork& w, tjednotka* u, TExpansion kind, int32_t limit, bool heuristic) {
    if (kind == TExpansion::Flat) {
        if (flat_memo.hexes.empty()) flat_memo.Begin();
        if (w.current_front) {
            if (heuristic) TFlatSweep<true, true>(w, u, limit).Run();
            else TFlatSweep<true, false>(w, u, limit).Run();
        } else {
            if (heuristic) TFlatSweep<false, true>(w, u, limit).Run();
            else TFlatSweep<false, false>(w, u, limit).Run();
        }
        return;
    }
    switch (kind) {
    case TExpansion::Facing4: SweepVehicle<false, false>(w, u, limit, heuristic); break;
    case TExpansion::Facing7: SweepVehicle<false, true>(w, u, limit, heuristic); break;
    case TExpansion::Dual4: SweepVehicle<true, false>(w, u, limit, heuristic); break;
    default: SweepVehicle<true, true>(w, u, limit, heuristic); break;
    }
}

} // namespace korv
