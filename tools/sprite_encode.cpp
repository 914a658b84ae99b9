// Encoders of the sprite frame kinds and of the picture-set, frame-share and
// palette files.
#include "tools/sprite_encode.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace korv::spriteenc {

namespace {

// The low byte goes first, and bits of v above the sixteenth are dropped.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Overwrites four bytes that must already be in the buffer, low byte first. EncodeZ and EncodeT
// reserve their row table up front and fill in each entry when the start of that row is known.
void Set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

struct TRGB8 {
    int r, g, b;
};
// The low bits lost in packing come back as zeros, so 0xFFFF unpacks to 248, 252, 248.
// NearestIndex unpacks both colours this way, so equal 565 values are at distance 0.
TRGB8 Unpack565(uint16_t c) { return {((c >> 11) & 31) << 3, ((c >> 5) & 63) << 2, (c & 31) << 3}; }
uint16_t Pack565(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Maps alpha 0..255 to a level 0..8, rounding to the nearest eighth: alpha 15 gives 247 / 255 = 0,
// alpha 16 gives 255 / 255 = 1, alpha 128 gives 4 and alpha 240 and up gives 8.
int RoundedLevel(uint32_t argb) { return static_cast<int>(((argb >> 24) * 8 + 127) / 255); }

// Scales each channel by level / 8, rounding down, before packing: red 200 at level 4 becomes 100,
// which is stored as 12 in its five bits.
uint16_t Weighted565(uint32_t argb, int level) {
    const int r = static_cast<int>((argb >> 16) & 255) * level / 8;
    const int g = static_cast<int>((argb >> 8) & 255) * level / 8;
    const int b = static_cast<int>(argb & 255) * level / 8;
    return Pack565(r, g, b);
}

// The most frequent colours, most frequent first (ties by value).
std::vector<uint16_t> Popular(const std::map<uint16_t, size_t>& counts, size_t limit) {
    std::vector<std::pair<size_t, uint16_t>> v;
    for (const auto& [c, n] : counts) v.push_back({n, c});
    // Breaking ties by colour value makes the order total, so the same images give the same
    // palette on every run.
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<uint16_t> out;
    for (size_t i = 0; i < v.size() && i < limit; ++i) out.push_back(v[i].second);
    return out;
}

} // namespace

Bytes EncodeE(const std::vector<uint8_t>& bytes) { return bytes; }

Bytes EncodeQ(const std::vector<uint8_t>& indices) { return indices; }

// The top bit of an item's first byte tells the two cases apart: clear for a run of transparent
// pixels, set for one opaque pixel with its alpha in the low four bits and two colour bytes after
// it. The width is not known here, so a run may cross the end of a row.
Bytes EncodeA(const std::vector<TAPixel>& pixels) {
    Bytes out;
    for (size_t i = 0; i < pixels.size();) {
        if (pixels[i].transparent) {
            size_t n = 0;
            while (i + n < pixels.size() && pixels[i + n].transparent && n < 128) ++n;
            // A run of 128 would set the top bit and read as an opaque pixel, so it is written as
            // 0. A gap of 300 pixels becomes 0, 0, 44.
            out.push_back(static_cast<uint8_t>(n == 128 ? 0 : n));
            i += n;
        } else {
            out.push_back(static_cast<uint8_t>(0x80 | (pixels[i].alpha & 15)));
            Put16(out, pixels[i].colour);
            ++i;
        }
    }
    return out;
}

// The first byte of an item selects its form: 1..127 skips that many transparent pixels, 0x80 plus
// a length repeats the one index that follows, and 0xC0 plus a length is followed by that many
// indices. Fill and literal lengths stop at 63 to stay clear of bit 6, which separates these two.
// Indices must fit in a byte.
Bytes EncodeX(const std::vector<int16_t>& idx) {
    Bytes out;
    const size_t n = idx.size();
    auto runAt = [&](size_t i) {
        size_t k = 1;
        while (i + k < n && idx[i + k] == idx[i] && k < 63) ++k;
        return k;
    };
    for (size_t i = 0; i < n;) {
        if (idx[i] < 0) {
            size_t k = 0;
            while (i + k < n && idx[i + k] < 0 && k < 127) ++k;
            out.push_back(static_cast<uint8_t>(k));
            i += k;
            continue;
        }
        const size_t run = runAt(i);
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(0x80 | run));
            out.push_back(static_cast<uint8_t>(idx[i]));
            i += run;
            continue;
        }
        // A literal item ends before a run of three or more, but takes in a pair, since a separate
        // fill item would cost the same two bytes and might force another literal header. So 5 5 7
        // 8 8 9 9 9 becomes 0x82 5, 0xC3 7 8 8, 0x83 9.
        size_t k = 0;
        while (i + k < n && idx[i + k] >= 0 && k < 63 && (k == 0 || runAt(i + k) < 3)) ++k;
        out.push_back(static_cast<uint8_t>(0xC0 | k));
        for (size_t j = 0; j < k; ++j) out.push_back(static_cast<uint8_t>(idx[i + j]));
        i += k;
    }
    return out;
}

