/*
 * Prices the steps a path search weighs, for humans a whole row of hexes at a time and for
 * vehicles one hex at a time. A vehicle's price is the move cost of the step plus what
 * OccupantPrice charges for the objects that OccupantStateAround finds on and beside the target
 * hex. The vehicle functions return 0 where the terrain allows no step and -1 where an object
 * blocks it, so callers must tell both from a real cost. The row function folds both cases into
 * the caller's `blocked` value. Nothing is kept between calls.
 */
#include "behaviour/search/step_costs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "behaviour/search/search_work.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

int32_t StateOfObject(const tjednotka* o) { return o->state; }

// Anything that is not a vehicle gets movement 0, so the cost lookups below can be made without a
// null test.
int32_t MovementType(const tjednotka* u) {
    const tvehicle* v = AsVehicle(u);
    return v != nullptr ? v->movement : 0;
}

} // namespace

toccupants OccupantStateAround(int32_t x, int32_t y) {
    toccupants r;
    const thexcell* h = HexAt(x, y);
    if (h == nullptr) return r;
    // Seven slots are enough: the hex's own object and one for each of the six directions.
    const tjednotka* seen[7];
    int32_t n = 0;
    auto note = [&](const tjednotka* o) {
        if (o == nullptr) return;
        // The same object can be found through more than one hex. Counting it twice would turn a
        // single object into "several" and raise its price.
        for (int32_t i = 0; i < n; ++i)
            if (seen[i] == o) return;
        seen[n++] = o;
    };
    note(h->unit);
    if (h->near_dirs != 0)
        for (int32_t d = 0; d < 6; ++d)
            if ((h->near_dirs & (1 << d)) != 0)
                if (const thexcell* c = HexAt(x + HexDirX[d], y + HexDirY[d]); c != nullptr) note(c->unit);
    if (n == 0) return r;
    if (n == 1) {
        r.state = StateOfObject(seen[0]);
        return r;
    }
    // With several objects only the counts matter: states 1, 1 and 2 give k[1] = 2 and k[2] = 1,
    // which OccupantPrice charges as 2n + 3n = 5n for nervousness n. The range test also keeps the
    // index inside k.
    r.state = -1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t s = StateOfObject(seen[i]);
        if (s >= 1 && s <= 4) ++r.k[s];
    }
    return r;
}

void StepCostsFlatRow(const tsearchwork& w, const tjednotka* u, int32_t y, int32_t x0, int32_t x1, TFlatPrices* out,
                      uint16_t blocked) {
    // The hexes xa <= x < xb lie on the map.
    int32_t xa = x1, xb = x1;
    if (const tmapgrid* m = CurrentMap; m != nullptr && y >= m->first_row && y <= m->last_row) {
        xa = std::max<int32_t>(x0, m->row_first[y]);
        xb = std::min<int32_t>(x1, m->row_last[y] + 1);
        // An empty overlap must collapse to x1. With x0 = 2, x1 = 5 and a row starting at 8, xa
        // would stay 8 and the next loop would write past the caller's entries.
        if (xa >= xb) xa = xb = x1;
    }
    for (int32_t x = x0; x < xa; ++x) StepCostsFlatOn(w, u, nullptr, out[x - x0].price, blocked);
    for (int32_t x = xb; x < x1; ++x) StepCostsFlatOn(w, u, nullptr, out[x - x0].price, blocked);
    if (xa == xb) return;
    const thexcell* row = MapRows[y];
    // Every cell asked for at once: what the price reads of it lies in its
    // first 16 bytes.
    static_assert(offsetof(thexcell, ground) < 16 && offsetof(thexcell, slope) < 16 &&
                  offsetof(thexcell, move_flags) < 16 && offsetof(thexcell, surface) < 16 &&
                  offsetof(thexcell, closed) < 16 && offsetof(thexcell, unit) + sizeof(pjednotka) <= 16);
    for (int32_t x = xa; x < xb; ++x) {
        const char* c = reinterpret_cast<const char*>(row + x);
        __builtin_prefetch(c);
        // A cell may straddle two cache lines, so the last of the 16 bytes is fetched as well as
        // the first.
        __builtin_prefetch(c + 15);
    }
#if defined(__SSE2__)
    // A hex without an object on it adds no price: its six prices are its
    // move costs, a cost of 0 written as `blocked`, stored 16 bytes at once
    // (the last four over the next hex's first prices, written after it)
    // but at the last hex. A hex with an object is priced in full.
    const __m128i zero = _mm_setzero_si128();
    const __m128i blocks = _mm_set1_epi16(static_cast<int16_t>(blocked));
    for (int32_t x = xa; x < xb; ++x) {
        const thexcell& h = row[x];
        uint16_t(&prices)[6] = out[x - x0].price;
        if (h.unit != nullptr || !HumanMayEnter(h)) {
            StepCostsFlatOn(w, u, &h, prices, blocked);
            continue;
        }
        const __m128i c = MoveCostsInto(h);
        const __m128i none = _mm_cmpeq_epi16(c, zero);
        const __m128i v = _mm_or_si128(_mm_andnot_si128(none, c), _mm_and_si128(none, blocks));
        // The 16-byte store spills 4 bytes into the next entry, which is harmless only because x
        // rises and that entry is written next. At the last hex on the map the spill would destroy
        // an off-map entry filled earlier, or run past the table, so exactly 8 + 4 bytes are
        // written there.
        if (x + 1 < xb) {
            static_assert(sizeof(TFlatPrices) == 12);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(prices), v);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(prices), v);
            const auto high = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
            std::memcpy(prices + 4, &high, sizeof high);
        }
    }
