/*
 * Decodes bitmaps, icons and JPEG data into one ARGB pixel layout, and tiles such pictures.
 * LoadSetupPicture picks the decoder by file extension; bitmaps and icons share DecodeDib, which
 * compares header, colour table and pixel rows with the buffer size before it fills the picture.
 * The public decoders empty the picture first, so a failed load leaves no earlier image behind.
 */
#include "installer/wizard/setuppicture.h"

#include "platform/jpeg.h"

namespace korv::setup {
namespace {

// 67,108,864 pixels, or 256 MB at four bytes each. This bounds the memory that the sizes in a
// file's header can ask for.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

// Little-endian reads built from single bytes, so unaligned offsets and the byte order of the host
// do not matter.
uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

std::string LowerExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return ext;
}

// A device-independent bitmap: header at dib (header size, sizes, planes,
// bits), colour table after it, pixels at bits. iconMask: the height holds
// the image and its AND mask, rows of the mask follow the colour rows.
bool DecodeDib(const uint8_t* data, size_t size, size_t dib, size_t bitsAt, bool bitsGiven, bool iconMask,
               TSetupPicture& picture) {
    if (dib + 40 > size)
        return false;
    const uint32_t headerSize = U32(data + dib);
    if (headerSize < 40 || dib + headerSize > size)
        return false;
    const int32_t width = S32(data + dib + 4);
    int32_t height = S32(data + dib + 8);
    const uint32_t bits = U16(data + dib + 14);
    const uint32_t compression = U32(data + dib + 16);
    uint32_t colours = U32(data + dib + 32);
    // An icon's header counts colour and mask rows together: a 32-row icon says 64.
    if (iconMask)
        height /= 2;
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    // The product is taken in 64 bits, as two large 32-bit sizes would overflow.
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxPixels)
        return false;
    if (compression != 0 && !(compression == 3 && (bits == 32 || bits == 16)))
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    // A count of 0 means the full palette, such as 16 entries at 4 bits. A larger count is cut to
    // that, since no pixel index reaches further.
    if (bits <= 8 && (colours == 0 || colours > (1u << bits)))
        colours = 1u << bits;
    if (bits > 8)
        colours = 0;
    // With bit fields, three 4-byte channel masks follow a 40-byte header, so what comes next
    // starts 12 bytes later.
    const size_t tableAt = dib + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
    if (tableAt + static_cast<size_t>(colours) * 4 > size)
        return false;
    const size_t pixelsAt = bitsGiven ? bitsAt : tableAt + static_cast<size_t>(colours) * 4;
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits need 15 bytes, and (120 + 31)
    // / 32 * 4 gives 16.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (pixelsAt > size || stride * height > size - pixelsAt)
        return false;
    // An icon that ends after its colour rows is still decoded, just without its mask.
    const bool haveMask = iconMask && pixelsAt + stride * height + maskStride * height <= size;
    picture.Width = width;
    picture.Height = height;
    picture.Pixels.assign(static_cast<size_t>(width) * height, 0);
    bool anyAlpha = false;
    for (int32_t y = 0; y < height; ++y) {
        // Bottom-up files store the last row first: with height 3, row 0 of the picture is stored
        // row 2.
        const int32_t row = topDown ? y : height - 1 - y;
        const uint8_t* src = data + pixelsAt + stride * row;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t argb;
            if (bits <= 8) {
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 gives shift 8 - 4
                // * 2 = 0, the low half of byte 0.
                const uint32_t perByte = 8 / bits;
                const uint32_t shift = 8 - bits * (x % perByte + 1);
                const uint32_t index = (src[x / perByte] >> shift) & ((1u << bits) - 1);
                // A short palette can leave an index without an entry; it becomes opaque black
                // instead of a read past the table.
                if (index >= colours) {
                    argb = 0xFF000000;
                } else {
                    const uint8_t* c = data + tableAt + index * 4;
                    argb = 0xFF000000u | (c[2] << 16) | (c[1] << 8) | c[0];
                }
            } else if (bits == 24) {
                const uint8_t* c = src + x * 3;
                argb = 0xFF000000u | (c[2] << 16) | (c[1] << 8) | c[0];
            } else {
                const uint8_t* c = src + x * 4;
                argb = (static_cast<uint32_t>(c[3]) << 24) | (c[2] << 16) | (c[1] << 8) | c[0];
                anyAlpha = anyAlpha || c[3] != 0;
            }
            picture.Pixels[static_cast<size_t>(y) * width + x] = argb;
        }
    }
    // Many 32-bit files leave the fourth byte at zero. Taken as alpha, that would hide the whole
    // picture, so it is read as fully opaque.
    if (bits == 32 && !anyAlpha)
        for (uint32_t& p : picture.Pixels)
            p |= 0xFF000000u;
    // An alpha channel in use already carries the transparency, so the mask counts only without
    // one.
    if (haveMask && !(bits == 32 && anyAlpha)) {
        const size_t maskAt = pixelsAt + stride * height;
        for (int32_t y = 0; y < height; ++y) {
            const int32_t row = topDown ? y : height - 1 - y;
            const uint8_t* m = data + maskAt + maskStride * row;
            for (int32_t x = 0; x < width; ++x)
                if ((m[x / 8] >> (7 - x % 8)) & 1)
                    picture.Pixels[static_cast<size_t>(y) * width + x] &= 0x00FFFFFFu;
        }
    }
    return true;
}

} // namespace

