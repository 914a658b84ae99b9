/*
 * Parses a map's ground tile file into a palette and a grid of cells, and draws parts of that grid
 * into 16-bit layers. LoadTerrainTiles goes through LoadTerrainTileFile to LoadTerrainTileBytes,
 * which puts a new set into g_tiles only after the whole file has parsed. For drawing,
 * DrawTerrainRect cuts a rectangle at the cell borders, PrepareTilePart finds the bytes of each
 * piece, and DrawTilePartRow writes its colours and depth a row at a time. With g_tiles null,
 * drawing does nothing and the depth query answers 0.
 */
#include "view/terrain_tiles.h"

#include <algorithm>
#include <cstring>

#include "core/datafile.h"
#include "core/log.h"
#include "graphics/color_profile.h"
#include "graphics/layer.h"
#include "graphics/pixel_format.h"
#include "graphics/span_ops.h"
#include "view/overlays/water_paths.h"
#include "world/sides/sides.h"

namespace korv {

bool TerrainLoadedForMission = false;

namespace {

std::unique_ptr<TTerrainTileSet> g_tiles;
tspritepal* g_palette = nullptr; // allocated once, kept for the run
std::string g_name;

// Walks forward over bytes it does not own. pos_ never passes n_, so the unsigned n_ - pos_ cannot
// wrap, and a read that fails moves nothing.
class TReader {
public:
    TReader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool Int32(int32_t& v) {
        if (n_ - pos_ < 4) return false;
        uint32_t u;
        std::memcpy(&u, p_ + pos_, 4);
        v = static_cast<int32_t>(u);
        pos_ += 4;
        return true;
    }
    bool Bytes(size_t count, const uint8_t*& at) {
        if (n_ - pos_ < count) return false;
        at = p_ + pos_;
        pos_ += count;
        return true;
    }
    size_t Left() const { return n_ - pos_; }
    const uint8_t* Here() const { return p_ + pos_; }

private:
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
};

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Needed because % keeps the sign of a: with m 640, -10 gives 630. m must be above zero.
inline int32_t PosMod(int32_t a, int32_t m) {
    const int32_t r = a % m;
    return r < 0 ? r + m : r;
}

} // namespace

// Payload bytes after the kind byte. 2688 is 56 x 48, one index for each pixel; 1344 is 28 x 48
// and 672 is 28 x 24; kind 4 holds a two-byte cell number. The 0x80 bit adds 2688 depth bytes, as
// in 672 + 2688 = 3360. -1 marks a kind without payload, which is parsed but not drawn.
int32_t TileKindPayload(uint8_t kind) {
    switch (kind) {
    case 1: return 2688;
    case 2: return 1344;
    case 3: return 672;
    case 4: return 2;
    case 0x81: return 5376;
    case 0x82: return 4032;
    case 0x83: return 3360;
    default: return -1;
    }
}

bool ParseTerrainTiles(const uint8_t* bytes, size_t size, TTerrainTileSet& out, std::string& error) {
    TReader r(bytes, size);
    int32_t version, tw, th, w, h;
    if (!r.Int32(version) || !r.Int32(tw) || !r.Int32(th) || !r.Int32(w) || !r.Int32(h)) {
        error = "the header is cut short";
        return false;
    }
    if (version != 1) {
        error = "version " + std::to_string(version) + " is not 1";
        return false;
    }
    if (tw != kTileWidth || th != kTileHeight) {
        error = "tile size " + std::to_string(tw) + " x " + std::to_string(th) + " is not 56 x 48";
        return false;
    }
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxTileCells) {
        error = "grid " + std::to_string(w) + " x " + std::to_string(h) + " is not 1 to 65536 cells";
        return false;
    }
    const uint8_t* pal;
    if (!r.Bytes(512, pal)) {
        error = "the palette is cut short";
        return false;
    }
    TTerrainTileSet t;
    t.width = w;
    t.height = h;
    for (int i = 0; i < 256; ++i) t.palette565[i] = Le16(pal + 2 * i);
    const int32_t count = w * h;
    t.cells.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* k;
        if (!r.Bytes(1, k)) {
            error = "cell " + std::to_string(i) + " is cut short";
            return false;
        }
        TTerrainCell& c = t.cells[static_cast<size_t>(i)];
        c.kind = *k;
        const int32_t len = TileKindPayload(c.kind);
        if (len > 0) {
            const uint8_t* payload;
            if (!r.Bytes(static_cast<size_t>(len), payload)) {
                error = "cell " + std::to_string(i) + " of kind " + std::to_string(c.kind) + " is cut short";
                return false;
            }
            if (c.kind == 4) {
                // For kind 4 offset is a cell number; for the others it is a position in t.data.
                // The target may come later in the file, so only its range can be checked here,
                // and PrepareTilePart looks at its kind.
                c.offset = Le16(payload);
                if (static_cast<int32_t>(c.offset) >= count) {
                    error = "cell " + std::to_string(i) + " refers to cell " + std::to_string(c.offset) +
                            " outside the grid";
                    return false;
                }
            } else {
                // Taken before the insert, so it marks the payload's first byte. A position is
                // stored, not a pointer, because t.data may move as it grows.
                c.offset = static_cast<uint32_t>(t.data.size());
                t.data.insert(t.data.end(), payload, payload + len);
            }
        }
        int32_t ignored;
        if (!r.Int32(ignored)) {
            error = "cell " + std::to_string(i) + " is cut short";
            return false;
        }
    }
    int32_t ignored;
    if (!r.Int32(ignored)) {
        error = "the end of the cells is cut short";
        return false;
    }
    t.water_paths.assign(r.Here(), r.Here() + r.Left());
    // out is written only here, so a refused file leaves the caller's set as it was.
    out = std::move(t);
    return true;
}

