/*
 * Prices movement over the hex grid and keeps the per-hex terrain data by which the prices are
 * looked up. BuildMoveCostTables fills the tables; each hex stores a surface byte and seven step
 * indices, so a query is mostly a lookup. Zones feed the move flags, and flags and surfaces feed
 * the step indices, which fixes the order of the stages. PrepareTerrainState runs them for a whole
 * map, the Refresh functions redo parts after a change. A cost of 0 means the move is impossible;
 * where occupants are tested, -1 means the target is taken.
 */
#include "world/map/movecost.h"

#include <algorithm>
#include <array>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/objects/worldlinks.h"
#include "world/rules/rulelinks.h"
#include "world/sides/sides.h"

namespace korv {

const int8_t GroundMoveFactor[kGroundKinds] = {4, 1, 1, 0, 0, 2, 0, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
int16_t HexCostTable[6][54][65] = {};
// The values of HexCostTable with the direction innermost, so the costs of one slope and surface
// lie in one aligned 16-byte row. Entries 6 and 7 are padding and stay 0.
alignas(16) int16_t HexCostRows[54][65][8] = {};
int16_t StepCostTable[8][1217] = {};
bool MinimapTerrainDue = false;

namespace {

// Tenths by steepness (row) and angle to the uphill direction (column 0 straight up, 3 straight
// down). Rows 5 and 6 are 0, which makes such slopes impassable.
constexpr int32_t kSlopeFactor[7][4] = {{10, 10, 10, 10}, {13, 12, 10, 7}, {16, 14, 12, 9}, {20, 18, 14, 12},
                                        {24, 21, 16, 14}, {0, 0, 0, 0},     {0, 0, 0, 0}};

// Base costs by movement and climb code: 0..9 going up, 10..18 going down, as StepClimbs yields
// them. A 0 bars the movement from that climb: movement 1 stops above code 4 uphill and above 13
// downhill, movement 2 above 8 and 17.
constexpr int32_t kStepBase[8][19] = {
    {},
    {100, 120, 160, 160, 220, 0, 0, 0, 0, 0, 90, 120, 80, 130, 0, 0, 0, 0, 0},
    {100, 110, 130, 130, 150, 150, 200, 200, 250, 0, 90, 120, 80, 130, 90, 150, 110, 180, 0},
    {100, 120, 160, 160, 220, 0, 0, 0, 0, 0, 90, 120, 80, 130, 0, 0, 0, 0, 0},
    {100, 110, 130, 130, 150, 150, 200, 170, 250, 0, 90, 120, 80, 130, 90, 150, 110, 180, 0},
    {100, 120, 160, 160, 220, 0, 0, 0, 0, 0, 90, 120, 80, 130, 0, 0, 0, 0, 0},
    {130, 150, 170, 170, 200, 200, 270, 270, 330, 0, 120, 160, 110, 170, 120, 200, 150, 240, 0},
    {100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0, 0},
};

// Halves go to the even number in the default rounding mode: 25.5 and 26.5 both give 26.
int16_t Nearest(long double v) { return static_cast<int16_t>(std::nearbyintl(v)); }

bool ValidMovement(int32_t t) { return t >= 1 && t <= 7; }

template <typename F> void ForEachHex(F&& f) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    for (int32_t r = m->first_row; r <= m->last_row; ++r)
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) f(c, r);
}

int16_t StepEntry(int32_t movement, int16_t index) {
    if (!ValidMovement(movement) || index < 0 || index > kBlockedStep) return 0;
    return StepCostTable[movement][index];
}

bool IsSlipperyGround(uint8_t ground) { return ground == 4 || ground == 5 || ground == 8; }

// Uphill direction of the hex's slope code (6 when undetermined).
int32_t UphillDir(const thexcell& h) { return h.slope & 7; }

} // namespace


