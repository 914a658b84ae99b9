/*
 * Draws the current map into one large picture in memory and cuts it into a file of fixed-size
 * tiles. Each hex is painted as six shaded triangles, which fill parallel buffers of palette
 * index, ground, height and depth. The tile loop then reads these buffers to choose the smallest
 * form that suits each tile, and replaces repeats of dry tiles by references to the first one. A
 * last pass over the ground buffer can add paths along the water. Painting has to be finished
 * before the tiles are cut, and the palette layout has to match the index formula used in
 * painting.
 */
#include "tools/terrain_tile_maker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "world/map/mapgrid.h"
#include "world/rules/def_terrain.h"

namespace korv {

namespace {

constexpr int32_t kTileW = 56, kTileH = 48;
// Marks pixels that no triangle covers. FillTriangle reaches at most 14 * 16 + 14 = 238, so the
// value cannot clash with a painted one.
constexpr uint8_t kOutside = 255;
// The depth byte of water pixels: the top bit marks a water surface (the
// ripples blend only there, and people wade), the low bits how deep a person
// sinks in.
constexpr uint8_t kWaterDepthByte = 0x80 | 8;
constexpr int32_t kMaxPaths = 256, kMinPathPixels = 43, kPathRowStep = 12;

// Water paths along pixel rows: start (map pixels), steps right (direction 2)
// with a speed that changes from row to row, ripple sets in turn.
std::vector<uint8_t> WaterPathBlock(const std::vector<uint8_t>& kind, int32_t w, int32_t h, int32_t& count);

// A small fixed texture that repeats with the tile grid, so that equal
// ground gives equal tiles.
int32_t Grain(int32_t x, int32_t y) {
    // Taking the position within the tile makes the grain the same in every tile. The result is
    // -1, 0 or 1, and x and y must not be negative.
    uint32_t h = static_cast<uint32_t>(x % kTileW) * 374761393u + static_cast<uint32_t>(y % kTileH) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int32_t>((h >> 16) % 3) - 1;
}

// The four buffers are row by row, w * h entries each, and share one pixel offset. In kind, 0
// means that nothing was painted there.
struct TImage {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> index, kind, depth;
    std::vector<int16_t> level;
};

struct TPt {
    double x, y, z; // z: height level for the shading
};

// Sorts the corners by y and fills row by row between the long edge a-c and whichever of a-b and
// b-c crosses the row. Starts and ends are both rounded up and the end is left out, so triangles
// that share an edge neither overlap nor leave a gap. Pixels outside the image are skipped.
void FillTriangle(TImage& img, TPt a, TPt b, TPt c, uint8_t ground, int32_t light) {
    if (a.y > b.y) std::swap(a, b);
    if (b.y > c.y) std::swap(b, c);
    if (a.y > b.y) std::swap(a, b);
    const int32_t y0 = static_cast<int32_t>(std::ceil(a.y)), y1 = static_cast<int32_t>(std::ceil(c.y));
    for (int32_t y = y0; y < y1; ++y) {
        if (y < 0 || y >= img.h) continue;
        auto at = [&](const TPt& p, const TPt& q, double& x, double& z) {
            const double t = q.y == p.y ? 0 : (y - p.y) / (q.y - p.y);
            x = p.x + (q.x - p.x) * t;
            z = p.z + (q.z - p.z) * t;
        };
        double xl, zl, xr, zr;
        at(a, c, xl, zl);
        if (y < b.y) at(a, b, xr, zr);
        else at(b, c, xr, zr);
        if (xl > xr) std::swap(xl, xr), std::swap(zl, zr);
        const int32_t x0 = static_cast<int32_t>(std::ceil(xl)), x1 = static_cast<int32_t>(std::ceil(xr));
        for (int32_t x = x0; x < x1; ++x) {
            if (x < 0 || x >= img.w) continue;
            // A span one pixel wide takes the height of its left edge, which also avoids dividing
            // by a width near zero.
            const double t = x1 - x0 <= 1 ? 0 : (x - xl) / (xr - xl);
            const double z = zl + (zr - zl) * t;
            const size_t i = static_cast<size_t>(y) * img.w + x;
            // Shade 7 is the middle of the ramp. Ground 4 at height 9 with light 2 and grain 0
            // gives 7 + 3 + 2 = 12, and so index 3 * 16 + 12 = 60.
            const int32_t shade = std::clamp(7 + static_cast<int32_t>(z) / 3 + light + Grain(x, y), 0, 14);
            img.index[i] = static_cast<uint8_t>((std::clamp<int32_t>(ground, 1, 15) - 1) * 16 + shade);
            // Keeps the ground number unclamped, while the index above folds it into 1..15.
            img.kind[i] = ground;
            img.level[i] = static_cast<int16_t>(z);
            img.depth[i] = ground == 4 ? kWaterDepthByte : 0;
        }
    }
}

uint16_t To565(int32_t r, int32_t g, int32_t b) {
    // The brighter shades scale a channel by up to 1.65, so 255 can arrive here as 420.
    r = std::clamp(r, 0, 255), g = std::clamp(g, 0, 255), b = std::clamp(b, 0, 255);
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

void Put32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(u >> (8 * k)));
}

} // namespace

