/*
 * Turns the bytes of an 8-bit bitmap into a layer of palette indices, leaving its colour table
 * unread. The checks run in order, the earlier ones making the later reads and sums possible, and
 * the layer is created only after the last one passes.
 */
#include "view/overlays/indexed_bmp.h"

#include <cstring>

#include "platform/error.h"

namespace korv {

namespace {

// The top byte is made unsigned first, since shifting it as an int could reach the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

[[noreturn]] void Refuse(const std::string& name, const std::string& why) {
    throw Error("Bad 8-bit bitmap " + name + ": " + why);
}

} // namespace

TLayer256Ptr ReadIndexedBmp(const uint8_t* bytes, size_t size, const std::string& name) {
    constexpr size_t kFileHeader = 14;
    if (bytes == nullptr || size < kFileHeader + 16 || bytes[0] != 'B' || bytes[1] != 'M')
        Refuse(name, "not a bitmap file");
    const uint32_t data_offset = U32(bytes + 10);
    const uint32_t info_size = U32(bytes + 14);
    // The first test covers 30 bytes; at least 40 header bytes within the file means 54 in total,
    // enough for the compression field that ends at offset 33.
    if (info_size < 40 || info_size > size - kFileHeader) Refuse(name, "the header does not fit the file");
    const int32_t width = static_cast<int32_t>(U32(bytes + 18));
    const int32_t raw_height = static_cast<int32_t>(U32(bytes + 22));
    const uint16_t bits = U16(bytes + 28);
    const uint32_t compression = U32(bytes + 30);
    if (bits != 8) throw Error("not 8 bits bmp!");
    if (compression != 0) Refuse(name, "compressed pixels");
    if (raw_height == INT32_MIN) Refuse(name, "bad height");
    const int32_t height = raw_height < 0 ? -raw_height : raw_height;
    if (width <= 0 || height <= 0 || width > kMaxIndexedBmpSide || height > kMaxIndexedBmpSide)
        Refuse(name, "bad size " + std::to_string(width) + " x " + std::to_string(height));
    // Rows are padded to four bytes: width 5 takes 8, width 8 stays 8.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
    if (data_offset < kFileHeader + info_size || data_offset > size ||
        stride * static_cast<size_t>(height) > size - data_offset)
        Refuse(name, "the pixels do not fit the file");
    TLayer256Ptr layer(create_layer256(width, height, "animground item"));
    for (int32_t r = 0; r < height; ++r) {
        // With height 3, a bottom-up file supplies its row 2 for r = 0.
        const int32_t src_row = raw_height < 0 ? r : height - 1 - r;
        std::memcpy(layer->Row(r), bytes + data_offset + stride * static_cast<size_t>(src_row),
                    static_cast<size_t>(width));
    }
    return layer;
}

} // namespace korv