// Each byte is one run: the top bit says shadow or not, the low seven bits give the length. The
// cap of 127 keeps the length out of the top bit, so 200 shadow pixels become 0xFF, 0xC9.
Bytes EncodeS(const std::vector<bool>& shadow) {
    Bytes out;
    for (size_t i = 0; i < shadow.size();) {
        const bool s = shadow[i];
        size_t k = 0;
        while (i + k < shadow.size() && shadow[i + k] == s && k < 127) ++k;
        out.push_back(static_cast<uint8_t>((s ? 0x80 : 0) | k));
        i += k;
    }
    return out;
}

// Writes h 32-bit row offsets and then the rows. The offsets count from the end of the table, so
// row 0 has offset 0, unlike EncodeT, which counts from the start of the block. Runs end with
// their row, so that each row can be decoded alone. Both inputs need w * h entries.
Bytes EncodeZ(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& depths, uint16_t w, uint16_t h) {
    Bytes table(4 * static_cast<size_t>(h)), rows;
    for (size_t r = 0; r < h; ++r) {
        Set32(table, 4 * r, static_cast<uint32_t>(rows.size()));
        for (size_t c = 0; c < w;) {
            const size_t i = r * w + c;
            if (indices[i] == 0) {
                size_t k = 0;
                while (c + k < w && indices[i + k] == 0 && k < 255) ++k;
                // A zero index announces a skip and is followed by its length, 1..255; other
                // pixels are an index and depth pair. The depth of a transparent pixel is not
                // stored.
                rows.push_back(0);
                rows.push_back(static_cast<uint8_t>(k));
                c += k;
            } else {
                rows.push_back(indices[i]);
                rows.push_back(depths[i]);
                ++c;
            }
        }
    }
    table.insert(table.end(), rows.begin(), rows.end());
    return table;
}

// Rows are made of 16-bit words behind a table of h offsets that count from the start of the
// block, so with h = 2 the first offset is 8.
Bytes EncodeT(const std::vector<int32_t>& indices, uint16_t w, uint16_t h) {
    Bytes out(4 * static_cast<size_t>(h));
    for (size_t r = 0; r < h; ++r) {
        Set32(out, 4 * r, static_cast<uint32_t>(out.size()));
        for (size_t c = 0; c < w;) {
            const size_t i = r * w + c;
            if (indices[i] < 0) {
                size_t k = 0;
                while (c + k < w && indices[i + k] < 0 && k < 255) ++k;
                // Words from 0xFF01 to 0xFFFF skip 1 to 255 pixels: a gap of 300 becomes 0xFFFF,
                // 0xFF2D.
                Put16(out, 0xFF00u + static_cast<uint32_t>(k));
                c += k;
            } else {
                // A larger index would read as a skip word.
                if (indices[i] > 0xFEFF) throw std::invalid_argument("warp index above 0xFEFF");
                Put16(out, static_cast<uint32_t>(indices[i]));
                ++c;
            }
        }
    }
    return out;
}