void BuildMoveCostTables() {
    // Cleared first because the loops below leave gaps: facing codes 6 and 7 and surface 64 are
    // not filled and must read as 0.
    for (auto& a : HexCostTable)
        for (auto& b : a)
            for (auto& c : b) c = 0;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j <= 6; ++j) {
            for (int k = 0; k < 6; ++k) {
                // Angle between travel and uphill, folded because left and right cost the same:
                // direction 5 with uphill 0 gives 5, taken as 1.
                int a = (i - k + 6) % 6;
                if (a == 4) a = 2;
                if (a == 5) a = 1;
                for (int m = 0; m < 4; ++m) {
                    for (int l = 0; l < 16; ++l) {
                        // l and m are the density and growth parts of the surface byte. Density 15
                        // costs 130 at growth 0, 170 at 2 and 190 at 3; a flat bare hex ends as
                        // 100 * 10 / 10 * 0.25 = 25.
                        const long double p = 100 + 6 * l;
                        const long double q = 100 + 2 * l;
                        const long double base = (p - q) * m / 3 + q;
                        HexCostTable[i][j * 8 + k][m * 16 + l] = Nearest(base * kSlopeFactor[j][a] / 10 * 0.25L);
                    }
                }
            }
        }
    }
    for (int j = 0; j < 54; ++j)
        for (int s = 0; s < 65; ++s)
            for (int d = 0; d < 8; ++d) HexCostRows[j][s][d] = d < 6 ? HexCostTable[d][j][s] : int16_t{0};
    for (auto& t : StepCostTable)
        for (auto& e : t) e = 0;
    // The index c * 64 + b is packed the same way by StepIndicesFrom. b is four times the mean
    // ground factor, so b 4 turns a base of 100 into 25 and b 8 into 50.
    for (int t = 1; t <= 7; ++t)
        for (int c = 0; c <= 18; ++c)
            for (int b = 1; b <= 20; ++b)
                StepCostTable[t][c * 64 + b] = Nearest(static_cast<long double>(kStepBase[t][c]) * 0.25L * b / 4);
}

void InitMoveCostTables() { BuildMoveCostTables(); }

int16_t GetHexMoveCost(int32_t x, int32_t y, int32_t direction) {
    const thexcell* h = HexAt(x, y);
    if (h == nullptr) return 0;
    if (h->unit != nullptr) return -1;
    return GetMoveCost(x, y, direction == 6 ? UphillDir(*h) : direction);
}

// Prices the step with the step index of the hex entered, not of the one left. A unit on the
// target is not looked at here; GetVehicleStepCost tests for it first.
int16_t GetStepCost(int32_t x, int32_t y, int32_t direction, int32_t movement) {
    if (direction < 0 || direction > 6 || !ValidMovement(movement)) return 0;
    const int32_t tx = x + HexDirX[direction], ty = y + HexDirY[direction];
    const thexcell* t = HexAt(tx, ty);
    if (t == nullptr) return 0;
    if ((t->move_flags & 3 & MoveBlockMask) != 0 || t->closed != 0) return 0;
    if (movement == 7 && IsSlipperyGround(t->ground)) return 25;
    const int16_t cost = StepEntry(movement, t->step[direction]);
    if (cost != 0 || movement != 7) return cost;
    // Movement 7 gets a second chance where the table gives 0: beside slippery ground the step
    // costs 50. One neighbour with a unit or an environment element refuses it even after a
    // slippery one was found, so the loop must not stop early.
    int16_t result = 0;
    for (int d = 0; d < 6; ++d) {
        const thexcell* n = HexAt(tx + HexDirX[d], ty + HexDirY[d]);
        if (n == nullptr) continue;
        if (n->unit != nullptr || n->env != nullptr) return 0;
        if (IsSlipperyGround(n->ground)) result = 50;
    }
    return result;
}