#else
    for (int32_t x = xa; x < xb; ++x) StepCostsFlatOn(w, u, row + x, out[x - x0].price, blocked);
#endif
}

int32_t StepCostVehicle(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t d) {
    if (IsOutsideMap(x, y)) return 0;
    const tvehicle* v = AsVehicle(u);
    const int32_t movement = MovementType(u);
    // This kind of vehicle covers a hex and its six neighbours. All seven must be able to make the
    // step, and the dearest sets the cost: 4, 4, 6, 4, 4, 4, 4 gives 6, while a single 0 or a hex
    // off the map forbids the step.
    if (v != nullptr && v->vtype == 2) {
        int32_t c = GetBehemothStepCost(u, x, y, movement, d);
        for (int32_t i = 0; i < 6 && c != 0; ++i) {
            const int32_t nx = x + HexDirX[i], ny = y + HexDirY[i];
            if (IsOutsideMap(nx, ny)) {
                c = 0;
                break;
            }
            const int32_t e = GetBehemothStepCost(u, nx, ny, movement, d);
            if (e == 0) c = 0;
            else c = std::max(c, e);
        }
        if (c == 0) return 0;
        const int32_t tx = x + HexDirX[d], ty = y + HexDirY[d];
        // Occupant prices add up over the hexes around the target centre. Duplicates are removed
        // only within one call, so an object seen from several of these hexes is charged for each.
        for (int32_t i = 0; i <= 6; ++i) {
            const int32_t hx = tx + HexDirX[i], hy = ty + HexDirY[i];
            if (IsOutsideMap(hx, hy)) continue;
            int32_t price = 0;
            if (!OccupantPrice(w, u, OccupantStateAround(hx, hy), price)) return -1;
            c += price;
        }
        return c;
    }
    int32_t c = w.clearing ? GetClearingStepCost(u, x, y, movement, u->dir, d) : GetStepCost(x, y, d, movement);
    if (c == 0) return 0;
    int32_t price = 0;
    if (!OccupantPrice(w, u, OccupantStateAround(x + HexDirX[d], y + HexDirY[d]), price)) return -1;
    return c + price;
}

void StepCostsVehicle(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t (&out)[6]) {
    const tvehicle* v = AsVehicle(u);
    // These cases go through StepCostVehicle direction by direction. The loop below handles the
    // rest and must give the same results as that function.
    if (IsOutsideMap(x, y) || (v != nullptr && v->vtype == 2)) {
        for (int32_t d = 0; d < 6; ++d) out[d] = StepCostVehicle(w, u, x, y, d);
        return;
    }
    const int32_t movement = MovementType(u);
    for (int32_t d = 0; d < 6; ++d) {
        const int32_t c =
            w.clearing ? GetClearingStepCost(u, x, y, movement, u->dir, d) : GetStepCost(x, y, d, movement);
        if (c == 0) {
            out[d] = 0;
            continue;
        }
        // A hex without an object on or next to it adds nothing.
        const int32_t tx = x + HexDirX[d], ty = y + HexDirY[d];
        const thexcell* t = HexAt(tx, ty);
        int32_t price = 0;
        if (t != nullptr && (t->unit != nullptr || t->near_dirs != 0) &&
            !OccupantPrice(w, u, OccupantStateAround(tx, ty), price)) {
            out[d] = -1;
            continue;
        }
        out[d] = c + price;
    }
}

// Averages two steps of equal weight: the rear hex, one step behind (x, y) against f, moving in
// direction e, and (x, y) moving three directions round from f. A 0 or -1 from either is returned
// as it is, the rear's first. Costs 7 and 10 give 8, and as both are at least 1 the average never
// drops to 0.
int32_t StepCostLong(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t f, int32_t e) {
    const int32_t rx = x - HexDirX[f], ry = y - HexDirY[f];
    const int32_t a = StepCostVehicle(w, u, rx, ry, e);
    if (a <= 0) return a;
    const int32_t b = StepCostVehicle(w, u, x, y, (f + 3) % 6);
    if (b <= 0) return b;
    return (a + b) / 2;
}

} // namespace korv