bool LoadTerrainTiles(const std::string& name) {
    TerrainLoadedForMission = true;
    if (name == g_name && g_tiles) return true;
    FreeTerrainTiles();
    const bool ok = LoadTerrainTileFile(name);
    // Set after the load, because FreeTerrainTiles inside it clears g_name.
    g_name = name;
    return ok;
}

bool LoadTerrainTileFile(const std::string& name) {
    const std::optional<TDataBlock> file = LoadDataFile(name);
    if (!file) {
        FreeTerrainTiles();
        return false;
    }
    return LoadTerrainTileBytes(file->data(), file->size(), name);
}

bool LoadTerrainTileBytes(const uint8_t* bytes, size_t size, const std::string& name) {
    FreeTerrainTiles();
    auto t = std::make_unique<TTerrainTileSet>();
    std::string error;
    if (!ParseTerrainTiles(bytes, size, *t, error)) {
        DebugLog(13, "Terrain tile file " + name + " refused: " + error + "; the map is drawn from its ground image");
        return false;
    }
    if (g_palette == nullptr) g_palette = new tspritepal;
    for (int i = 0; i < 256; ++i) {
        const uint16_t c = t->palette565[i];
        // For a 555 display red and green move down one bit and the lowest green bit is lost,
        // while blue stays: 0xFFFF becomes 0x7FFF and 0x07E0 becomes 0x03E0.
        g_palette->c[i] = Display565 ? c : static_cast<uint16_t>(((c >> 1) & 0x7FE0) | (c & 0x1F));
    }
    RegisterPalette(g_palette, 1, 0, "Terrain", 0);
    g_tiles = std::move(t);
    LoadWaterPaths(g_tiles->water_paths, name);
    return true;
}

void FreeTerrainTiles() {
    g_tiles.reset();
    g_name.clear();
    FreeWaterPaths();
}

bool HasNoTerrainTiles() { return !g_tiles || g_palette == nullptr; }
const TTerrainTileSet* CurrentTerrainTiles() { return g_tiles.get(); }
tspritepal* GetTerrainPalette() { return g_palette; }
const std::string& TerrainTileName() { return g_name; }

uint8_t GetTerrainDepthAt(int32_t x, int32_t y) {
    if (!g_tiles) return 0;
    const int32_t tx = x + kTileImageLeft, ty = y + kTileImageTop;
    if (tx < 0 || ty < 0) return 0;
    const int32_t cx = tx / kTileWidth, cy = ty / kTileHeight;
    if (cx >= g_tiles->width || cy >= g_tiles->height) return 0;
    const TTerrainCell& c = g_tiles->cells[static_cast<size_t>(cx + g_tiles->width * cy)];
    if (c.kind != 0x81) return 0;
    // The depth bytes follow the 2688 colour bytes, 56 to a row. At tx 60, ty 50 the cell is (1,
    // 1) and the byte is 2688 + 4 + 56 * 2 = 2804.
    return g_tiles->data[c.offset + 2688 + static_cast<uint32_t>(tx % kTileWidth + kTileWidth * (ty % kTileHeight))];
}

