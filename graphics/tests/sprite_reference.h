/*
 * Decoding and drawing are two separate steps. RefDecode turns a frame's byte stream into w * h
 * RefPixel records, and RefDraw walks those records over raw layer memory, applying the rule of
 * one Variant to each. The records must come from a stream kind that fits the variant, because
 * RefDraw reads just the fields its rule needs and does not check the record type beyond None. The
 * Ref helpers do the channel arithmetic on packed 16-bit colours for both layouts.
 */
#pragma once
// A plain reference drawing of sprite frames for the blitter tests: the
// frame is first decoded into one record per pixel by a decoder of its own,
// then every pixel is placed, clipped and blended one at a time by the rules
// of its kind, with no runs, no skipping and no shared code with the
// blitters.
#include <cstdint>
#include <vector>

#include "graphics/layer.h"

namespace korv::test {

struct RefPixel {
    enum Type : uint8_t { None, Byte, Alpha, Index, Shadow, Depth } type = None;
    uint8_t value = 0; // E/Q byte, X/Z index
    uint8_t alpha = 0;
    uint16_t colour = 0;
    // Relative to the sprite: RefDraw adds the depth passed in RefArgs to it.
    uint8_t depth = 0;
};

inline uint16_t Rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// One record per frame pixel, row by row.
inline std::vector<RefPixel> RefDecode(char kind, int w, int h, const uint8_t* d) {
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<RefPixel> out;
    size_t i = 0;
    auto repeat = [&](size_t count, RefPixel p) {
        for (size_t k = 0; k < count; ++k) out.push_back(p);
    };
    if (kind == 'E' || kind == 'Q') {
        for (size_t k = 0; k < n; ++k) {
            RefPixel p;
            // Byte 0 is the transparent value, so entry 0 of the palette can never be drawn by
            // these kinds.
            if (d[k]) p = RefPixel{RefPixel::Byte, d[k]};
            out.push_back(p);
        }
        return out;
    }
    if (kind == 'Z') {
        for (int r = 0; r < h; ++r) {
            // The data starts with h little-endian 32-bit offsets, counted from the end of that
            // table. With h = 2 the table takes 8 bytes, so an offset of 0 points at d + 8.
            const uint32_t off = static_cast<uint32_t>(Rd16(d + 4 * r)) | (static_cast<uint32_t>(Rd16(d + 4 * r + 2)) << 16);
            const uint8_t* p = d + 4 * h + off;
            std::vector<RefPixel> row;
            while (static_cast<int>(row.size()) < w) {
                // Rows are byte pairs: {0, n} is n transparent pixels, any other first byte is a
                // palette index followed by its depth.
                if (p[0] == 0) {
                    for (int k = 0; k < p[1]; ++k) row.push_back(RefPixel{});
                } else {
                    RefPixel q;
                    q.type = RefPixel::Depth;
                    q.value = p[0];
                    q.depth = p[1];
                    row.push_back(q);
                }
                p += 2;
            }
            // A transparent run may overshoot the row's end; the surplus is cut so that the next
            // row still starts at a multiple of w.
            row.resize(static_cast<size_t>(w));
            out.insert(out.end(), row.begin(), row.end());
        }
        return out;
    }
    // The remaining kinds count pixels over the whole frame, so a run may continue from one row
    // into the next.
    while (out.size() < n) {
        const uint8_t b = d[i++];
        if (kind == 'A') {
            if (b & 0x80) {
                RefPixel p;
                p.type = RefPixel::Alpha;
                // The low four bits are the alpha and the next two bytes the colour: 84 00 F8 is
                // one pixel of alpha 4 and colour 0xF800.
                p.alpha = b & 15;
                p.colour = Rd16(d + i);
                i += 2;
                out.push_back(p);
            } else {
                // A zero byte stands for 128 transparent pixels, the one length that seven bits
                // cannot hold.
                repeat(b ? b : 128, RefPixel{});
            }
        } else if (kind == 'X' || kind == 'C') {
            if (b < 0x80) {
                repeat(b, RefPixel{});
            } else if (b < 0xC0) {
                // One index repeated: 83 05 gives three pixels of index 5. The index byte is
                // consumed once, whatever the count.
                repeat(b & 63, RefPixel{RefPixel::Index, d[i++]});
            } else {
                // Separate indices: C2 07 09 gives one pixel of index 7 and one of index 9.
                for (int k = 0; k < (b & 63); ++k) out.push_back(RefPixel{RefPixel::Index, d[i++]});
            }
        } else { // S, M
            repeat(b & 0x7F, RefPixel{(b & 0x80) ? RefPixel::Shadow : RefPixel::None});
        }
    }
    out.resize(n);
    return out;
}

// The mask clears the lowest bit of each channel first, otherwise the shift would push it into the
// top of the channel below. White in 565 becomes 0x7BEF.
inline uint16_t RefHalf(bool is565, uint16_t c) { return static_cast<uint16_t>((c & (is565 ? 0xF7DE : 0x7BDE)) >> 1); }
inline uint16_t RefQuarter(bool is565, uint16_t c) {
    return static_cast<uint16_t>((c & (is565 ? 0xE79C : 0x739C)) >> 2);
}
inline uint16_t RefEighth(bool is565, uint16_t c) {
    return static_cast<uint16_t>((c & (is565 ? 0xC718 : 0x6318)) >> 3);
}

// kept(s, d), written out case by case.
inline uint16_t RefKept(bool f, int s, uint16_t d) {
    // s is the number of eighths of d that remain. The parts are truncated separately, so the way
    // they are summed matters: for a channel of 31, case 7 gives 31 - 3 = 28, while half, quarter
    // and eighth would add up to 15 + 7 + 3 = 25.
    switch (s) {
    case 0: return 0;
    case 1: return RefEighth(f, d);
    case 2: return RefQuarter(f, d);
    case 3: return static_cast<uint16_t>(RefEighth(f, d) + RefQuarter(f, d));
    case 4: return RefHalf(f, d);
    case 5: return static_cast<uint16_t>(RefEighth(f, d) + RefHalf(f, d));
    case 6: return static_cast<uint16_t>(RefQuarter(f, d) + RefHalf(f, d));
    case 7: return static_cast<uint16_t>(d - RefEighth(f, d));
    default: return d;
    }
}

enum class Variant {
    APlain, AZ, AZFlat, E, X, XZ, XHalf, S, SZ, SFloat,
    Z, ZNoWrite, ZTinted, ZPat1, ZPat2, ZPat3, ZHit, ZFloat, Q, C, M
};

struct RefArgs {
    Variant v;
    bool is565;
    int32_t x, y;
    uint16_t w, h;
    // Offset of the frame's top left corner from x, y; variant M ignores it.
    int16_t ox, oy;
    uint16_t z;      // the depth handed to the blitter (its magnitude)
    uint16_t bias;
    const uint16_t* pal;
    uint16_t tint;
};

// Draws into a copy of the layer's memory (pixels, then z plane).
// counts receive drawn and hidden pixels for ZHit.
inline void RefDraw(const RefArgs& a, const std::vector<RefPixel>& px, const tlayer& layer, uint8_t* mem,
                    int32_t& drawn, int32_t& hidden) {
    const bool f = a.is565;
    const bool wrap = layer.floating && (a.v == Variant::SFloat || a.v == Variant::ZFloat);
    int32_t cl, ct, cr, cb; // logical, exclusive right and bottom
    if (wrap) {
        cl = layer.clip.Left;
        ct = layer.clip.Top;
        // The width is capped at dx so that wrapping cannot visit a column twice; an inverted clip
        // becomes empty. A clip from 100 to 900 on a layer of 640 ends at 740.
        cr = cl + std::min(std::max(layer.clip.Right - layer.clip.Left, 0), layer.dx);
        cb = ct + std::min(std::max(layer.clip.Bottom - layer.clip.Top, 0), layer.dy);
    } else {
        cl = std::max(layer.clip.Left, 0);
        ct = std::max(layer.clip.Top, 0);
        cr = std::min(layer.clip.Right, layer.dx);
        cb = std::min(layer.clip.Bottom, layer.dy);
    }
    const int32_t X = a.x + (a.v == Variant::M ? 0 : a.ox), Y = a.y + (a.v == Variant::M ? 0 : a.oy);
    // The number of rows between the frame's top and y, used below to let the depth change from
    // row to row.
    const uint16_t u = static_cast<uint16_t>(-a.oy);
    const uint16_t half_tint = RefHalf(f, a.tint);
    for (int j = 0; j < a.h; ++j) {
        for (int i = 0; i < a.w; ++i) {
            const RefPixel& p = px[static_cast<size_t>(j) * a.w + i];
            const int32_t c = X + i, r = Y + j;
            if (c < cl || c >= cr || r < ct || r >= cb) continue;
            int32_t pc = c, pr = r;
            if (wrap) {
                // The remainder of a negative number is negative in C++, hence the second step: -3
                // on a width of 10 gives -3, then 7.
                pc = ((c + layer.origin_x) % layer.dx + layer.dx) % layer.dx;
                pr = ((r + layer.origin_y) % layer.dy + layer.dy) % layer.dy;
            }
            if (p.type == RefPixel::None) continue;
            if (a.v == Variant::M) {
                // This variant writes one byte per pixel, so the column is not doubled as it is
                // for the 16-bit variants.
                mem[static_cast<size_t>(pr) * layer.pitch + pc] = 0xFF;
                continue;
            }
            auto* d = reinterpret_cast<uint16_t*>(mem + static_cast<size_t>(pr) * layer.pitch + 2 * pc);
            auto* zw = reinterpret_cast<uint16_t*>(mem + layer.zoffset + static_cast<size_t>(pr) * layer.pitch + 2 * pc);
            const uint16_t n = static_cast<uint16_t>(r - Y + 1);
            // Alphas 0 to 8 keep 8 - al eighths, 9 to 15 keep 16 - al: alpha 3 keeps five, alpha
            // 12 keeps four. The pixel's colour is then added unscaled.
            auto shareOf = [](int al) { return al <= 8 ? 8 - al : 16 - al; };
            switch (a.v) {
            case Variant::APlain:
                *d = static_cast<uint16_t>(RefKept(f, shareOf(p.alpha), *d) + p.colour);
                break;
            case Variant::AZ: {
                const uint16_t uz = static_cast<uint16_t>(u + a.z);
                // The depth falls by one per row and stops at 0: with u = 10 and z = 100 the first
                // row tests 109 and the tenth 100. The z plane is read but not written.
                const uint16_t t = uz >= n ? static_cast<uint16_t>(uz - n) : 0;
                if (t >= *zw) *d = static_cast<uint16_t>(RefKept(f, shareOf(p.alpha), *d) + p.colour);
                break;
            }
            case Variant::AZFlat:
                if ((a.z & 255) >= (*zw & 255)) *d = static_cast<uint16_t>(RefKept(f, shareOf(p.alpha), *d) + p.colour);
                break;
            // The top three bits are the opacity: 0x45 has 2 there, so 5 eighths of the background
            // stay.
            case Variant::E: *d = static_cast<uint16_t>(RefKept(f, 7 - (p.value >> 5), *d) + a.pal[p.value]); break;
            case Variant::X:
            case Variant::XZ: *d = a.pal[p.value]; break;
            case Variant::XHalf: *d = static_cast<uint16_t>(RefHalf(f, a.pal[p.value]) + RefHalf(f, *d)); break;
            case Variant::S: *d = RefHalf(f, *d); break;
            case Variant::SZ:
            case Variant::SFloat: {
                const uint16_t t = n <= u ? static_cast<uint16_t>(a.z + (u - n)) : a.z;
                // Below row u the depth stays at z. A pixel that passes also loses the high byte
                // of its z word, and with it the 0xC000 bits that the tinted variants look for.
                if (t >= *zw) {
                    *zw = *zw & 0xFF;
                    *d = RefHalf(f, *d);
                }
                break;
            }
            case Variant::Q: *d = a.pal[p.value]; break;
            case Variant::C:
                if (*d == 0x001F) *d = a.pal[p.value];
                break;
            default: { // the Z variants
                bool out = false;
                // ZPat1 leaves out a quarter of the pixels, ZPat2 half and ZPat3 three quarters.
                // Pixels left out count as neither drawn nor hidden.
                if (a.v == Variant::ZPat1) out = (pr % 2 == 1) && (pc % 2 == 0);
                if (a.v == Variant::ZPat2) out = (pc + pr) % 2 == 1;
                if (a.v == Variant::ZPat3) out = !(pc % 2 == 0 && pr % 2 == 0);
                if (out) break;
                const bool pattern = a.v == Variant::ZPat1 || a.v == Variant::ZPat2 || a.v == Variant::ZPat3;
                const uint16_t D = static_cast<uint16_t>(p.depth + a.z + (pattern ? a.bias : 0));
                // Just the low bytes are compared and a tie draws, yet the whole of D is stored,
                // high byte included.
                const bool front = (D & 255) >= (*zw & 255);
                if (front) {
                    *d = a.pal[p.value];
                    if (a.v != Variant::ZNoWrite) *zw = D;
                    ++drawn;
                } else if ((a.v == Variant::ZTinted || a.v == Variant::ZHit) && (*zw & 0xC000)) {
                    *d = static_cast<uint16_t>(RefHalf(f, a.pal[p.value]) + half_tint);
                    ++drawn;
                } else {
                    // Neither counter is reset here, so the caller chooses the starting values. A
                    // tinted pixel counts as drawn.
                    ++hidden;
                }
            }
            }
        }
    }
}

} // namespace korv::test
