#pragma once
// Helpers of the graphics tests: the pixel layout under test, and font files
// built in code.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/log.h"
#include "platform/paths.h"

#include "graphics/pixel_format.h"

namespace korv::test {

// Sets the display layout for one test and restores it afterwards.
class LayoutGuard {
public:
    explicit LayoutGuard(bool is565) : saved_(Display565) { Display565 = is565; }
    ~LayoutGuard() { Display565 = saved_; }

private:
    bool saved_;
};

// Sends the log channels to a fresh folder with logging on, for one test.
class LogCapture {
public:
    explicit LogCapture(const std::string& name) : saved_(LogSwitch) {
        const std::string dir = ::testing::TempDir() + name + "/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform::OverrideFolders(dir, dir);
        CloseDebugLogs();
        LogSwitch = 1;
    }
    ~LogCapture() {
        LogSwitch = saved_;
        CloseDebugLogs();
    }
    std::string Channel(TLogChannel c) const {
        FlushDebugLogs();
        std::ifstream in(DebugLogFileName(c));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    uint8_t saved_;
};

struct GlyphSpec {
    uint16_t code;
    int16_t width, height;
    uint16_t source;
    std::vector<std::string> rows; // '#' ink, anything else empty; only when source == code
};

inline void PutFontWord(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline std::vector<uint8_t> MakeFontFile(const std::string& name, uint16_t lineHeight,
                                         const std::vector<GlyphSpec>& glyphs) {
    std::vector<uint8_t> out(64, 0);
    for (size_t i = 0; i < name.size() && i < 63; ++i) out[i] = static_cast<uint8_t>(name[i]);
    PutFontWord(out, static_cast<uint16_t>(glyphs.size()));
    PutFontWord(out, 7);
    PutFontWord(out, lineHeight);
    for (const GlyphSpec& g : glyphs) {
        PutFontWord(out, g.code);
        PutFontWord(out, static_cast<uint16_t>(g.width));
        PutFontWord(out, static_cast<uint16_t>(g.height));
        PutFontWord(out, g.source);
        if (g.source != g.code) continue;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                out.push_back(y < static_cast<int>(g.rows.size()) && x < static_cast<int>(g.rows[y].size()) &&
                                      g.rows[y][x] == '#'
                                  ? 1
                                  : 0);
    }
    return out;
}

// A small font: code 0 a 2 x 3 box, 'A' and 'B' 3 x 3, 'C' borrows 'A', blank 2 x 3 empty.
inline std::vector<uint8_t> SmallFont() {
    return MakeFontFile("small", 3,
                        {{0, 2, 3, 0, {"##", "##", "##"}},
                         {'A', 3, 3, 'A', {".#.", "###", "#.#"}},
                         {'B', 3, 3, 'B', {"##.", "###", "##."}},
                         {'C', 4, 3, 'A', {}},
                         {' ', 2, 3, ' ', {"..", "..", ".."}}});
}

} // namespace korv::test
