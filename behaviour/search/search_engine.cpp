#include "behaviour/search/search_engine.h"

#include <vector>

#include "behaviour/search/facing_sweep.h"
#include "behaviour/search/flat_sweep.h"
#include "behaviour/search/search_work.h"
#include "behaviour/search/step_costs.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"

namespace korv {

namespace {

TExpansionObserver expansion_observer = nullptr;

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
    // Always inline: it is asked up to eight times a node, with constant
    // variant flags.
    [[gnu::always_inline]] void Offer(bool seven, int32_t x, int32_t y, int32_t f, int32_t gear, int32_t c, int32_t m,
                                      int32_t parent) {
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
    if (!price_memo.hexes.empty() && FlatSweepsMade() && FacingSweepsMade()) return;
    if (price_memo.hexes.empty()) price_memo.hexes.resize(static_cast<size_t>(kFlatStates));
    MakeFlatSweeps();
    MakeFacingSweeps();
    // The record lies in memory the system maps on first touch: each page
    // is touched now by writing back a byte it holds.
    volatile uint8_t* record = reinterpret_cast<volatile uint8_t*>(&SearchWork());
    for (size_t at = 0; at < sizeof(tsearchwork); at += 4096) record[at] = record[at];
}

void BeginSearchSweeps() {
    price_memo.Begin();
    BeginFlatSweeps();
    BeginFacingSweeps();
}

void Sweep(tsearchwork& w, tjednotka* u, TExpansion kind, int32_t limit, bool heuristic) {
    if (kind == TExpansion::Flat) {
        SweepFlat(w, u, limit, heuristic, expansion_observer);
        return;
    }
    if ((kind == TExpansion::Facing4 || kind == TExpansion::Facing7) && TakesFacingSweep(u)) {
        SweepFacing(w, u, kind == TExpansion::Facing7, limit, heuristic, expansion_observer);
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