namespace {

bool ZonePassable(const thexcell& h) { return h.zone >= 1 && h.zone <= 3; }

// Step cost for movers that can clear environment elements. An open target costs the usual step. A
// blocked one is priced by a destroyable element: 25 with it on the target, otherwise 75 for a
// behemoth, or 35 straight ahead and 50 when turning. In that second case one neighbouring element
// that cannot be destroyed refuses the step, whatever the others are.
int16_t ClearingCost(int32_t x, int32_t y, int32_t movement, int32_t direction, bool behemoth, int32_t facing) {
    if (direction < 0 || direction > 6 || !ValidMovement(movement)) return 0;
    const int32_t tx = x + HexDirX[direction], ty = y + HexDirY[direction];
    const thexcell* t = HexAt(tx, ty);
    if (t == nullptr || t->closed != 0 || !ZonePassable(*t)) return 0;
    if ((t->move_flags & 3 & MoveBlockMask) == 0) return StepEntry(movement, t->step[direction]);
    const tenvelement* e = nullptr;
    int16_t cost = 0;
    if (t->env != nullptr && RuleEnvSetDestroy(t->env->set)) {
        e = t->env;
        cost = 25;
    }
    if (e == nullptr) {
        for (int d = 0; d < 6; ++d) {
            const thexcell* n = HexAt(tx + HexDirX[d], ty + HexDirY[d]);
            if (n == nullptr || !ZonePassable(*n) || n->env == nullptr) continue;
            if (!RuleEnvSetDestroy(n->env->set)) return 0;
            e = n->env;
            if (behemoth) cost = 75;
            else cost = (direction == 6 || direction == facing) ? 35 : 50;
        }
    }
    // With no element found the block comes from the zone alone and cannot be cleared.
    return (e != nullptr && t->surface != 64) ? cost : 0;
}

int32_t MovementOf(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr ? v->movement : 0;
}

// Off the map it returns false and sets outside, which the callers turn into 0 where a taken hex
// gives -1. A nonzero near_dirs counts as taken even without a unit on the hex.
bool TargetTaken(int32_t tx, int32_t ty, bool& outside) {
    const thexcell* t = HexAt(tx, ty);
    outside = t == nullptr;
    return t != nullptr && (t->unit != nullptr || t->near_dirs != 0);
}

} // namespace

// facing comes before direction here, while ClearingCost takes them the other way round; both are
// plain integers, so a swap compiles silently.
int16_t GetClearingStepCost(const tjednotka*, int32_t x, int32_t y, int32_t movement, int32_t facing,
                            int32_t direction) {
    return ClearingCost(x, y, movement, direction, false, facing);
}

int16_t GetBehemothStepCost(const tjednotka*, int32_t x, int32_t y, int32_t movement, int32_t direction) {
    return ClearingCost(x, y, movement, direction, true, -1);
}

// Occupants are tested at (tx, ty) but the price follows direction; nothing here checks that the
// two agree. A taken target gives -1 even when its ground is impassable.
int16_t GetVehicleStepCost(const tjednotka* o, int32_t x, int32_t y, int32_t direction, int32_t tx, int32_t ty) {
    if (IsOutsideMap(x, y)) return 0;
    bool outside = false;
    if (TargetTaken(tx, ty, outside)) return -1;
    if (outside) return 0;
    return GetStepCost(x, y, direction, MovementOf(o));
}

int16_t GetSearchStepCost(const tjednotka* o, int32_t x, int32_t y, int32_t direction, int32_t tx, int32_t ty) {
    return GetVehicleStepCost(o, x, y, direction, tx, ty);
}

int16_t GetBehemothHexCost(const tjednotka* o, int32_t x, int32_t y, int32_t direction, int32_t tx, int32_t ty) {
    if (IsOutsideMap(x, y)) return 0;
    bool outside = false;
    if (TargetTaken(tx, ty, outside)) return -1;
    if (outside) return 0;
    return GetBehemothStepCost(o, x, y, MovementOf(o), direction);
}

// Moves a hex and its six neighbours as one body. One cell with 0 refuses the whole move, so the
// loop goes on after a -1; otherwise an occupied cell gives -1, and failing that the dearest cell
// counts. Costs 25, -1, 50 give -1, while 25, -1, 0 give 0.
int16_t GetWideMoveCost(const tjednotka* o, int32_t x, int32_t y, int32_t direction, int32_t tx, int32_t ty) {
    bool occupied = false;
    int16_t worst = 0;
    for (int d = 0; d <= 6; ++d) {
        const int32_t sx = d == 6 ? 0 : HexDirX[d], sy = d == 6 ? 0 : HexDirY[d];
        const int16_t c = GetBehemothHexCost(o, x + sx, y + sy, direction, tx + sx, ty + sy);
        if (c == 0) return 0;
        if (c == -1) occupied = true;
        else if (c > worst) worst = c;
    }
    return occupied ? -1 : worst;
}

