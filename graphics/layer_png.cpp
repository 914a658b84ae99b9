/*
 * Builds a complete PNG in memory and then puts it on disk. WriteLayerPNG expands the 16-bit
 * pixels into rows of RGB bytes, compresses them with zlib and frames the result through Chunk,
 * which relies on Put32 for its numbers. Only the finished bytes are written, first to a temporary
 * file, which is removed again if writing or renaming fails.
 */
#include "graphics/layer_png.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

#include "graphics/layer.h"

namespace korv {

namespace {

// Highest byte first, the order PNG requires: 320 becomes 0, 0, 1, 64.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the checksum covers type and data; hence start is taken
// after the length.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A 5- or 6-bit field widened to a byte, the low bits filled from the top ones.
uint8_t Widen5(uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); }
// 63 gives 252 | 3 = 255 and 32 gives 128 | 2 = 130, so full intensity stays full.
uint8_t Widen6(uint32_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }

} // namespace

bool WriteLayerPNG(const tlayer* layer, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!layer || layer->dx <= 0 || layer->dy <= 0) return fail("no picture to write");
    const uint32_t w = static_cast<uint32_t>(layer->dx), h = static_cast<uint32_t>(layer->dy);
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(h) * (1 + 3 * w));
    for (uint32_t y = 0; y < h; ++y) {
        // Each PNG row starts with its filter type; 0 means unfiltered.
        raw.push_back(0);
        const uint16_t* row = layer->Row(static_cast<int32_t>(y));
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            if (layer->is565) {
                raw.push_back(Widen5((p >> 11) & 31));
                raw.push_back(Widen6((p >> 5) & 63));
            } else {
                raw.push_back(Widen5((p >> 10) & 31));
                raw.push_back(Widen5((p >> 5) & 31));
            }
            raw.push_back(Widen5(p & 31));
        }
    }
    // packedSize goes in as the capacity and comes back as the real length, to which the buffer is
    // then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return fail("compression failed");
    packed.resize(packedSize);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, w);
    Put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8 bits per channel, RGB, deflate, no filter choice, no interlace
    Chunk(file, "IHDR", ihdr);
    Chunk(file, "IDAT", packed);
    Chunk(file, "IEND", {});

    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return fail("cannot create " + temp);
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose comes first in the test so that the file is closed even after a short write; it can
    // also report buffered data that failed to reach the disk.
    if (std::fclose(f) != 0 || !written) {
        std::remove(temp.c_str());
        return fail("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return fail("cannot rename " + temp + " to " + path);
    }
    return true;
}

} // namespace korv
