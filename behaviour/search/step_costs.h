#pragma once
// The prices a path search pays: what standing units on a hex cost the
// searching unit (its nervousness times their state; a unit in state 4
// blocks unless the search may pass walls), the price of a human entering
// a hex, of a vehicle leaving one, and of a two-hex vehicle reversing.
#include <cstdint>
#include <bit>
#include <cstring>

#include "behaviour/search/search_work.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

// Occupant state of the hex for U (0 none); an invisible object of a side
// that U's side does not share its vision slot with counts as none.
inline int32_t OccupantStateOn(const tjednotka* u, const thexcell& h) {
    const tjednotka* o = h.unit;
    if (o == nullptr) return 0;
    if (o->activity == 43 && GetVisionSlot(o->side) != GetVisionSlot(u->side)) return 0;
    return o->state;
}
inline int32_t OccupantState(const tjednotka* u, int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    return h == nullptr ? 0 : OccupantStateOn(u, *h);
}

struct toccupants {
    int32_t state = 0;     // 0 none, 1..4 the one object's state, -1 several
    int32_t k[5] = {};     // several: the objects in states 1..4
};
// The hex's object and the objects next to it in its near_dirs directions.
toccupants OccupantStateAround(int32_t x, int32_t y);

// The occupant price of a state; false when the step is blocked.
inline bool OccupantPrice(const tsearchwork& w, const tjednotka* u, const toccupants& o, int32_t& price) {
    const int32_t n = u->nervousness;
    switch (o.state) {
    case 0: price = 0; return true;
    case 1:
    case 3: price = n; return true;
    case 2: price = 3 * n; return true;
    case 4:
        price = 8 * n + 3000;
        return w.wall_pass;
    case -1:
        if (o.k[4] > 0) {
            price = 8 * n + 3000;
            return w.wall_pass;
        }
        price = n * (o.k[1] + o.k[3]) + 3 * n * o.k[2];
        return true;
    default: price = 0; return true;
    }
}

// A human's price of stepping onto (x, y) in direction d (0: no step);
// inline, as the search asks it for every step.
inline uint16_t StepCostFlat(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t d) {
    if (IsOutsideMap(x, y)) return 0;
    const int32_t c = GetMoveCost(x, y, d);
    if (c == 0) return 0;
    toccupants o;
    o.state = OccupantState(u, x, y);
    int32_t price = 0;
    if (!OccupantPrice(w, u, o, price)) return 0;
    return static_cast<uint16_t>(c + price);
}
// StepCostFlat for the six directions d into hex h (nil: off the map),
// reading the hex once; a step of price 0 (no step) is written as
// `blocked`. The six prices are put together in registers and stored in
// two writes, so that a reader of the table soon after is handed them from
// the stores without waiting for six narrow ones to reach the cache.
inline void StepCostsFlatOn(const tsearchwork& w, const tjednotka* u, const thexcell* h, uint16_t (&out)[6],
                            uint16_t blocked = 0) {
    uint64_t low = 0x0001000100010001ull * blocked;
    uint32_t high = 0x00010001u * blocked;
    int32_t price = 0;
    toccupants o;
    if (h != nullptr && HumanMayEnter(*h) && ((o.state = OccupantStateOn(u, *h)), OccupantPrice(w, u, o, price))) {
#if defined(__SSE2__)
        // The six sums in 16-bit lanes wrap as the 16-bit price does; a
        // lane whose move cost or price is 0 becomes `blocked`.
        const __m128i zero = _mm_setzero_si128();
        const __m128i c = MoveCostsInto(*h);
        const __m128i p = _mm_add_epi16(c, _mm_set1_epi16(static_cast<int16_t>(price)));
        const __m128i none = _mm_or_si128(_mm_cmpeq_epi16(c, zero), _mm_cmpeq_epi16(p, zero));
        const __m128i v =
            _mm_or_si128(_mm_andnot_si128(none, p), _mm_and_si128(none, _mm_set1_epi16(static_cast<int16_t>(blocked))));
        low = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
        high = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
#else
        const auto at = [&](int32_t d) -> uint64_t {
            const int32_t c = MoveCostInto(*h, d);
            const uint16_t p = c == 0 ? 0 : static_cast<uint16_t>(c + price);
            return p == 0 ? blocked : p;
        };
        low = at(0) | at(1) << 16 | at(2) << 32 | at(3) << 48;
        high = static_cast<uint32_t>(at(4) | at(5) << 16);
#endif
    }
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(out, &low, sizeof low);
    std::memcpy(out + 4, &high, sizeof high);
}
// StepCostFlat(w, u, x, y, d) for the six directions d (StepCostsFlatOn of
// the hex at (x, y)).
inline void StepCostsFlat(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, uint16_t (&out)[6],
                          uint16_t blocked = 0) {
    StepCostsFlatOn(w, u, HexAt(x, y), out, blocked);
}
// The six entry prices of a hex as the sweeps keep them.
struct TFlatPrices {
    uint16_t price[6];
};
// StepCostsFlat(w, u, x, y, out[x - x0].price, blocked) for the hexes
// x0 <= x < x1 of row y: the row's bounds asked once, the cells on the map
// fetched together, the hexes off it blocked in every direction.
void StepCostsFlatRow(const tsearchwork& w, const tjednotka* u, int32_t y, int32_t x0, int32_t x1, TFlatPrices* out,
                      uint16_t blocked);
int32_t StepCostVehicle(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t d);
// StepCostVehicle(w, u, x, y, d) for the six directions d, the unit's and
// the hex's part asked once.
void StepCostsVehicle(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t (&out)[6]);
int32_t StepCostLong(const tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t f, int32_t e);

} // namespace korv