// Sizes 1 and 2 pay for (x, y) itself, sizes 3 to 5 for the neighbour they enter. Attack kind 12
// is asked before vehicle type 2, so a vehicle with both is priced as a clearer.
int16_t GetObjectMoveCost(const tjednotka* o, int32_t x, int32_t y, int32_t direction) {
    if (o == nullptr) return 0;
    switch (o->size) {
    case 1:
    case 2: {
        const thexcell* h = HexAt(x, y);
        if (h == nullptr) return 0;
        return GetMoveCost(x, y, direction == 6 ? UphillDir(*h) : direction);
    }
    case 3:
    case 4:
    case 5: {
        const tvehicle* v = AsVehicle(o);
        const int32_t movement = MovementOf(o);
        if (v != nullptr && o->attack_kind == 12) return GetClearingStepCost(o, x, y, movement, o->dir, direction);
        if (v != nullptr && v->vtype == 2) return GetBehemothStepCost(o, x, y, movement, direction);
        return GetStepCost(x, y, direction, movement);
    }
    default: return 0;
    }
}

bool CanPlaceCrateAt(int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    if (h == nullptr || h->env != nullptr || h->unit != nullptr) return false;
    // While a game state loads, an empty hex is enough and the move cost is not asked.
    return LoadingGameState || GetMoveCost(x, y, UphillDir(*h)) != 0;
}

// 7 * cost / speed rounded up, for costs of 1 or more: cost 25 at speed 10 gives 174 / 10 + 1 =
// 18. Cost 0 gives 1 at speeds above 1, so refused moves must be sorted out before. A speed of 0
// or less gives the largest value instead of a division by zero.
int16_t CeilDiv7(int32_t speed, int32_t cost) {
    if (speed <= 0) return INT16_MAX;
    return static_cast<int16_t>((7 * cost - 1) / speed + 1);
}

// The edge rings: the outermost ring of the map closes, the second ring
// blocks steps into it, every other hex is open. Whatever zone a map or a
// save gave a hex is replaced; water and rock block by their ground kind.
void ComputeEdgeZones() {
    const tmapgrid* m = CurrentMap;
    ForEachHex([m](int32_t c, int32_t r) {
        const int32_t first = m->row_first[r], last = m->row_last[r];
        uint8_t zone = 1;
        if (r == m->first_row || r == m->last_row || c == first || c == last) zone = 4;
        else if (r == m->first_row + 1 || r == m->last_row - 1 || c == first + 1 || c == last - 1) zone = 2;
        Hex(c, r).zone = zone;
    });
}

// The bits of value 1 and 2 block vehicle steps, so zones 2 to 5 all block. Zones 1 to 5 assign
// the flags afresh, which drops the bits of an element since removed; other values keep the old
// flags. An element marks its own hex and its six neighbours, so after placing or removing one,
// those seven hexes need this call.
void ComputeHexMoveFlags(int32_t x, int32_t y) {
    thexcell* h = HexAt(x, y);
    if (h == nullptr) return;
    switch (h->zone) {
    case 1: h->move_flags = 0; break;
    case 2: h->move_flags = 2; break;
    case 3: h->move_flags = 1; break;
    case 4: h->move_flags = 10; break;
    case 5: h->move_flags = 5; break;
    default: break;
    }
    if (h->env != nullptr) h->move_flags |= 10;
    for (int d = 0; d < 6; ++d) {
        const thexcell* n = HexAt(x + HexDirX[d], y + HexDirY[d]);
        if (n != nullptr && n->env != nullptr) h->move_flags |= 2;
    }
}

void InitHexTerrainFlags() { ForEachHex([](int32_t c, int32_t r) { ComputeHexMoveFlags(c, r); }); }