namespace {

// DepthByteToZ of n bytes, 8 at a time where the processor has SSE2: the
// byte in both halves of a word is the byte times 257.
void DepthBytesToZ(const uint8_t* in, uint16_t* out, int32_t n) {
    int32_t i = 0;
#if defined(__SSE2__)
    // The mask keeps the byte's top two bits in bits 15 and 14 and its low six in bits 5 to 0:
    // 0x81 is doubled to 0x8181, masked to 0x8001 and ends as 0x8021.
    const __m128i mask = _mm_set1_epi16(static_cast<short>(0xC03F)), base = _mm_set1_epi16(32);
    for (; i + 8 <= n; i += 8) {
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
        const __m128i w = _mm_unpacklo_epi8(b, b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi16(_mm_and_si128(w, mask), base));
    }
#endif
    for (; i < n; ++i) out[i] = DepthByteToZ(in[i]);
}

// n pixels of the palette's colours of n indices, four at a time.
void ColourRun(const uint8_t* in, const uint16_t* pal, uint16_t* out, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint16_t a = pal[in[i]], b = pal[in[i + 1]], c = pal[in[i + 2]], d = pal[in[i + 3]];
        out[i] = a;
        out[i + 1] = b;
        out[i + 2] = c;
        out[i + 3] = d;
    }
    for (; i < n; ++i) out[i] = pal[in[i]];
}

// The same where an index stands for two pixels of a row: pixel x of the
// tile takes index x / 2; the run starts at tile pixel sx.
void HalfWidthColourRun(const uint8_t* in, int32_t sx, const uint16_t* pal, uint16_t* out, int32_t n) {
    int32_t i = 0;
    // An odd start is the second half of an index, so one pixel is written alone: at sx 5 it takes
    // index 2, and the pairs go on from index 3.
    if ((sx & 1) != 0 && n > 0) out[i++] = pal[in[sx / 2]];
    const uint8_t* at = in + (sx + i) / 2;
    // Four indices, eight pixels, to a store.
    for (; i + 8 <= n; i += 8, at += 4) {
        const uint64_t a = pal[at[0]], b = pal[at[1]], c = pal[at[2]], d = pal[at[3]];
        // Multiplying by 0x10001 puts a colour in both halves of 32 bits, 0x1234 giving
        // 0x12341234. The first index sits in the low half, which comes first in memory on a
        // little-endian processor.
        const uint64_t v = a * 0x10001u | (b * 0x10001u) << 32;
        const uint64_t u = c * 0x10001u | (d * 0x10001u) << 32;
        std::memcpy(out + i, &v, 8);
        std::memcpy(out + i + 4, &u, 8);
    }
    for (; i + 2 <= n; i += 2) out[i] = out[i + 1] = pal[*at++];
    if (i < n) out[i] = pal[*at];
}

} // namespace

namespace {

// The part src (inside the tile) of one cell at dst (logical, of the layer),
// ready to be drawn row by row.
struct TTilePart {
    const uint8_t* px = nullptr;
    const uint8_t* depth = nullptr; // kind 0x81 only
    uint8_t kind = 0;
    int32_t lx0 = 0; // the physical column of dst's left edge
    TRect dst{}, src{};
};

bool PrepareTilePart(const tlayer* layer, int32_t cx, int32_t cy, const TRect& dst, const TRect& src, TTilePart& part) {
    if (!g_tiles || layer == nullptr || layer->dx <= 0 || layer->dy <= 0) return false;
    const TTerrainTileSet& t = *g_tiles;
    if (cx < 0 || cy < 0 || cx >= t.width || cy >= t.height) return false;
    const TTerrainCell* c = &t.cells[static_cast<size_t>(cx + t.width * cy)];
    // One reference is followed; if that cell is a reference too, the next line refuses it, which
    // rules out loops.
    if (c->kind == 4) c = &t.cells[c->offset];
    if (c->kind == 4 || TileKindPayload(c->kind) < 0 || src.Right - src.Left <= 0) return false;
    part.kind = c->kind;
    part.px = t.data.data() + c->offset;
    part.depth = c->kind == 0x81 ? part.px + 2688 : nullptr;
    part.lx0 = PosMod(dst.Left + (layer->floating ? layer->origin_x : 0), layer->dx);
    part.dst = dst;
    part.src = src;
    return true;
}

// Row `row` of a part: in at most two runs, split where the layer wraps; the
// cell kind picks the loop. A quarter-resolution cell's odd rows repeat the
// row above them (the part's previous row, already drawn).
void DrawTilePartRow(tlayer* layer, const TTilePart& p, int32_t row, const uint16_t* pal) {
    const int32_t w = p.src.Right - p.src.Left;
    const int32_t sy = p.src.Top + row;
    const int32_t oy = layer->floating ? layer->origin_y : 0;
    const int32_t ly = PosMod(p.dst.Top + row + oy, layer->dy);
    uint16_t* out = layer->Row(ly);
    uint16_t* zout = layer->HasZ() ? layer->ZRow(ly) : nullptr;
    const uint8_t* depth_row = p.depth != nullptr ? p.depth + 56 * sy : nullptr;
    const uint8_t k = p.kind & 0x7F;
    // Null on the part's first row: if the part starts on an odd tile row, the row above it is not
    // this part's, and the indices are read afresh.
    const uint16_t* above = row > 0 ? layer->Row(PosMod(p.dst.Top + row - 1 + oy, layer->dy)) : nullptr;
    // A layer one row high wraps onto itself, and above != out keeps memcpy from copying a row
    // over itself.
    const bool repeat = k == 3 && above != nullptr && above != out && (sy & 1) != 0;
    // With dx 640, lx0 630 and a width of 56, the first run has 10 pixels and the second has 46
    // from column 0.
    for (int32_t from = 0, lx = p.lx0, n = 0; from < w; from += n, lx = 0) {
        n = std::min(w - from, layer->dx - lx);
        uint16_t* o = out + lx;
        const int32_t sx0 = p.src.Left + from;
        if (repeat) std::memcpy(o, above + lx, static_cast<size_t>(n) * 2);
        else if (k == 1) ColourRun(p.px + 56 * sy + sx0, pal, o, n);
        else HalfWidthColourRun(p.px + 28 * (k == 2 ? sy : sy / 2), sx0, pal, o, n);
        if (zout == nullptr) continue;
        uint16_t* z = zout + lx;
        // Without depth bytes the plane still gets 32, the value a depth byte of 0 gives, so that
        // old depth does not show through.
        if (depth_row != nullptr) DepthBytesToZ(depth_row + sx0, z, n);
        else FillSpan16(z, n, 32);
    }
}

} // namespace

