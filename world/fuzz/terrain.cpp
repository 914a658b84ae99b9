// Terrain of any shape and content: a map SIZE and hex values as a map file
// would give them, prepared and asked for every cost. Nothing may read
// outside the grid or the cost tables.
#include <cstddef>
#include <cstdint>

#include "platform/error.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/map/preprocess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    if (size < 4) return 0;
    static bool tables = false;
    if (!tables) {
        BuildMoveCostTables();
        tables = true;
    }
    // A size from the file as it stands: large values must be refused.
    const int32_t width = static_cast<int16_t>(data[0] | (data[1] << 8));
    const int32_t height = static_cast<int16_t>(data[2] | (data[3] << 8));
    if (!IsValidMapSize(width, height)) {
        try {
            AllocMapGrid(width, height);
            __builtin_trap(); // an invalid size was accepted
        } catch (const Error&) {
        }
        return 0;
    }
    // A small map keeps each run short: every hex and the ring around the
    // map are asked for 28 costs each. Its rows end at its last hex and node,
    // so that only the cells in use are made and cleared, and a read past a
    // row's end is caught.
    if (width * height > 32 || width > 8 || height > 8) return 0;
    tmapgrid* m = AllocMapGrid(width, height, TMapRowWidth::Used);
    size_t pos = 4;
    auto next = [&]() -> uint8_t { return pos < size ? data[pos++] : 0; };
    for (int32_t r = m->first_row; r <= m->last_row; ++r) {
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
            thexcell& h = Hex(c, r);
            h.height = next();
            h.ground = next();
            h.closed = next() & 1;
            const uint8_t grass = next();
            int32_t gx, gy;
            HexToGraphicHex(c, r, gx, gy);
            Node(gx, gy).grass = grass;
            Node(gx, gy).growth = next();
        }
    }
    PreprocessMap();
    int64_t sum = 0;
    for (int32_t r = m->first_row - 1; r <= m->last_row + 1; ++r) {
        for (int32_t c = m->row_first[r < 0 ? 0 : (r > m->last_row ? m->last_row : r)] - 1;
             c <= m->row_last[r < 0 ? 0 : (r > m->last_row ? m->last_row : r)] + 1; ++c) {
            for (int32_t d = 0; d <= 6; ++d) {
                sum += GetHexMoveCost(c, r, d);
                // The movement only picks a row of the guarded cost table;
                // the neighbour walk is movement 7's. Each step is asked for
                // 7 and for one movement of 0..8 in turn, so that every
                // movement (the refused 0 and 8 as well) meets many hexes.
                sum += GetStepCost(c, r, d, 7);
                sum += GetStepCost(c, r, d, ((c + 2 * r + d) % 9 + 9) % 9);
                // The behemoth's step differs from the others only in its
                // price: one direction of each hex in turn is enough.
                if (d == ((c + 2 * r) % 7 + 7) % 7) sum += GetBehemothStepCost(nullptr, c, r, 3, d);
            }
        }
    }
    RefreshTerrainRings(m->row_first[0], 0, 3);
    FreeMapGrid(m);
    return sum == -1 ? 1 : 0;
}