// Packs mean grass density into the low four bits and mean growth into the two above, the centre
// node weighing three of nine. Density 8 and growth 255 throughout give 72 / 9 + 16 * (27 / 9) =
// 56. The largest result is 63, which leaves 64 free to mark impassable ground.
void ComputeHexSurface(int32_t x, int32_t y) {
    thexcell* h = HexAt(x, y);
    if (h == nullptr) return;
    if (GroundFactor(h->ground) <= 0) {
        h->surface = 64;
        return;
    }
    int32_t gx, gy;
    HexToGraphicHex(x, y, gx, gy);
    int32_t density = 0, growth = 0;
#pragma GCC unroll 7
    for (int d = 0; d <= 6; ++d) {
        const tgraphichex& n = Node(gx + HexDirX[d], gy + HexDirY[d]);
        const int32_t w = d == 6 ? 3 : 1;
        density += (n.grass & 15) * w;
        growth += (n.growth >> 6) * w;
    }
    h->surface = static_cast<uint8_t>(density / 9 + 16 * (growth / 9));
}

namespace {

// The climb parts of the step indices of all seven directions (6: the hex
// itself): the steepest slope met up or down each direction among the hex
// and its six neighbours (around[6] is the hex). A neighbour's slope faces
// (slope & 7) % 6; relative to direction d, facing d + 0 climbs by 2s - 1,
// d +- 1 by 2s, d +- 2 falls by 2s and d + 3 by 2s - 1; direction 6 takes
// the steepest of the six neighbours' alone.
//
// What one slope byte gives, by table: bytes 0..5 its up climb in each
// direction, 6..11 its down climb, 12 its part of direction 6 (2s - 1; 0
// for a flat hex); the climbs of a hex are the largest of its cells' bytes.
struct alignas(16) TSlopeClimbs {
    uint8_t v[16];
};
const std::array<TSlopeClimbs, 256>& SlopeClimbTable() {
    static const std::array<TSlopeClimbs, 256> table = [] {
        std::array<TSlopeClimbs, 256> t{};
        // Slope byte 17 has steepness 2 and faces direction 1, so steep is 4 and less is 3:
        // directions 0, 1, 2 climb 4, 3, 4 and directions 3, 4, 5 fall 4, 3, 4. Facing codes 6 and
        // 7 wrap to 0 and 1.
        for (int32_t b = 0; b < 256; ++b) {
            uint8_t* v = t[static_cast<size_t>(b)].v;
            const int32_t s = b >> 3;
            if (s <= 0) continue;
            const int32_t face = (b & 7) % 6, steep = 2 * s, less = 2 * s - 1;
            // The direction whose relative facing is r is face - r.
            const auto at = [face](int32_t r) { return face - r < 0 ? face - r + 6 : face - r; };
            v[at(0)] = static_cast<uint8_t>(less);
            v[at(1)] = static_cast<uint8_t>(steep);
            v[at(5)] = static_cast<uint8_t>(steep);
            v[6 + at(2)] = static_cast<uint8_t>(steep);
            v[6 + at(4)] = static_cast<uint8_t>(steep);
            v[6 + at(3)] = static_cast<uint8_t>(less);
            v[12] = static_cast<uint8_t>(less);
        }
        return t;
    }();
    return table;
}

#if defined(__SSE2__)
// The climbs of directions 0..5 in bytes 0..5; `most` gets the steepest
// parts, byte 12 that of direction 6.
[[gnu::always_inline]] inline __m128i ClimbBytes(const thexcell* const around[7], __m128i& most) {
    const std::array<TSlopeClimbs, 256>& table = SlopeClimbTable();
    __m128i m = _mm_setzero_si128();
#pragma GCC unroll 6
    for (int d = 0; d < 6; ++d)
        if (around[d] != nullptr)
            m = _mm_max_epu8(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(table[around[d]->slope].v)));
    // The hex itself gives no part of direction 6.
    if (around[6] != nullptr) {
        alignas(16) static constexpr uint8_t kFirst12[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table[around[6]->slope].v));
        m = _mm_max_epu8(m, _mm_and_si128(own, _mm_load_si128(reinterpret_cast<const __m128i*>(kFirst12))));
    }
    most = m;
    // Direction d climbs min(up, 9) when the up climb is at least the down
    // one, else falls min(down, 9) + 9.
    const __m128i nine = _mm_set1_epi8(9);
    // Brings the down climbs of bytes 6..11 under the up climbs of the same directions. Results
    // past byte 5 have no meaning.
    const __m128i down = _mm_srli_si128(m, 6);
    // SSE2 has no unsigned byte comparison, so max(up, down) == up stands in for up >= down. Up 4
    // against down 3 gives 4, up 2 against down 5 gives 14, and a tie counts as climbing.
    const __m128i up_first = _mm_cmpeq_epi8(_mm_max_epu8(m, down), m);
    return _mm_or_si128(_mm_and_si128(up_first, _mm_min_epu8(m, nine)),
                        _mm_andnot_si128(up_first, _mm_add_epi8(_mm_min_epu8(down, nine), nine)));
}
#endif