// The size comes from src; of dst only the left and top are used. g_palette is set whenever
// g_tiles is, since loading makes the palette first.
void DrawTerrainTiles(tlayer* layer, int32_t cx, int32_t cy, const TRect& dst, const TRect& src) {
    TTilePart part;
    if (!PrepareTilePart(layer, cx, cy, dst, src, part)) return;
    for (int32_t row = 0; row < src.Bottom - src.Top; ++row) DrawTilePartRow(layer, part, row, g_palette->c);
}

void DrawTerrainRect(tlayer* layer, const TRect& rect) {
    if (!g_tiles) return;
    const TRect t = OffsetRectBy(rect, ViewLeft + kTileImageLeft, ViewTop + kTileImageTop);
    if (t.Left < 0 || t.Top < 0 || RectIsEmpty(t)) {
        // Parts left of or above the tile image have no tiles: draw only what lies inside.
        TRect inside = IntersectRects(t, TRect{0, 0, 1 << 30, 1 << 30});
        if (RectIsEmpty(inside)) return;
        // The clipped rectangle is not empty and starts at 0 or beyond, so the second call cannot
        // come back here.
        DrawTerrainRect(layer, OffsetRectBy(inside, -(ViewLeft + kTileImageLeft), -(ViewTop + kTileImageTop)));
        return;
    }
    const int32_t c0 = t.Left / kTileWidth, r0 = t.Top / kTileHeight;
    // The ends are rounded up: t from 50 to 120 gives c0 = 0 and c1 = 175 / 56 = 3, so cells 0, 1
    // and 2 are drawn.
    const int32_t c1 = (t.Right + kTileWidth - 1) / kTileWidth, r1 = (t.Bottom + kTileHeight - 1) / kTileHeight;
    // A row of cells at a time, drawn pixel row by pixel row across all its
    // cells: each row of the layer and of its depth plane is then written
    // from left to right in one sweep, not in pieces a cell wide 48 rows
    // apart, which the memory system follows far worse (the pixels are the
    // same: no two cells of a row overlap).
    static std::vector<TTilePart> parts;
    for (int32_t cy = r0; cy < r1; ++cy) {
        parts.clear();
        int32_t rows = 0;
        for (int32_t cx = c0; cx < c1; ++cx) {
            const TRect cell{cx * kTileWidth, cy * kTileHeight, (cx + 1) * kTileWidth, (cy + 1) * kTileHeight};
            const TRect part = IntersectRects(cell, t);
            if (RectIsEmpty(part)) continue;
            const TRect src = OffsetRectBy(part, -cell.Left, -cell.Top);
            const TRect dst = OffsetRectBy(part, -(ViewLeft + kTileImageLeft), -(ViewTop + kTileImageTop));
            TTilePart p;
            if (!PrepareTilePart(layer, cx, cy, dst, src, p)) continue;
            parts.push_back(p);
            // The same for each part, as the cells of one row share the top and bottom of the cut.
            rows = src.Bottom - src.Top;
        }
        for (int32_t row = 0; row < rows; ++row)
            for (const TTilePart& p : parts) DrawTilePartRow(layer, p, row, g_palette->c);
    }
}

} // namespace korv
