// Picture-set files: loading with every field checked once, the frame-share
// table, the per-kind choice of blitter and the warp frames.
#include "graphics/picset.h"

#include <algorithm>
#include <cctype>

#include "core/datafile.h"
#include "core/log.h"
#include "graphics/layer.h"
#include "graphics/pixel_format.h"
#include "graphics/sprite_blit.h"
#include "graphics/sprite_blit_runs.h"
#include "graphics/sprite_palette.h"

namespace korv {

// Makes DrawZ use the tinted blitters for Z frames with a depth of 0 or more. It stays set between
// calls until it is changed here or DrawZFloat clears it.
bool ZDrawMode = false;
void SetZDrawMode(bool flag) { ZDrawMode = flag; }

namespace {

class TPicSetLog : public TObjLog {
public:
    TPicSetLog() : TObjLog("TPicSet") {}
    void DescribeItem(const void* item) override {
        DebugLog(9, Name() + ": " + static_cast<const TPicSet*>(item)->FileName);
    }
};

TPicSetLog& PicSetLog() {
    // Never destroyed: picture sets with static storage leave it at exit.
    static TPicSetLog* log = new TPicSetLog;
    return *log;
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The largest warp frame: a 4096 x 4096 screen area.
constexpr uint64_t kMaxWarpPixels = 4096ull * 4096ull;

bool Fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

// Walks items of a run-length stream until w*h pixels are coded; step reads
// one item at p and returns the pixels it codes and its length in bytes
// (0 when it does not fit).
template <class Step>
bool WalkItems(const uint8_t* data, size_t size, uint64_t need, std::string& why, Step step) {
    // The check against size comes before each step, so a step may read its first byte without a
    // test of its own. An item that codes no pixels still moves p forward, so the loop ends at the
    // latest when the data does. The last item may code more pixels than are needed, and bytes
    // after it are not looked at.
    size_t p = 0;
    uint64_t total = 0;
    while (total < need) {
        if (p >= size) return Fail(why, "data ends after " + std::to_string(total) + " of " + std::to_string(need) +
                                            " pixels");
        uint32_t pixels = 0;
        const size_t len = step(data + p, size - p, pixels);
        if (len == 0) return Fail(why, "an item runs past the end of the data at byte " + std::to_string(p));
        p += len;
        total += pixels;
    }
    return true;
}

// Rows reached through a table of h u32 offsets (counted from base), each
// coding w pixels in units of two bytes.
template <class Pixels>
bool CheckRowTable(uint16_t w, uint16_t h, const uint8_t* data, size_t size, size_t base, std::string& why,
                   Pixels pixels) {
    const size_t table = 4 * static_cast<size_t>(h);
    if (size < table) return Fail(why, "the row table does not fit");
    for (uint32_t r = 0; r < h; ++r) {
        // The sum is kept in 64 bits, so a large offset cannot wrap round to a small position and
        // pass the test below. The rows are checked one by one, so they may overlap or come in a
        // different order in the data.
        uint64_t p = static_cast<uint64_t>(base) + U32(data + 4 * r);
        uint32_t total = 0;
        while (total < w) {
            if (p + 2 > size) return Fail(why, "row " + std::to_string(r) + " runs past the end of the data");
            total += pixels(data + p);
            p += 2;
        }
    }
    return true;
}

} // namespace

// Confirms that a frame's data really codes all of its width times height pixels. The loader
// refuses frames that fail, and DrawWarp relies on this when it walks rows without testing for the
// end of the data.
bool CheckFrameData(char kind, uint16_t w, uint16_t h, const uint8_t* data, size_t size, std::string& why) {
    const uint64_t need = static_cast<uint64_t>(w) * h;
    if (need == 0) return true;
    switch (kind) {
    case 'E':
    case 'Q':
        if (size < need) return Fail(why, "data holds " + std::to_string(size) + " of " + std::to_string(need) + " pixels");
        return true;
    case 'A':
        return WalkItems(data, size, need, why, [](const uint8_t* p, size_t left, uint32_t& px) -> size_t {
            // With the top bit set, the item is one pixel in three bytes, the last two being its
            // colour. Otherwise it is a single byte giving a run length, where 0 stands for 128.
            if (p[0] & 0x80) {
                px = 1;
                return left >= 3 ? 3 : 0;
            }
            px = p[0] ? p[0] : 128;
            return 1;
        });
    case 'X':
    case 'C':
        return WalkItems(data, size, need, why, [](const uint8_t* p, size_t left, uint32_t& px) -> size_t {
            const uint8_t b = p[0];
            // Below 0x80 the byte is a run length on its own. From 0x80 to 0xBF the low six bits
            // count the pixels and one more byte follows; from 0xC0 one byte follows per pixel. So
            // 0x85 codes 5 pixels in 2 bytes, and 0xC5 codes 5 pixels in 6 bytes.
            if (b < 0x80) {
                px = b;
                return 1;
            }
            px = b & 63;
            const size_t len = b < 0xC0 ? 2 : 1 + px;
            return left >= len ? len : 0;
        });
    case 'S':
    case 'M':
        return WalkItems(data, size, need, why, [](const uint8_t* p, size_t, uint32_t& px) -> size_t {
            px = p[0] & 0x7F;
            return 1;
        });
    case 'Z':
        // Z offsets count from the end of the row table, T offsets from the start of the data. For
        // a Z frame 10 rows high, offset 0 therefore means byte 40.
        return CheckRowTable(w, h, data, size, 4 * static_cast<size_t>(h), why,
                             [](const uint8_t* p) -> uint32_t { return p[0] == 0 ? p[1] : 1; });
    case 'T':
        return CheckRowTable(w, h, data, size, 0, why,
                             [](const uint8_t* p) -> uint32_t { return p[1] == 0xFF ? p[0] : 1; });
    default:
        return Fail(why, std::string("unknown frame kind '") + kind + "'");
    }
}

// ---- TPic ----

namespace {

const uint16_t* Pal(const uint16_t* p) { return p ? p : BlackPalette(); }

// The value is widened before the sign changes, since the lowest int32_t has no positive
// counterpart. The result keeps only the low 16 bits, so -70000 gives 4464.
uint16_t Magnitude(int32_t z) { return static_cast<uint16_t>(z < 0 ? -static_cast<int64_t>(z) : z); }

// The C++ remainder takes the sign of the dividend: -3 % 10 is -3, which becomes 7 here, a usable
// column in the layer.
int32_t PositiveMod(int64_t a, int32_t m) {
    const int64_t r = a % m;
    return static_cast<int32_t>(r < 0 ? r + m : r);
}

// Draws a frame into a floating layer through a drawer for plain layers. The
// part of the frame inside the logical clip is at most the layer's size, so
// it crosses the layer's right and bottom edges at most once each: it is
// drawn as up to four pieces, each with the frame at its physical place and
// the piece as the clip.
template <class Draw>
void DrawWrapped(const TBlitGeom& g, const TBlitWrap& wrap, Draw&& draw) {
    const int32_t W = wrap.width, H = wrap.height;
    if (W <= 0 || H <= 0) return;
    const int64_t fl = static_cast<int64_t>(g.x) + g.ox, ft = static_cast<int64_t>(g.y) + g.oy;
    const int64_t l = std::max<int64_t>(fl, g.clip_left), t = std::max<int64_t>(ft, g.clip_top);
    const int64_t r = std::min<int64_t>(fl + g.w, static_cast<int64_t>(g.clip_left) + g.clip_width);
    const int64_t b = std::min<int64_t>(ft + g.h, static_cast<int64_t>(g.clip_top) + g.clip_height);
    if (r <= l || b <= t) return;
    const int32_t vw = static_cast<int32_t>(std::min<int64_t>(r - l, W));
    const int32_t vh = static_cast<int32_t>(std::min<int64_t>(b - t, H));
    const int32_t px = PositiveMod(l + wrap.origin_x, W), py = PositiveMod(t + wrap.origin_y, H);
    // Per axis: the piece up to the edge, then the rest from 0.
    struct Piece {
        int32_t from, size;
        int64_t shift;
    };
    // Example: W is 100, l is 90, the origin is 0 and 30 columns are visible. The first piece
    // starts at column 90, is 10 wide and has shift 0; the second starts at 0, is 20 wide and has
    // shift -100, so the frame continues where the first piece stopped. Without a crossing the
    // second size is 0 or negative and the loops skip it.
    const Piece cols[2] = {{px, std::min(vw, W - px), px - l}, {0, px + vw - W, px - l - W}};
    const Piece rows[2] = {{py, std::min(vh, H - py), py - t}, {0, py + vh - H, py - t - H}};
    for (const Piece& ry : rows) {
        if (ry.size <= 0) continue;
        for (const Piece& cx : cols) {
            if (cx.size <= 0) continue;
            TBlitGeom p = g;
            p.x = static_cast<int32_t>(g.x + cx.shift);
            p.y = static_cast<int32_t>(g.y + ry.shift);
            p.clip_left = cx.from;
            p.clip_width = cx.size;
            p.clip_top = ry.from;
            p.clip_height = ry.size;
            draw(p);
        }
    }
}

// A Z frame drawn with depth into a layer that may wrap (floating or not).
void DrawZWrapped(const TPic& pic, tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, uint16_t z) {
    const TBlitGeom g =
        MakeBlitGeom(layer, x, y, pic.Width, pic.Height, pic.OffsetX, pic.OffsetY, layer->floating != 0);
    const TBlitWrap w = MakeBlitWrap(layer);
    // The blitter for raw data takes the wrap and handles it itself. The one for runs knows only
    // plain layers, so it has to go through DrawWrapped.
    if (!pic.Runs) {
        blit_z_float(pic.Data.data(), layer->pixels, layer->pitch, layer->zoffset, Pal(palette), g, z, w);
        return;
    }
    DrawWrapped(g, w, [&](const TBlitGeom& p) {
        blit_runs_z(*pic.Runs, layer->pixels, layer->pitch, layer->zoffset, Pal(palette), p, z);
    });
}

} // namespace

// Right and bottom are exclusive: a frame 20 wide with offset -8, placed at x 100, covers columns
// 92 to 111 and has Right 112.
TRect TPic::GetRect(int32_t x, int32_t y) const {
    const int32_t l = x + OffsetX, t = y + OffsetY;
    return TRect{l, t, l + Width, t + Height};
}

// Draws without depth, so Z and T frames do nothing here. Each kind uses its decoded runs when it
// has them and otherwise its raw data. A and S take no palette; for E and X a null palette becomes
// the black one.
void TPic::Draw(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette) const {
    if (!layer || !Drawable()) return;
    const TBlitGeom g = MakeBlitGeom(layer, x, y, Width, Height, OffsetX, OffsetY);
    const uint8_t* d = Data.data();
    switch (Kind) {
    case 'A':
        if (Runs) (Display565 ? blit_runs_a565 : blit_runs_a555)(*Runs, layer->pixels, layer->pitch, g);
        else (Display565 ? blit_a565 : blit_a555)(d, layer->pixels, layer->pitch, g);
        break;
    case 'E':
        if (Runs) blit_runs_e(*Runs, layer->pixels, layer->pitch, Pal(palette), g, Display565);
        else (Display565 ? blit_e565 : blit_e555)(d, layer->pixels, layer->pitch, Pal(palette), g);
        break;
    case 'S':
        if (Runs) blit_runs_s(*Runs, layer->pixels, layer->pitch, g, Display565);
        else (Display565 ? blit_s565 : blit_s555)(d, layer->pixels, layer->pitch, g);
        break;
    case 'X': DrawX(layer, g, palette); break;
    default: break;
    }
}

void TPic::DrawX(tlayer* layer, const TBlitGeom& g, const uint16_t* palette) const {
    if (Runs) blit_runs_x(*Runs, layer->pixels, layer->pitch, Pal(palette), g);
    else blit_x(Data.data(), layer->pixels, layer->pitch, Pal(palette), g);
}

// The sign of z picks the blitter and only its magnitude is passed on as depth. For A, a negative
// z selects the flat variants; for Z, those that leave the depth plane unwritten. S ignores the
// sign. Floating layers take only Z and S frames, and there the sign makes no difference.
void TPic::DrawZ(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, int32_t z) const {
    if (!layer || !Drawable()) return;
    const uint8_t* d = Data.data();
    const uint16_t mag = Magnitude(z);
    if (layer->floating) {
        if (!layer->HasZ()) return;
        if (Kind == 'Z') DrawZWrapped(*this, layer, x, y, palette, mag);
        else if (Kind == 'S') {
            const TBlitGeom g = MakeBlitGeom(layer, x, y, Width, Height, OffsetX, OffsetY, true);
            const TBlitWrap w = MakeBlitWrap(layer);
            if (!Runs) {
                blit_s_float_z(d, layer->pixels, layer->pitch, layer->zoffset, g, mag, w);
                return;
            }
            DrawWrapped(g, w, [&](const TBlitGeom& p) {
                blit_runs_s_z(*Runs, layer->pixels, layer->pitch, layer->zoffset, p, mag, Display565);
            });
        }
        return;
    }
    const TBlitGeom g = MakeBlitGeom(layer, x, y, Width, Height, OffsetX, OffsetY);
    // X frames carry no depth. They are drawn before the test for a z plane, so they also appear
    // on layers without one.
    if (Kind == 'X') {
        DrawX(layer, g, palette);
        return;
    }
    // The depth kinds need a z plane; without one they draw nothing.
    if (!layer->HasZ()) return;
    const int32_t zo = layer->zoffset;
    switch (Kind) {
    case 'A':
        if (Runs && z >= 0) blit_runs_a_z(*Runs, layer->pixels, layer->pitch, zo, g, mag, Display565);
        else if (Runs) blit_runs_a_zflat(*Runs, layer->pixels, layer->pitch, zo, g, mag, Display565);
        else if (z >= 0) (Display565 ? blit_a565_z : blit_a555_z)(d, layer->pixels, layer->pitch, zo, g, mag);
        else (Display565 ? blit_a565_zflat : blit_a555_zflat)(d, layer->pixels, layer->pitch, zo, g, mag);
        break;
    case 'S':
        if (Runs) blit_runs_s_z(*Runs, layer->pixels, layer->pitch, zo, g, mag, Display565);
        else (Display565 ? blit_s565_z : blit_s555_z)(d, layer->pixels, layer->pitch, zo, g, mag);
        break;
    case 'Z':
        if (z < 0) {
            if (Runs) blit_runs_z_nowrite(*Runs, layer->pixels, layer->pitch, zo, Pal(palette), g, mag);
            else blit_z_nowrite(d, layer->pixels, layer->pitch, zo, Pal(palette), g, mag);
        } else if (ZDrawMode) {
            if (Runs) blit_runs_z_tinted(*Runs, layer->pixels, layer->pitch, zo, Pal(palette), g, mag);
            else blit_z_tinted(d, layer->pixels, layer->pitch, zo, Pal(palette), g, mag);
        } else if (Runs) {
            blit_runs_z(*Runs, layer->pixels, layer->pitch, zo, Pal(palette), g, mag);
        } else {
            blit_z(d, layer->pixels, layer->pitch, zo, Pal(palette), g, mag);
        }
        break;
    default: break;
    }
}

void TPic::DrawZFloat(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, int32_t z) const {
    // Cleared before the checks, so even a call that draws nothing switches the tinted mode off
    // for later DrawZ calls.
    ZDrawMode = false;
    if (!layer || !Drawable() || Kind != 'Z' || !layer->HasZ()) return;
    DrawZWrapped(*this, layer, x, y, palette, static_cast<uint16_t>(z));
}

void TPic::DrawZTest(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, uint16_t z, uint16_t bias,
                     int32_t mode) const {
    if (!layer || !Drawable() || Kind != 'Z' || !layer->HasZ()) return;
    const TBlitGeom g = MakeBlitGeom(layer, x, y, Width, Height, OffsetX, OffsetY);
    if (Runs) {
        blit_runs_z_pattern(*Runs, layer->pixels, layer->pitch, layer->zoffset, Pal(palette), g, z, bias, mode);
        return;
    }
    const uint8_t* d = Data.data();
    switch (mode) {
    case 1: blit_z_pattern1(d, layer->pixels, layer->pitch, layer->zoffset, Pal(palette), g, z, bias); break;
    case 2: blit_z_pattern2(d, layer->pixels, layer->pitch, layer->zoffset, Pal(palette), g, z, bias); break;
    case 3: blit_z_pattern3(d, layer->pixels, layer->pitch, layer->zoffset, Pal(palette), g, z, bias); break;
    default: break;
    }
}

void TPic::HitTestZ(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, uint16_t z, int32_t& countA,
                    int32_t& countB) const {
    // A frame that is not loaded leaves the caller's counts as they were. From here on they are
    // zeroed first, so any other early return reports 0 and 0.
    if (!Loaded) return;
    countA = 0;
    countB = 0;
    if (!layer || !Drawable() || Kind != 'Z' || !layer->HasZ()) return;
    const TBlitGeom g = MakeBlitGeom(layer, x, y, Width, Height, OffsetX, OffsetY);
    if (Runs) blit_runs_z_hittest(*Runs, layer->pixels, layer->pitch, layer->zoffset, Pal(palette), g, z, &countA, &countB);
    else blit_z_hittest(Data.data(), layer->pixels, layer->pitch, layer->zoffset, Pal(palette), g, z, &countA, &countB);
}

void TPic::DrawXBlended(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette) const {
    if (!layer || !Drawable() || Kind != 'X') return;
    const TBlitGeom g = MakeBlitGeom(layer, x, y, Width, Height, OffsetX, OffsetY);
    if (Runs) blit_runs_x_half(*Runs, layer->pixels, layer->pitch, Pal(palette), g, Display565);
    else (Display565 ? blit_x565_half : blit_x555_half)(Data.data(), layer->pixels, layer->pitch, Pal(palette), g);
}

// Each coded pixel names a position in a saved copy of the background and takes its colour from
// there. The rectangle is copied before the first write, because a pixel may need one that an
// earlier step has already replaced.
void TPic::DrawWarp(tlayer* layer, int32_t x, int32_t y) const {
    if (!layer || !Drawable() || Kind != 'T' || !Owner || layer->floating) return;
    const TRect f = GetRect(x, y);
    TRect r{std::max({f.Left, layer->clip.Left, 0}), std::max({f.Top, layer->clip.Top, 0}),
            std::min({f.Right, layer->clip.Right, layer->dx}), std::min({f.Bottom, layer->clip.Bottom, layer->dy})};
    if (r.Left >= r.Right || r.Top >= r.Bottom) return;
    const int32_t vw = r.Right - r.Left;
    const size_t count = static_cast<size_t>(vw) * static_cast<size_t>(r.Bottom - r.Top);
    // The buffer holds the widest by the highest frame of the set and is shared by all its frames,
    // so its contents last only for one call.
    if (count > Owner->WarpBuffer.size()) return;
    uint16_t* buffer = const_cast<uint16_t*>(Owner->WarpBuffer.data());
    paste_layer2linear_clip(layer, r, buffer);
    const uint8_t* data = Data.data();
    for (int32_t row = r.Top; row < r.Bottom; ++row) {
        const uint8_t* p = data + U32(data + 4 * static_cast<size_t>(row - f.Top));
        int32_t skip = r.Left - f.Left, col = 0;
        while (skip > 0) {
            const uint16_t w = U16(p);
            p += 2;
            if ((w >> 8) == 0xFF) {
                const int32_t n = w & 0xFF;
                // Columns left of the clip are used up here. When a run of 8 meets a skip of 5,
                // the remaining 3 transparent pixels carry over as col, and drawing starts at the
                // fourth visible column.
                if (n > skip) {
                    col = n - skip;
                    skip = 0;
                } else {
                    skip -= n;
                }
            } else {
                --skip;
            }
        }
        uint16_t* out = layer->Row(row) + r.Left;
        while (col < vw) {
            const uint16_t w = U16(p);
            p += 2;
            if ((w >> 8) == 0xFF) {
                col += w & 0xFF;
            } else {
                // An index beyond the saved rectangle leaves the pixel as it is.
                if (w < count) out[col] = buffer[w];
                ++col;
            }
        }
    }
}

// Steps through the items just as CheckFrameData does for kind A, so that a colour byte is never
// taken for the start of an item. It changes the data in place and must run only once per frame: a
// second pass would convert colours that are already 555.
void TPic::ConvertAlphaTo555() {
    const size_t n = Data.size();
    for (size_t p = 0; p < n;) {
        if (Data[p] & 0x80) {
            if (p + 2 < n) {
                const uint16_t c = Pixel565To555(U16(&Data[p + 1]));
                Data[p + 1] = static_cast<uint8_t>(c);
                Data[p + 2] = static_cast<uint8_t>(c >> 8);
            }
            p += 3;
        } else {
            ++p;
        }
    }
}

namespace {

// The extra block's bounds for the cursor readers.
bool ExtraHas(const TPic* pic, const uint8_t* cursor, size_t values) {
    if (!pic || !cursor || pic->Extra.empty()) return false;
    const uint8_t* begin = pic->Extra.data();
    const uint8_t* end = begin + pic->Extra.size();
    // Values are 16 bits wide, hence two bytes each. A cursor at the very end is still valid but
    // has nothing left, so a read there fails.
    return cursor >= begin && cursor <= end && static_cast<size_t>(end - cursor) >= 2 * values;
}

} // namespace

void PicExtraReadXY(const TPic* pic, const uint8_t*& cursor, int32_t& x, int32_t& y) {
    // A failed read returns zeros and sets the cursor to null. ExtraHas rejects a null cursor, so
    // the following reads in a chain fail as well and the caller can test once at the end.
    if (!ExtraHas(pic, cursor, 2)) {
        x = y = 0;
        cursor = nullptr;
        return;
    }
    x = I16(cursor);
    y = I16(cursor + 2);
    cursor += 4;
}

void PicExtraReadXYZ(const TPic* pic, const uint8_t*& cursor, int32_t& a, int32_t& b, int32_t& c) {
    if (!ExtraHas(pic, cursor, 3)) {
        a = b = c = 0;
        cursor = nullptr;
        return;
    }
    a = I16(cursor);
    b = I16(cursor + 2);
    c = I16(cursor + 4);
    cursor += 6;
}

// Passes over one pair of values. The block kept in Extra begins with the frame's own offsets, so
// a cursor set to its start meets that pair first.
void PicExtraSkip(const TPic* pic, const uint8_t*& cursor) {
    if (!ExtraHas(pic, cursor, 2)) {
        cursor = nullptr;
        return;
    }
    cursor += 4;
}

// ---- TPicSet ----

namespace {

// The widest by the highest frame that draws (empty frames draw nothing).
uint64_t WarpExtent(const std::vector<std::unique_ptr<TPic>>& frames) {
    // Width and height are maximised separately and may come from different frames: one of 200 x
    // 10 and one of 20 x 100 give 200 * 100 = 20000 pixels, enough for either.
    uint64_t mw = 0, mh = 0;
    for (size_t k = 1; k < frames.size(); ++k) {
        const TPic* p = frames[k].get();
        if (p->SharedFrame != 0) p = frames[static_cast<size_t>(p->SharedFrame)].get();
        if (p->Width == 0 || p->Height == 0) continue;
        mw = std::max<uint64_t>(mw, p->Width);
        mh = std::max<uint64_t>(mh, p->Height);
    }
    return mw * mh;
}

} // namespace

TPicSet::TPicSet(const std::string& name, bool noLoad, const std::string& frameTableName) : Name(name.substr(0, 60)) {
    // Frame 0 is an empty placeholder that GetPic returns for an index out of range, so it has to
    // exist even when nothing is loaded. Real frames count from 1.
    Frames.push_back(std::make_unique<TPic>(this));
    if (!noLoad) {
        // The table goes first, because loading the set decides from it which frames keep their
        // own data.
        if (!frameTableName.empty()) LoadFrameTable(frameTableName);
        if (!name.empty()) LoadFromFile(name);
    }
    PicSetLog().Add(this);
}

TPicSet::~TPicSet() { PicSetLog().Remove(this); }

void TPicSet::Clear() { Frames.resize(1); }

TPic* TPicSet::GetPic(uint32_t index) const {
    // Callers get a frame for any index and need no null check. One step along SharedFrame is
    // enough, since the loader accepts only tables whose targets have their own data.
    if (index >= Frames.size()) return Frames[0].get();
    TPic* p = Frames[index].get();
    if (p->SharedFrame != 0) return Frames[static_cast<size_t>(p->SharedFrame)].get();
    return p;
}

bool TPicSet::LoadFrameTable(const std::string& name) {
    int32_t size = 0;
    auto data = LoadDataFileSized(name, size);
    if (!data) return false;
    return LoadFrameTableBytes(data->data(), data->size(), name);
}

bool TPicSet::LoadFrameTableBytes(const uint8_t* bytes, size_t size, const std::string& name) {
    std::vector<int16_t> table(size / 2);
    for (size_t i = 0; i < table.size(); ++i) table[i] = I16(bytes + 2 * i);
    if (table.empty()) {
        DebugLog(13, "Frame-share table \"" + name + "\" refused: it holds no entries");
        return false;
    }
    FrameTable = std::move(table);
    return true;
}

bool TPicSet::LoadFromFile(const std::string& name) {
    int32_t size = 0;
    auto data = LoadDataFileSized(name, size);
    if (!data) return false;
    return LoadFromBytes(data->data(), data->size(), name);
}

// Builds the frames in a local list and moves them into the set only at the end, so a refused file
// leaves the frames loaded before in place. Before each read, the position is checked against the
// size.
bool TPicSet::LoadFromBytes(const uint8_t* bytes, size_t size, const std::string& name) {
    std::string why;
    auto refuse = [&](const std::string& text) {
        DebugLog(13, "Picture set \"" + name + "\" refused: " + text);
        return false;
    };
    if (size < 6) return refuse("the file is too short for its header");
    const size_t d = U16(bytes + 4);
    // Bytes 4 and 5 give the length of a variable header part. With a length of 10, the kind is at
    // byte 16, the frame count at bytes 17 and 18, and the first frame starts at byte 19.
    size_t pos = 6 + d;
    if (pos + 3 > size) return refuse("the file ends inside its header");
    const bool layout = bytes[2] == '.';
    const char kind = static_cast<char>(std::toupper(bytes[pos]));
    if (std::string("AESXZT").find(kind) == std::string::npos || kind == 0)
        return refuse(std::string("unknown frame kind '") + static_cast<char>(bytes[pos]) + "'");
    const uint32_t n = U16(bytes + pos + 1);
    pos += 3;

    // The frame-share table must fit this set: an entry per frame, each 0 or
    // a frame that has its own data. One that does not is not used.
    bool share = !FrameTable.empty();
    if (share) {
        std::string bad;
        if (FrameTable.size() < n + 1) bad = "it has " + std::to_string(FrameTable.size()) + " entries for " +
                                             std::to_string(n) + " frames";
        for (uint32_t k = 1; bad.empty() && k <= n; ++k) {
            const int32_t m = FrameTable[k];
            // The target's own entry must be 0, which rules out chains and a frame naming itself.
            // If entry 5 is 3, entry 3 has to be 0; were it 2, the whole table would be dropped
            // and every frame would use its own data.
            if (m < 0 || static_cast<uint32_t>(m) > n || (m > 0 && FrameTable[static_cast<size_t>(m)] != 0))
                bad = "entry " + std::to_string(k) + " names frame " + std::to_string(m);
        }
        if (!bad.empty()) {
            DebugLog(13, "Frame-share table of \"" + name + "\" not used: " + bad);
            share = false;
        }
    }

    std::vector<std::unique_ptr<TPic>> frames;
    frames.reserve(n + 1);
    frames.push_back(std::make_unique<TPic>(this));
    for (uint32_t k = 1; k <= n; ++k) {
        const std::string at = "frame " + std::to_string(k) + ": ";
        const bool skipData = share && FrameTable[k] != 0;
        auto pic = std::make_unique<TPic>(this);
        pic->Kind = kind;
        if (pos + 2 > size) return refuse(at + "the file ends before the frame");
        const size_t e = U16(bytes + pos);
        pos += 2;
        if (e > 0 && e < 4) return refuse(at + "an extra block of " + std::to_string(e) + " bytes");
        if (e > size - pos) return refuse(at + "the extra block runs past the end of the file");
        if (e > 0) {
            pic->OffsetX = I16(bytes + pos);
            pic->OffsetY = I16(bytes + pos + 2);
            if (!skipData) {
                pic->Extra.assign(bytes + pos, bytes + pos + e);
                pic->ExtraSize = static_cast<int32_t>(e);
            }
        }
        pos += e;
        if (8 > size - pos) return refuse(at + "the file ends inside the frame's size fields");
        pic->Width = U16(bytes + pos);
        pic->Height = U16(bytes + pos + 2);
        int64_t s = static_cast<int32_t>(U32(bytes + pos + 4));
        pos += 8;
        // A frame without area draws nothing, so whatever size is stored for it is ignored and the
        // next frame is read right after this field.
        if (pic->Width == 0 || pic->Height == 0) s = 0;
        if (s < 0) return refuse(at + "a negative data size");
        if (static_cast<uint64_t>(s) > size - pos) return refuse(at + "the data runs past the end of the file");
        if (!skipData) {
            if (!CheckFrameData(kind, pic->Width, pic->Height, bytes + pos, static_cast<size_t>(s), why))
                return refuse(at + why);
            if (s > 0) pic->Data.assign(bytes + pos, bytes + pos + s);
            pic->DataSize = static_cast<int32_t>(s);
        } else {
            // The bytes of a sharing frame are stepped over but neither checked nor kept. Its
            // offsets and size are still read, since the position must advance the same way for
            // each frame.
            pic->SharedFrame = FrameTable[k];
        }
        pos += static_cast<size_t>(s);
        pic->Loaded = true;
        frames.push_back(std::move(pic));
    }
    // Warp frames need a scratch copy of the background they cover, as large
    // as the widest by the highest frame.
    if (kind == 'T') {
        const uint64_t pixels = WarpExtent(frames);
        if (pixels > kMaxWarpPixels)
            return refuse("warp frames need a background buffer of " + std::to_string(pixels) + " pixels");
    }
    if (kind == 'Z' && !layout) DebugLog(13, "*** WARNING *** File \"" + name + "\" contains OLD ZBUFFER");
    // Must come before the runs are decoded, because they are made from Data and would otherwise
    // hold colours in the 565 layout. Sharing frames have no data to convert.
    if (!Display565 && kind == 'A')
        for (auto& f : frames)
            if (f->SharedFrame == 0) f->ConvertAlphaTo555();
    // The drawing forms, once the A colours are in the display's layout.
    if (HasSpriteRuns(kind)) {
        for (size_t k = 1; k < frames.size(); ++k) {
            TPic& f = *frames[k];
            if (f.SharedFrame != 0 || f.Data.empty()) continue;
            auto r = std::make_shared<TSpriteRuns>();
            if (!DecodeSpriteRuns(kind, f.Width, f.Height, f.Data.data(), f.Data.size(), *r, why)) {
                // An E or S frame too large for its drawing form is drawn from its data.
                if (kind == 'E' || kind == 'S') continue;
                return refuse("frame " + std::to_string(k) + ": " + why);
            }
            f.Runs = std::move(r);
        }
    }

    // Nothing can refuse the file from here on. The old frames are destroyed by this move, so
    // pointers obtained earlier from GetPic no longer hold.
    Frames = std::move(frames);
    Kind = kind;
    CurrentDepthLayout = layout;
    LoadedName = name.substr(0, 60);
    FileName = name;
    Loaded = true;
    // Needs the new Frames in place, as the size of the buffer is worked out from them.
    if (kind == 'T') PrepareWarpBuffer();
    return true;
}

void TPicSet::PrepareWarpBuffer() {
    const size_t pixels = static_cast<size_t>(WarpExtent(Frames));
    WarpBuffer.assign(pixels, 0);
    WarpBufferSize = static_cast<int32_t>(pixels * 2);
}

size_t LivePicSetCount() { return PicSetLog().Items().size(); }
void DumpPicSetLog() { PicSetLog().Dump(); }

} // namespace korv