void StepClimbs(const thexcell* const around[7], int32_t climb[7]) {
#if defined(__SSE2__)
    __m128i m;
    const __m128i climbs = ClimbBytes(around, m);
    alignas(16) uint8_t most[16];
    alignas(16) uint8_t c[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(c), climbs);
    _mm_store_si128(reinterpret_cast<__m128i*>(most), m);
    for (int32_t d = 0; d < 6; ++d) climb[d] = c[d];
    climb[6] = most[12] < 9 ? most[12] : 9;
#else
    const std::array<TSlopeClimbs, 256>& table = SlopeClimbTable();
    uint8_t most[16] = {};
    for (int d = 0; d <= 6; ++d) {
        if (around[d] == nullptr) continue;
        const uint8_t* v = table[around[d]->slope].v;
        // The hex itself gives no part of direction 6.
        for (int32_t i = 0; i < (d < 6 ? 16 : 12); ++i) most[i] = std::max(most[i], v[i]);
    }
    for (int32_t d = 0; d < 6; ++d) {
        const int32_t up = most[d], down = most[6 + d];
        climb[d] = up >= down ? (up < 9 ? up : 9) : (down <= 9 ? down + 9 : 18);
    }
    climb[6] = most[12] < 9 ? most[12] : 9;
#endif
}

// The step indices of directions first..last of a hex: they share the
// hex's neighbourhood, looked up once for all of them.
// The same from the hex's neighbours around[0..5] (nil off the map) and
// the hex itself (around[6]).
void StepIndicesFrom(thexcell* h, const thexcell* const around[7], int32_t first, int32_t last) {
    auto blocked = [&] {
        for (int32_t d = first; d <= last; ++d) h->step[d] = kBlockedStep;
    };
    // Move flags and surfaces are read as they stand, so both must be current before any index is
    // made.
    if ((h->move_flags & 3) != 0) return blocked();
    int32_t sum = 0, count = 0;
    for (int d = 0; d <= 6; ++d) {
        const thexcell* n = around[d];
        if (n == nullptr) continue;
        if (n->surface == 64) return blocked();
        sum += GroundFactor(n->ground);
        ++count;
    }
    // Four times the mean factor of the hexes on the map, cut to an integer: sum 8 over 7 hexes
    // gives 32 / 7 = 4. The hex itself is among them, so count is at least 1.
    const int32_t b = 4 * sum / count;
    int32_t climb[7];
    StepClimbs(around, climb);
    for (int32_t d = first; d <= last; ++d) h->step[d] = static_cast<int16_t>(climb[d] * 64 + b);
}