// Writes a nine-byte header, ending in the kind and a 16-bit frame count, and then the frames one
// after another. No frame offsets are stored, so a reader has to walk the sizes to reach a later
// frame.
Bytes WritePicSet(char kind, const std::vector<TFrame>& frames, char layout_mark) {
    Bytes out = {'P', 'g', static_cast<uint8_t>(layout_mark), '1'};
    Put16(out, 0);
    out.push_back(static_cast<uint8_t>(kind));
    Put16(out, static_cast<uint32_t>(frames.size()));
    for (const TFrame& f : frames) {
        if (f.has_extra) {
            // The length counts the two offsets and the anchors but not itself: two anchors give
            // 8. A frame without the block still writes a zero length.
            Put16(out, static_cast<uint32_t>(4 + 2 * f.anchors.size()));
            Put16(out, static_cast<uint16_t>(f.ox));
            Put16(out, static_cast<uint16_t>(f.oy));
            for (int16_t a : f.anchors) Put16(out, static_cast<uint16_t>(a));
        } else {
            Put16(out, 0);
        }
        Put16(out, f.width);
        Put16(out, f.height);
        // A frame with no area is written with size 0, and whatever its data holds is left out.
        const bool empty = f.width == 0 || f.height == 0;
        Put32(out, empty ? 0 : static_cast<uint32_t>(f.data.size()));
        if (!empty) out.insert(out.end(), f.data.begin(), f.data.end());
    }
    return out;
}

Bytes WriteFrameTable(const std::vector<int16_t>& entries) {
    Bytes out;
    for (int16_t e : entries) Put16(out, static_cast<uint16_t>(e));
    return out;
}

// The result is 512 bytes whatever the input: missing colours become 0 and those past the 256th
// are ignored.
Bytes WriteP16(const std::vector<uint16_t>& colours) {
    Bytes out;
    for (size_t i = 0; i < 256; ++i) Put16(out, i < colours.size() ? colours[i] : 0);
    return out;
}

uint16_t ARGBTo565(uint32_t argb) {
    return Pack565(static_cast<int>((argb >> 16) & 255), static_cast<int>((argb >> 8) & 255),
                   static_cast<int>(argb & 255));
}

std::vector<uint16_t> BuildPalette(const std::vector<const std::vector<uint32_t>*>& images) {
    std::map<uint16_t, size_t> counts;
    for (const auto* img : images)
        for (uint32_t p : *img)
            if ((p >> 24) >= 128) ++counts[ARGBTo565(p)];
    std::vector<uint16_t> pal(256, 0);
    // The limit of 255 leaves room for the shift by one in the copy below, which keeps index 0
    // free to mean transparent.
    const auto top = Popular(counts, 255);
    std::copy(top.begin(), top.end(), pal.begin() + 1);
    return pal;
}

