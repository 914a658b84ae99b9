#include "core/bitmap.h"

#include <bit>

#include "platform/error.h"

namespace korv {
namespace {

constexpr uint32_t kBiRgb = 0, kBiBitfields = 3, kBiAlphaBitfields = 6;
constexpr size_t kFileHeaderSize = 14;

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One colour channel of a packed pixel: where its bits are and how many.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0; // mask >> shift; 0 for an absent channel
    uint8_t scaled[256] = {}; // the 8-bit value of each raw value, for channels of up to 8 bits

    // False for a mask whose bits are not one contiguous run.
    bool Set(uint32_t m) {
        mask = m;
        if (m == 0) return true;
        shift = std::countr_zero(m);
        max = m >> shift;
        if ((max & (max + 1)) != 0) return false;
        for (uint32_t v = 0; v <= max && v < 256; ++v) scaled[v] = static_cast<uint8_t>(Scale(v));
        return true;
    }
    // The raw value scaled to 0..255, rounded to the nearest.
    uint32_t Scale(uint64_t v) const { return static_cast<uint32_t>((v * 255 + max / 2) / max); }
    uint32_t Get(uint32_t pixel, uint32_t absent) const {
        if (max == 0) return absent;
        const uint32_t v = (pixel & mask) >> shift;
        return max < 256 ? scaled[v] : Scale(v);
    }
};

} // namespace

// The file-size and image-size fields are not used: writers fill them
// loosely. Every size here comes from the width, the height and the depth,
// and is checked against the bytes actually given.
TBitmap DecodeBmp(const uint8_t* data, size_t size, const std::string& name) {
    auto fail = [&](const char* reason) { throw Error("Invalid bitmap " + name + ": " + reason); };
    if (size < kFileHeaderSize + 40) fail("file too short");
    if (data[0] != 'B' || data[1] != 'M') fail("not a BMP file");
    const uint32_t pixelOffset = Get32(data + 10);
    const uint8_t* info = data + kFileHeaderSize;
    const uint32_t infoSize = Get32(info);
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        fail("unsupported header");
    if (kFileHeaderSize + infoSize > size) fail("header beyond the end of the file");
    const int32_t width = static_cast<int32_t>(Get32(info + 4));
    const int32_t rawHeight = static_cast<int32_t>(Get32(info + 8));
    const uint16_t planes = Get16(info + 12);
    const uint16_t bits = Get16(info + 14);
    const uint32_t compression = Get32(info + 16);
    const uint32_t colorsUsed = Get32(info + 32);
    if (planes != 1) fail("plane count is not 1");
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) fail("unsupported bits per pixel");
    if (width <= 0 || width > kMaxBitmapSide) fail("bad width");
    if (rawHeight == 0 || rawHeight < -kMaxBitmapSide || rawHeight > kMaxBitmapSide) fail("bad height");
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;

    // Where the masks, the palette and the pixels are.
    size_t headerEnd = kFileHeaderSize + infoSize;
    Channel red, green, blue, alpha;
    if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
        if (bits != 16 && bits != 32) fail("bit-field masks need 16 or 32 bits per pixel");
        // A 40-byte header has the masks after it; the longer ones hold them.
        const size_t maskBytes = compression == kBiAlphaBitfields ? 16 : 12;
        const uint8_t* masks = info + 40;
        if (infoSize == 40) {
            if (headerEnd + maskBytes > size) fail("masks beyond the end of the file");
            headerEnd += maskBytes;
        } else if (compression == kBiAlphaBitfields && infoSize < 56) {
            fail("alpha mask missing");
        }
        const bool withAlpha = compression == kBiAlphaBitfields || infoSize >= 56;
        const uint32_t r = Get32(masks), g = Get32(masks + 4), b = Get32(masks + 8);
        const uint32_t a = withAlpha ? Get32(masks + 12) : 0;
        const uint64_t limit = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        if (!red.Set(r) || !green.Set(g) || !blue.Set(b) || !alpha.Set(a)) fail("mask bits not contiguous");
        if (r == 0 || g == 0 || b == 0) fail("colour mask empty");
        if ((r & g) || (r & b) || (g & b) || (a & (r | g | b))) fail("masks overlap");
        if ((uint64_t(r) | g | b | a) > limit) fail("mask wider than the pixel");
    } else if (compression == kBiRgb) {
        if (bits == 16) {
            red.Set(0x7C00);
            green.Set(0x03E0);
            blue.Set(0x001F);
        } else if (bits == 32) {
            red.Set(0xFF0000);
            green.Set(0x00FF00);
            blue.Set(0x0000FF);
        }
    } else {
        fail("compressed bitmaps are not supported");
    }

    // Every colour of the palette is opaque, so 0 marks an index beyond it.
    uint32_t palette[256] = {};
    if (bits == 8) {
        if (colorsUsed > 256) fail("palette larger than 256 colours");
        size_t count = colorsUsed == 0 ? 256 : colorsUsed;
        // Writers that leave the count at 0 may store a shorter palette: take
        // what lies before the pixels.
        if (colorsUsed == 0 && pixelOffset >= headerEnd && (pixelOffset - headerEnd) / 4 < count)
            count = (pixelOffset - headerEnd) / 4;
        if (count == 0) fail("palette missing");
        if (headerEnd + 4 * count > size) fail("palette beyond the end of the file");
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* q = data + headerEnd + 4 * i;
            palette[i] = 0xFF000000u | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
        }
        headerEnd += 4 * count;
    }
    if (pixelOffset < headerEnd) fail("pixel data overlaps the header");
    const uint64_t rowBytes = (uint64_t(width) * bits + 7) / 8;
    const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    // The last row may lack its padding.
    if (uint64_t(pixelOffset) + stride * uint64_t(height - 1) + rowBytes > size)
        fail("pixel data beyond the end of the file");

    TBitmap bmp;
    bmp.Width = width;
    bmp.Height = height;
    bmp.SourceBits = bits;
    bmp.Pixels.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = data + pixelOffset + stride * uint64_t(topDown ? y : height - 1 - y);
        uint32_t* out = bmp.Pixels.data() + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t c;
            switch (bits) {
            case 8:
                c = palette[row[x]];
                if (c == 0) fail("colour index outside the palette");
                break;
            case 24: {
                const uint8_t* p = row + 3 * size_t(x);
                c = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                break;
            }
            default: {
                const uint32_t v = bits == 16 ? Get16(row + 2 * size_t(x)) : Get32(row + 4 * size_t(x));
                c = alpha.Get(v, 255) << 24 | red.Get(v, 0) << 16 | green.Get(v, 0) << 8 | blue.Get(v, 0);
                break;
            }
            }
            out[x] = c;
        }
    }
    return bmp;
}

} // namespace korv