// All seven step indices of a hex whose six neighbours lie on the map
// (around[6] is the hex): the same values as StepIndicesFrom over 0..6,
// with the seven directions' climbs and indices made side by side.
void AllStepIndicesInside(thexcell* h, const thexcell* const around[7]) {
#if defined(__SSE2__)
    if ((h->move_flags & 3) != 0) {
        for (int32_t d = 0; d <= 6; ++d) h->step[d] = kBlockedStep;
        return;
    }
    int32_t sum = 0;
#pragma GCC unroll 7
    for (int d = 0; d <= 6; ++d) {
        if (around[d]->surface == 64) {
            for (int32_t k = 0; k <= 6; ++k) h->step[k] = kBlockedStep;
            return;
        }
        sum += GroundFactor(around[d]->ground);
    }
    const int32_t b = 4 * sum / 7;
    __m128i m;
    const __m128i climbs = ClimbBytes(around, m);
    // Direction 6 climbs min(most[12], 9): byte 12 moved to lane 6.
    const int32_t climb6 = std::min(_mm_extract_epi16(m, 6) & 0xFF, 9);
    __m128i w = _mm_unpacklo_epi8(climbs, _mm_setzero_si128());
    w = _mm_insert_epi16(w, climb6, 6);
    // climb * 64 + b in 16 bits wraps as the narrowing of the 32-bit sum does.
    w = _mm_add_epi16(_mm_slli_epi16(w, 6), _mm_set1_epi16(static_cast<int16_t>(b)));
    alignas(16) int16_t out[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(out), w);
    // Lane 7 holds leftovers and is not copied; step has seven entries.
    std::copy(out, out + 7, h->step);
#else
    StepIndicesFrom(h, around, 0, 6);
#endif
}

void ComputeStepIndices(int32_t x, int32_t y, int32_t first, int32_t last) {
    thexcell* h = HexAt(x, y);
    if (h == nullptr) return;
    const thexcell* around[7];
    for (int d = 0; d < 6; ++d) around[d] = HexAt(x + HexDirX[d], y + HexDirY[d]);
    around[6] = h;
    StepIndicesFrom(h, around, first, last);
}

} // namespace

void ComputeStepIndex(int32_t x, int32_t y, int32_t direction) {
    if (direction < 0 || direction > 6) return;
    ComputeStepIndices(x, y, direction, direction);
}

void ComputeHexStepIndices(int32_t x, int32_t y) { ComputeStepIndices(x, y, 0, 6); }

void ComputeAllStepData() {
    // Surfaces of the whole map come first: a step index reads those of the six neighbours, some
    // of which a joint pass would not have reached yet.
    ForEachHex([](int32_t c, int32_t r) { ComputeHexSurface(c, r); });
    ForEachHex([](int32_t c, int32_t r) { ComputeHexStepIndices(c, r); });
}

void SnapshotGroundState() {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy) {
        for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx) {
            tgraphichex& n = Node(gx, gy);
            n.drawn_grass = n.grass;
            n.drawn_growth = n.growth;
            n.drawn_flags = n.ground_flags;
        }
    }
    MinimapTerrainDue = true;
}

void PrepareTerrainState() {
    if (CurrentMap == nullptr) return;
    // The order matters: the flags are made from the zones, and the step indices read the flags.
    ComputeEdgeZones();
    InitHexTerrainFlags();
    ComputeAllStepData();
    SnapshotGroundState();
}

// After an element changes, a = 1 covers its hex and the six neighbours whose flags depend on it.
// Step indices read the flags but are not renewed here, so they must follow.
void RefreshMoveFlagsSquare(int32_t x, int32_t y, int32_t a) {
    for (int32_t r = y - a; r <= y + a; ++r)
        for (int32_t c = x - a; c <= x + a; ++c) ComputeHexMoveFlags(c, r);
}

// Hexes just beyond the square also read surfaces redone here, but their indices are left alone,
// so the square has to reach one hex past the change.
void RefreshTerrainSquare(int32_t x, int32_t y, int32_t a) {
    for (int32_t r = y - a; r <= y + a; ++r)
        for (int32_t c = x - a; c <= x + a; ++c) ComputeHexSurface(c, r);
    for (int32_t r = y - a; r <= y + a; ++r)
        for (int32_t c = x - a; c <= x + a; ++c) ComputeHexStepIndices(c, r);
}

void RefreshHexTerrain(int32_t x, int32_t y) {
    ComputeHexSurface(x, y);
    ComputeHexStepIndices(x, y);
}

