/*
 * Builds little-endian NXV and FRM files in memory for tests to feed to the loaders. Record counts
 * and data lengths are taken from the arguments, while entries, columns and rows are written as
 * given, so a test can make them disagree with the data.
 */
#pragma once
// Byte builders for the video tests: NXV and FRM files put together record
// by record.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace korv::test {

using VBytes = std::vector<uint8_t>;

inline void W16(VBytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void W32(VBytes& b, uint32_t v) {
    W16(b, v & 0xFFFF);
    W16(b, v >> 16);
}

struct NxvRecord {
    uint16_t kind;
    int32_t entries;
    VBytes data;
};

// A video of w x h whose palette entry i is (i, 255 - i, i / 2).
inline VBytes MakeNxv(int32_t w, int32_t h, const std::vector<NxvRecord>& records) {
    VBytes b;
    W32(b, static_cast<uint32_t>(records.size()));
    for (int i = 0; i < 256; ++i) {
        b.push_back(static_cast<uint8_t>(i));
        b.push_back(static_cast<uint8_t>(255 - i));
        b.push_back(static_cast<uint8_t>(i / 2));
        b.push_back(0);
    }
    for (const NxvRecord& r : records) {
        // The size leaves out its own 4 bytes: four 16-bit values, the kind and its filler, the
        // entries and the data length make 20, and the data follows.
        W32(b, static_cast<uint32_t>(20 + r.data.size()));
        W16(b, 0), W16(b, 0), W16(b, static_cast<uint32_t>(w)), W16(b, static_cast<uint32_t>(h));
        W16(b, r.kind), W16(b, 0);
        W32(b, static_cast<uint32_t>(r.entries)), W32(b, static_cast<uint32_t>(r.data.size()));
        b.insert(b.end(), r.data.begin(), r.data.end());
    }
    W32(b, 0);
    return b;
}

struct FrmRecord {
    int16_t columns, rows;
    VBytes data;
};

inline VBytes MakeFrm(const std::vector<FrmRecord>& frames) {
    VBytes b;
    W32(b, static_cast<uint32_t>(frames.size()));
    for (const FrmRecord& f : frames) {
        // The 13 bytes before the data and 4 after it match what TAsciiPlayer::LoadFromBytes steps
        // over; the 7 comes back as Frame::spare.
        W32(b, 0);
        b.push_back(7);
        W16(b, static_cast<uint16_t>(f.columns)), W16(b, static_cast<uint16_t>(f.rows));
        W32(b, static_cast<uint32_t>(f.data.size()));
        b.insert(b.end(), f.data.begin(), f.data.end());
        W32(b, 0);
    }
    W32(b, 0);
    return b;
}

} // namespace korv::test