// Returns an empty vector, and leaves stats alone, when there is no current map.
std::vector<uint8_t> MakeTerrainTileFile(TTileFileStats* stats, bool water_paths) {
    const tmapgrid* m = CurrentMap;
    std::vector<uint8_t> out;
    if (m == nullptr) return out;
    // Rounds up to whole tiles after adding the margins of 56 and 96 pixels that node puts to the
    // left and above: a right bound of 1000 needs 1056 pixels and gets 19 tiles, or 1064.
    const int32_t gw = (m->bounds.right + 56 + kTileW - 1) / kTileW;
    const int32_t gh = (m->bounds.bottom + 96 + kTileH - 1) / kTileH;
    TImage img;
    img.w = gw * kTileW;
    img.h = gh * kTileH;
    const size_t n = static_cast<size_t>(img.w) * img.h;
    img.index.assign(n, kOutside);
    img.kind.assign(n, 0);
    img.depth.assign(n, 0);
    img.level.assign(n, 0);
    auto node = [&](int32_t c, int32_t r) {
        const tgraphichex* g = NodeAt(c, r);
        const int32_t h = g != nullptr ? g->height : 0;
        // Height lifts the point up the screen and is also kept as z for shading. Where there is
        // no node, the ground counts as height 0.
        return TPt{14.0 * c - 14 + 56, 12.0 * r - 6.0 * c - 6 - h + 96, static_cast<double>(h)};
    };
    // The steps go clockwise round the hex from the top, so that neighbouring entries, with the
    // centre, make one triangle.
    static constexpr int8_t kDc[6] = {0, 1, 1, 0, -1, -1};
    static constexpr int8_t kDr[6] = {-1, 0, 1, 1, 0, -1};
    for (int32_t row = m->first_row; row <= m->last_row; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col) {
            // The hex centre in node coordinates. Column 3, row 2 gives node (5, 6), which at
            // height 0 lands on pixel (112, 132); a column moves 28 pixels right, a row 14 left
            // and 18 down.
            const int32_t cc = 2 * col - row + 1, cr = col + row + 1;
            const TPt centre = node(cc, cr);
            const uint8_t ground = Hex(col, row).ground;
            for (int j = 0; j < 6; ++j) {
                const TPt p = node(cc + kDc[j], cr + kDr[j]);
                const TPt q = node(cc + kDc[(j + 1) % 6], cr + kDr[(j + 1) % 6]);
                // Faces turned to the upper left catch the light.
                const double rise = (centre.z - (p.z + q.z) / 2) * (j >= 3 ? 1 : -1);
                // A centre at 10 with an outer edge averaging 6 gives a rise of 4, so the left
                // faces get 3 and the right ones -3.
                const int32_t light = std::clamp(static_cast<int32_t>(rise), -3, 3);
                // Later triangles overwrite earlier ones, so the row order lets raised ground hide
                // what lies behind it.
                FillTriangle(img, centre, p, q, ground, light);
            }
        }

    uint16_t palette[256];
    for (int32_t f = 0; f < 16; ++f) {
        // Ramp f belongs to ground f + 1, matching the ground - 1 in FillTriangle.
        const int32_t colour = f + 1 <= MaxGrounds ? tdefgrounds.grounds[f + 1].dummy_color : 0;
        const int32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
        for (int32_t k = 0; k < 16; ++k) {
            const double s = 0.45 + 0.08 * k;
            palette[16 * f + k] = To565(static_cast<int32_t>(r * s), static_cast<int32_t>(g * s), static_cast<int32_t>(b * s));
        }
    }
    // This entry lies in the last ramp, so it has to be set after the loop to make unpainted
    // pixels black.
    palette[kOutside] = 0;

    Put32(out, 1), Put32(out, kTileW), Put32(out, kTileH), Put32(out, gw), Put32(out, gh);
    for (uint16_t c : palette) out.push_back(static_cast<uint8_t>(c)), out.push_back(static_cast<uint8_t>(c >> 8));
    // Maps a tile's payload and kind to the number of the first tile that had them.
    std::map<std::vector<uint8_t>, int32_t> seen;
    if (stats) *stats = TTileFileStats{gw, gh, {}};
    for (int32_t cy = 0; cy < gh; ++cy)
        for (int32_t cx = 0; cx < gw; ++cx) {
            auto px = [&](int32_t x, int32_t y) { return static_cast<size_t>(cy * kTileH + y) * img.w + cx * kTileW + x; };
            bool water = false, flat = true, one_ground = true;
            const int16_t l0 = img.level[px(0, 0)];
            const uint8_t k0 = img.kind[px(0, 0)];
            for (int32_t y = 0; y < kTileH; ++y)
                for (int32_t x = 0; x < kTileW; ++x) {
                    const size_t i = px(x, y);
                    water |= img.kind[i] == 4;
                    flat &= img.level[i] == l0;
                    one_ground &= img.kind[i] == k0;
                }
            std::vector<uint8_t> payload;
            uint8_t kind;
            // A single water pixel is enough to choose this form, since only it carries the depth
            // bytes: 2688 indices and then 2688 depths.
            if (water) {
                kind = 0x81;
                for (int32_t y = 0; y < kTileH; ++y)
                    for (int32_t x = 0; x < kTileW; ++x) payload.push_back(img.index[px(x, y)]);
                for (int32_t y = 0; y < kTileH; ++y)
                    for (int32_t x = 0; x < kTileW; ++x) payload.push_back(img.depth[px(x, y)]);
            } else if (flat && one_ground) {
                // Even ground of one kind keeps every second pixel in both directions, 672 bytes.
                // Tiles that lie wholly outside the map also come here.
                kind = 3;
                for (int32_t y = 0; y < kTileH; y += 2)
                    for (int32_t x = 0; x < kTileW; x += 2) payload.push_back(img.index[px(x, y)]);
            } else if (flat) {
                // Level ground of mixed kinds halves only the columns, 1344 bytes; sloping tiles
                // below keep all 2688.
                kind = 2;
                for (int32_t y = 0; y < kTileH; ++y)
                    for (int32_t x = 0; x < kTileW; x += 2) payload.push_back(img.index[px(x, y)]);
            } else {
                kind = 1;
                for (int32_t y = 0; y < kTileH; ++y)
                    for (int32_t x = 0; x < kTileW; ++x) payload.push_back(img.index[px(x, y)]);
            }
            std::vector<uint8_t> key = payload;
            key.push_back(kind);
            const int32_t index = cx + gw * cy;
            auto it = seen.find(key);
            // Water tiles are written in full even when they repeat. Other repeats shrink to a 4
            // and the 16-bit number of the first such tile: with 20 tiles to a row, column 3 of
            // row 2 is number 43.
            if (it != seen.end() && kind != 0x81) {
                out.push_back(4);
                out.push_back(static_cast<uint8_t>(it->second)), out.push_back(static_cast<uint8_t>(it->second >> 8));
                if (stats) ++stats->kinds[4];
            } else {
                seen.emplace(std::move(key), index);
                out.push_back(kind);
                out.insert(out.end(), payload.begin(), payload.end());
                if (stats) ++stats->kinds[kind];
            }
            Put32(out, 0);
        }
    Put32(out, 0);
    int32_t paths = 0;
    // The four zero bytes are the same as a block with a path count of 0.
    const std::vector<uint8_t> block = water_paths ? WaterPathBlock(img.kind, img.w, img.h, paths) : std::vector<uint8_t>(4, 0);
    out.insert(out.end(), block.begin(), block.end());
    if (stats) stats->water_paths = paths;
    return out;
}