// Surfaces are redone within n and step indices within n + 1, since hexes one step further out
// read the changed surfaces. n = 1 redoes 7 surfaces and the indices of 19 hexes; its quick path
// needs the 37 hexes within 3 on the map. Move flags are not renewed.
void RefreshTerrainRings(int32_t x, int32_t y, int32_t n) {
    if (n < 0) n = 0;
    const int32_t reach = n + 1;
    // The hexes within distance d of (x, y) in row y + dy run from
    // x + max(-d, dy - d) to x + min(d, dy + d), in the order of the rows.
    for (int32_t dy = -n; dy <= n; ++dy)
        for (int32_t c = x + std::max(-n, dy - n), last = x + std::min(n, dy + n); c <= last; ++c)
            ComputeHexSurface(c, y + dy);
    // With every neighbour of the hexes on the map, they are read from the
    // rows at once.
    const bool inside = IsDiscOnMap(x, y, reach + 1);
    for (int32_t dy = -reach; dy <= reach; ++dy) {
        const int32_t r = y + dy;
        const int32_t first = x + std::max(-reach, dy - reach), last = x + std::min(reach, dy + reach);
        if (!inside) {
            for (int32_t c = first; c <= last; ++c) ComputeHexStepIndices(c, r);
            continue;
        }
        thexcell* const rows[3] = {MapRows[r - 1], MapRows[r], MapRows[r + 1]};
        for (int32_t c = first; c <= last; ++c) {
            thexcell* h = &rows[1][c];
            const thexcell* around[7];
#pragma GCC unroll 6
            for (int d = 0; d < 6; ++d) around[d] = &rows[1 + HexDirY[d]][c + HexDirX[d]];
            around[6] = h;
            AllStepIndicesInside(h, around);
        }
    }
}

// Writes the chosen layer into debug_value of the map's hexes. Layer -1 repeats the last one asked
// for, at first 0; directions outside 0..6 become 6. A layer with no case leaves the old values in
// place.
void ShowMapLayer(int32_t layer, int32_t direction) {
    static int32_t remembered = 0;
    if (layer == -1) layer = remembered;
    remembered = layer;
    const int32_t dir = direction >= 0 && direction <= 6 ? direction : 6;
    const int32_t slot = GetVisionSlot(LocalSide);
    ForEachHex([&](int32_t c, int32_t r) {
        thexcell& h = Hex(c, r);
        switch (layer) {
        case 0: h.debug_value = h.move_flags; break;
        case 1: h.debug_value = h.surface; break;
        // Dropping the low six bits removes the ground part and leaves the climb code.
        case 2: h.debug_value = h.step[dir] >> 6; break;
        case 3: h.debug_value = h.height; break;
        case 4:
            // A unit's number is negated on the hex of its own position and plain on others that
            // refer to it.
            if (h.unit != nullptr) h.debug_value = (h.unit->x == c && h.unit->y == r) ? -h.unit->number : h.unit->number;
            else if (h.env != nullptr) h.debug_value = h.env->kind * 16 + h.env->element;
            else h.debug_value = 0;
            break;
        case 7: h.debug_value = GetMoveCost(c, r, dir == 6 ? UphillDir(h) : dir); break;
        case 8: h.debug_value = h.move_flags != 0 ? 0 : GetStepCost(c, r, dir, 5); break;
        case 9: h.debug_value = h.near_dirs; break;
        case 10: h.debug_value = h.ground; break;
        case 11: h.debug_value = h.slope; break;
        case 12: h.debug_value = h.occupancy; break;
        case 13: h.debug_value = h.vis[slot]; break;
        case 5:
        case 6:
        case 14:
        case 15: WorldLinks().SearchLayerValue(layer, c, r, dir, h.debug_value); break;
        // The fog state as the view's query reports it: 0 visible, 1 remembered, 2 never seen.
        case 16: h.debug_value = (h.fog & 0x7F) == 2 ? 1 : (h.fog & 0x7F) == 4 ? 2 : 0; break;
        case 17: h.debug_value = h.zone; break;
        case 18: h.debug_value = h.spot_count; break;
        default: break;
        }
    });
}

} // namespace korv