bool DecodeBitmap(const uint8_t* data, size_t size, TSetupPicture& picture) {
    picture = TSetupPicture{};
    if (!data || size < 14 + 40 || data[0] != 'B' || data[1] != 'M')
        return false;
    // The bitmap header follows the 14-byte file header, whose bytes 10 to 13 give the pixels'
    // offset from the start of the file.
    if (!DecodeDib(data, size, 14, U32(data + 10), true, false, picture)) {
        picture = TSetupPicture{};
        return false;
    }
    return true;
}

bool DecodeIcon(const uint8_t* data, size_t size, TSetupPicture& picture) {
    picture = TSetupPicture{};
    // Type 1 is an icon; cursor files have type 2 and are refused.
    if (!data || size < 6 || U16(data) != 0 || U16(data + 2) != 1)
        return false;
    const uint32_t count = U16(data + 4);
    if (6 + static_cast<size_t>(count) * 16 > size)
        return false;
    int64_t bestArea = -1;
    size_t bestAt = 0, bestSize = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 6 + i * 16;
        // A size byte cannot hold 256, so the format writes it as 0.
        const int64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        const uint32_t length = U32(e + 8), at = U32(e + 12);
        // An entry that points outside the file is skipped, and the others can still be chosen.
        if (at > size || length > size - at)
            continue;
        if (w * h > bestArea) {
            bestArea = w * h;
            bestAt = at;
            bestSize = length;
        }
    }
    if (bestArea < 0 || !DecodeDib(data + bestAt, bestSize, 0, 0, false, true, picture)) {
        picture = TSetupPicture{};
        return false;
    }
    return true;
}

bool LoadSetupPicture(const std::string& name, const uint8_t* data, size_t size, TSetupPicture& picture) {
    const std::string ext = LowerExtension(name);
    if (ext == "bmp")
        return DecodeBitmap(data, size, picture);
    if (ext == "ico")
        return DecodeIcon(data, size, picture);
    picture = TSetupPicture{};
    if (ext == "jpg" || ext == "jpeg") {
        platform::TRgbPicture rgb;
        if (!platform::DecodeJpeg(data, size, rgb, static_cast<size_t>(kMaxPixels)))
            return false;
        picture.Width = rgb.Width;
        picture.Height = rgb.Height;
        picture.Pixels.resize(static_cast<size_t>(rgb.Width) * rgb.Height);
        for (size_t i = 0; i < picture.Pixels.size(); ++i)
            picture.Pixels[i] = 0xFF000000u | (rgb.Rgb[i * 3] << 16) | (rgb.Rgb[i * 3 + 1] << 8) | rgb.Rgb[i * 3 + 2];
        return true;
    }
    return false;
}

void TilePicture(TSetupPicture& picture, int32_t width, int32_t height) {
    // An empty source would make the modulo below divide by zero. Here, as for a target size out
    // of range, the picture stays unchanged.
    if (picture.Empty() || width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxPixels)
        return;
    // Built apart, since the source pixels are read until the last target pixel is set. In a
    // source 4 wide, target column 6 copies column 2.
    TSetupPicture tiled;
    tiled.Width = width;
    tiled.Height = height;
    tiled.Pixels.resize(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            tiled.Pixels[static_cast<size_t>(y) * width + x] =
                picture.Pixels[static_cast<size_t>(y % picture.Height) * picture.Width + x % picture.Width];
    picture = std::move(tiled);
}

} // namespace korv::setup
