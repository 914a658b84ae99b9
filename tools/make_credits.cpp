// Renders a credits set from its source text into the line table and the
// pixel file the credits screen scrolls, each line twice: bold and large for
// the lower part of the screen, regular and smaller for the upper part. A
// pixel is two bytes: the background's transmission (255 keeps it; a soft
// dark halo round the letters lowers it) and the ink.
//
//   make_credits <regular.ttf> <bold.ttf> <source.txt> <out folder>
//
// A source line is a kind character ("*" title, "+" heading, "-" role, "a"
// name, "/" a trailing line, " " a gap), a blank and the text. The table is
// read back with the game's reader before the tool ends.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "frontend/dialogs/credits_data.h"

namespace {

struct TRendered {
    int width = 0, height = 0;
    std::vector<uint8_t> ink; // width x height
};

std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t v = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < n && i + k < s.size(); ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += v;
        i += static_cast<size_t>(n);
    }
    return out;
}

TRendered Render(FT_Face face, int pixels, const std::u32string& text) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    TRendered r;
    r.height = ascent + descent + 4;
    int pen = 2;
    for (char32_t c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT)) continue;
        pen += static_cast<int>(face->glyph->advance.x >> 6);
    }
    r.width = pen + 2;
    r.ink.assign(static_cast<size_t>(r.width * r.height), 0);
    pen = 2;
    for (char32_t c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = pen + g->bitmap_left + static_cast<int>(col);
                const int y = 2 + ascent - g->bitmap_top + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= r.width || y >= r.height) continue;
                uint8_t& p = r.ink[static_cast<size_t>(y * r.width + x)];
                p = std::max(p, g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col]);
            }
        pen += static_cast<int>(g->advance.x >> 6);
    }
    return r;
}

// The pairs (transmission, ink) of a rendering: the halo is the ink spread
// by two pixels, halved.
std::vector<uint8_t> Pairs(const TRendered& r) {
    std::vector<uint8_t> out(static_cast<size_t>(r.width * r.height) * 2);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            int halo = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && yy >= 0 && xx < r.width && yy < r.height)
                        halo = std::max<int>(halo, r.ink[static_cast<size_t>(yy * r.width + xx)]);
                }
            const size_t i = static_cast<size_t>(y * r.width + x);
            out[2 * i] = static_cast<uint8_t>(255 - halo / 2);
            out[2 * i + 1] = r.ink[i];
        }
    return out;
}

void Put32(std::vector<uint8_t>& rec, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) rec[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
}

int Size(char kind, bool large) {
    switch (kind) {
    case '*': return large ? 34 : 26;
    case '+': return large ? 24 : 19;
    case '-': return large ? 16 : 14;
    default: return large ? 20 : 16;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: make_credits <regular.ttf> <bold.ttf> <source.txt> <out folder>\n";
        return 2;
    }
    FT_Library lib;
    FT_Face regular, bold;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[1], 0, &regular) || FT_New_Face(lib, argv[2], 0, &bold)) {
        std::cerr << "make_credits: cannot open the fonts\n";
        return 1;
    }
    std::ifstream in(argv[3]);
    if (!in) {
        std::cerr << "make_credits: cannot read " << argv[3] << "\n";
        return 1;
    }
    std::vector<uint8_t> table, pixels;
    std::string line;
    size_t count = 0;
    while (std::getline(in, line) && count + 1 < korv::frontend::kCreditMaxLines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) line.push_back(' ');
        const char kind = line[0];
        const std::u32string text = Decode(line.size() > 2 ? std::string(line.begin() + 2, line.end()) : std::string());
        std::vector<uint8_t> rec(korv::frontend::kCreditRecordSize, 0);
        rec[0] = static_cast<uint8_t>(kind);
        if (kind != ' ' && !text.empty()) {
            for (int v = 0; v < 2; ++v) {
                const TRendered r = Render(v == 0 ? bold : regular, Size(kind, v == 0), text);
                const std::vector<uint8_t> p = Pairs(r);
                Put32(rec, 20 + 4 * static_cast<size_t>(v), static_cast<uint32_t>(r.width));
                Put32(rec, 28 + 4 * static_cast<size_t>(v), static_cast<uint32_t>(r.height));
                Put32(rec, 36 + 4 * static_cast<size_t>(v), static_cast<uint32_t>(pixels.size()));
                pixels.insert(pixels.end(), p.begin(), p.end());
            }
        }
        table.insert(table.end(), rec.begin(), rec.end());
        ++count;
    }
    table.resize(table.size() + korv::frontend::kCreditRecordSize, 0); // the closing record
    const korv::frontend::TCreditsData back = korv::frontend::ReadCredits(table.data(), table.size(), pixels);
    if (back.lines.size() != count) {
        std::cerr << "make_credits: the table reads back as " << back.lines.size() << " lines, not " << count << "\n";
        return 1;
    }
    std::filesystem::create_directories(argv[4]);
    const std::string dir = std::string(argv[4]) + "/";
    std::ofstream(dir + "tit1.bin", std::ios::binary).write(reinterpret_cast<const char*>(table.data()),
                                                             static_cast<std::streamsize>(table.size()));
    std::ofstream(dir + "tit2.bin", std::ios::binary).write(reinterpret_cast<const char*>(pixels.data()),
                                                             static_cast<std::streamsize>(pixels.size()));
    FT_Done_Face(regular);
    FT_Done_Face(bold);
    FT_Done_FreeType(lib);
    std::cout << count << " credits lines, " << pixels.size() << " pixel bytes\n";
    return 0;
}