namespace {

// Samples every twelfth row from row 6 and turns each long enough stretch of ground 4 into a path.
// Paths are collected in body first because their count has to come before them.
std::vector<uint8_t> WaterPathBlock(const std::vector<uint8_t>& kind, int32_t w, int32_t h, int32_t& count) {
    std::vector<uint8_t> body;
    count = 0;
    for (int32_t y = kPathRowStep / 2; y < h && count < kMaxPaths; y += kPathRowStep) {
        for (int32_t x = 0; x < w && count < kMaxPaths;) {
            if (kind[static_cast<size_t>(y) * w + x] != 4) {
                ++x;
                continue;
            }
            int32_t end = x;
            while (end < w && kind[static_cast<size_t>(y) * w + end] == 4) ++end;
            if (end - x >= kMinPathPixels) {
                const int32_t steps = end - x - 1, speed = (y / kPathRowStep) % 4;
                // Subtracting 56 and 96 takes off the margins added by node. Water from x = 100 to
                // 149 on row 30 starts at (44, -66) with 49 steps, one fewer than its pixels, and
                // speed 2, so each step byte is 0x22.
                Put32(body, x - 56), Put32(body, y - 96), Put32(body, steps), Put32(body, count % 8);
                for (int32_t i = 0; i < steps; ++i) body.push_back(static_cast<uint8_t>(speed << 4 | 2));
                ++count;
            }
            // Moves past the whole stretch, whether or not it was long enough to become a path.
            x = end;
        }
    }
    std::vector<uint8_t> out;
    Put32(out, count);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace

} // namespace korv