// Compares squared RGB distances. If the palette ends before first, the loop does not run and
// first is returned.
uint8_t NearestIndex(const std::vector<uint16_t>& palette, uint16_t colour, int first, int last) {
    const TRGB8 c = Unpack565(colour);
    int best = first;
    long bestd = -1;
    for (int i = first; i <= last && i < static_cast<int>(palette.size()); ++i) {
        const TRGB8 p = Unpack565(palette[static_cast<size_t>(i)]);
        const long d = static_cast<long>(p.r - c.r) * (p.r - c.r) + static_cast<long>(p.g - c.g) * (p.g - c.g) +
                       static_cast<long>(p.b - c.b) * (p.b - c.b);
        // A negative bestd means that nothing has been compared yet. The strict comparison keeps
        // the lowest index among equals.
        if (bestd < 0 || d < bestd) {
            bestd = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

Bytes EncodeXFromARGB(const std::vector<uint32_t>& argb, const std::vector<uint16_t>& palette) {
    std::vector<int16_t> idx(argb.size());
    for (size_t i = 0; i < argb.size(); ++i)
        idx[i] = (argb[i] >> 24) < 128 ? int16_t{-1} : static_cast<int16_t>(NearestIndex(palette, ARGBTo565(argb[i])));
    return EncodeX(idx);
}

Bytes EncodeAFromARGB(const std::vector<uint32_t>& argb) {
    std::vector<TAPixel> px(argb.size());
    for (size_t i = 0; i < argb.size(); ++i) {
        const int level = RoundedLevel(argb[i]);
        // A pixel left untouched keeps the TAPixel default, which is transparent.
        if (level == 0) continue;
        px[i] = TAPixel{false, static_cast<uint8_t>(level), Weighted565(argb[i], level)};
    }
    return EncodeA(px);
}

Bytes EncodeSFromARGB(const std::vector<uint32_t>& argb) {
    std::vector<bool> s(argb.size());
    for (size_t i = 0; i < argb.size(); ++i) s[i] = (argb[i] >> 24) >= 128;
    return EncodeS(s);
}

Bytes EncodeZFromARGB(const std::vector<uint32_t>& argb, const std::vector<uint8_t>& depths, uint16_t w, uint16_t h,
                      const std::vector<uint16_t>& palette) {
    // Index 0 is reserved for transparent pixels; NearestIndex searches from entry 1 by default,
    // so an opaque pixel cannot end up as 0.
    std::vector<uint8_t> idx(argb.size());
    for (size_t i = 0; i < argb.size(); ++i)
        idx[i] = (argb[i] >> 24) < 128 ? uint8_t{0} : NearestIndex(palette, ARGBTo565(argb[i]));
    return EncodeZ(idx, depths, w, h);
}

std::vector<uint16_t> BuildEPalette(const std::vector<const std::vector<uint32_t>*>& images) {
    std::map<uint16_t, size_t> counts[9];
    for (const auto* img : images)
        for (uint32_t p : *img) {
            const int level = RoundedLevel(p);
            if (level > 0) ++counts[level][Weighted565(p, level)];
        }
    std::vector<uint16_t> pal(256, 0);
    for (int level = 1; level <= 8; ++level) {
        // Level 1 gives up entry 0, which stands for a fully transparent pixel, and so has 31
        // colours in 1..31. The other levels have 32 each: level 2 takes 32..63 and level 8 takes
        // 224..255.
        const int first = level == 1 ? 1 : 32 * (level - 1), last = 32 * level - 1;
        const auto top = Popular(counts[level], static_cast<size_t>(last - first + 1));
        for (size_t i = 0; i < top.size(); ++i) pal[static_cast<size_t>(first) + i] = top[i];
        // Spare entries repeat the band's most popular colour. Left at 0 they would offer a black
        // that the images may not hold; as repeats they lose the tie in NearestIndex to the
        // earlier entry. A level with no pixels stays 0.
        for (int i = first + static_cast<int>(top.size()); i <= last; ++i)
            pal[static_cast<size_t>(i)] = top.empty() ? 0 : top[0];
    }
    return pal;
}

// The palette must come from BuildEPalette, because the band limits are worked out the same way
// here. Searching only the pixel's own band keeps its opacity, even when another band holds a
// closer colour.
Bytes EncodeEFromARGB(const std::vector<uint32_t>& argb, const std::vector<uint16_t>& epalette) {
    Bytes out(argb.size(), 0);
    for (size_t i = 0; i < argb.size(); ++i) {
        const int level = RoundedLevel(argb[i]);
        if (level == 0) continue;
        const int first = level == 1 ? 1 : 32 * (level - 1), last = 32 * level - 1;
        out[i] = NearestIndex(epalette, Weighted565(argb[i], level), first, last);
    }
    return out;
}

} // namespace korv::spriteenc
