#pragma once
// Small helpers of the wizard tests: UTF-16LE files built in code.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::setup::test {

// Byte-order mark, then the code units little-endian.
inline std::vector<uint8_t> Utf16File(const std::u16string& text) {
    std::vector<uint8_t> bytes{0xFF, 0xFE};
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

} // namespace korv::setup::test

#include <map>

#include "installer/wizard/layoutreader.h"

namespace korv::setup::test {

// Payload entries of group 0 held in memory (names compared without case,
// as the payload does).
struct TMemoryEntries {
    std::map<std::string, std::vector<uint8_t>> Files;
    void Put(const std::string& name, const std::string& text) { Files[Lower(name)] = {text.begin(), text.end()}; }
    void PutBytes(const std::string& name, const std::vector<uint8_t>& bytes) { Files[Lower(name)] = bytes; }
    TEntrySource Source() {
        return [this](const std::string& name, std::vector<uint8_t>& content) {
            const auto it = Files.find(Lower(name));
            if (it == Files.end())
                return false;
            content = it->second;
            return true;
        };
    }
    static std::string Lower(std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        return s;
    }
};

// An uncompressed 24-bit bitmap, pixels given as 0xRRGGBB rows top first.
inline std::vector<uint8_t> Bitmap24(int32_t w, int32_t h, const std::vector<uint32_t>& rgb) {
    const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    const uint32_t size = 54 + stride * h;
    std::vector<uint8_t> b(size, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    b[26] = 1;
    b[28] = 24;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = rgb[static_cast<size_t>(y) * w + x];
            uint8_t* d = &b[54 + (h - 1 - y) * stride + x * 3];
            d[0] = p & 0xFF;
            d[1] = (p >> 8) & 0xFF;
            d[2] = (p >> 16) & 0xFF;
        }
    return b;
}

} // namespace korv::setup::test
