// Renders the game's bitmap fonts from free outline fonts into the font file
// format: one file per font, every glyph a cell of its advance width and the
// font's line height, its pixels 1 for ink. Each file written is read back
// with the game's own loader before the next one is made.
//
//   make_fonts <regular.ttf> <bold.ttf> <output folder> [<preview folder>]
//
// With a preview folder, every font is also drawn as a PNG sheet of all its
// glyphs, so that a person can look at them.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/colour.h"
#include "graphics/font.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "graphics/layer_text.h"

namespace {

struct FontSpec {
    const char* file;  // the game's name for the font
    bool bold;
    int pixels;        // em size in pixels
};

// The names the interface asks for, with sizes that read like their numbers in points.
const FontSpec kFonts[] = {
    {"tahoma_bold_10", true, 13}, {"tahoma_bold_11", true, 14}, {"tahoma_bold_12", true, 16},
    {"tahoma_bold_13", true, 17}, {"tahoma_bold_20", true, 26}, {"ADMUI3Lg10x10", false, 12},
};

// Windows-1252 characters 0x80..0x9F as Unicode code points (the game's texts are wide).
const char16_t kCp1252High[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

struct Glyph {
    char16_t code;
    int width = 0, height = 0;
    char16_t source;
    std::vector<uint8_t> pixels;
};

// Draws every glyph of the font, 32 to a line, white on dark blue.
bool WritePreview(const korv::TDXFont& font, const std::vector<char16_t>& codes, const std::string& path) {
    const int perLine = 32;
    const int lines = static_cast<int>((codes.size() + perLine - 1) / perLine);
    std::u16string line;
    int width = 0;
    for (size_t i = 0; i < codes.size(); i += perLine) {
        line.assign(codes.begin() + static_cast<ptrdiff_t>(i),
                    codes.begin() + static_cast<ptrdiff_t>(std::min(codes.size(), i + perLine)));
        int w = 0;
        for (char16_t c : line) w += font.Drawn(c).width + 1;
        width = std::max(width, w);
    }
    korv::tlayer* l = korv::create_layer(width + 8, lines * (font.LineHeight() + 2) + 8, "preview");
    korv::clear_layer(l, korv::RGBToPixel16(20, 30, 60));
    korv::InitGameTextFont(&font);
    for (int i = 0; i < lines; ++i) {
        line.assign(codes.begin() + i * perLine,
                    codes.begin() + std::min<ptrdiff_t>(static_cast<ptrdiff_t>(codes.size()), (i + 1) * perLine));
        korv::LayerTextOut(l, 4, 4 + i * (font.LineHeight() + 2), true, korv::RGBToPixel16(255, 255, 255), line);
    }
    korv::InitGameTextFont(nullptr);
    const bool ok = korv::WriteLayerPNG(l, path);
    korv::free_layer(l);
    return ok;
}

bool Render(FT_Face face, const FontSpec& spec, const std::string& outPath, const std::string& previewPath) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(spec.pixels))) return false;
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    const int height = ascent + descent;

    std::vector<char16_t> codes;
    for (char16_t c = 32; c < 127; ++c) codes.push_back(c);
    for (char16_t c = 0xA1; c <= 0xFF; ++c) codes.push_back(c);
    codes.insert(codes.end(), std::begin(kCp1252High), std::end(kCp1252High));

    std::vector<Glyph> glyphs;
    // Code 0 stands for every character the font lacks: an empty box.
    {
        Glyph box{0, std::max(3, spec.pixels / 2), height, 0, {}};
        box.pixels.assign(static_cast<size_t>(box.width * box.height), 0);
        const int top = height - descent - ascent * 2 / 3, bottom = height - descent - 1;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < box.width - 1; ++x)
                if (y == top || y == bottom || x == 0 || x == box.width - 2)
                    box.pixels[static_cast<size_t>(y * box.width + x)] = 1;
        glyphs.push_back(box);
    }
    // A carriage return ends a line of a wrapped text and stays in the line: it draws as one blank column.
    glyphs.push_back(Glyph{13, 1, height, 13, std::vector<uint8_t>(static_cast<size_t>(height), 0)});
    for (char16_t c : codes) {
        if (FT_Get_Char_Index(face, c) == 0) continue;
        if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        const int left = std::max(0, static_cast<int>(g->bitmap_left));
        Glyph out{c, 0, height, c, {}};
        out.width = std::max(static_cast<int>((g->advance.x + 32) >> 6), left + static_cast<int>(bm.width));
        out.pixels.assign(static_cast<size_t>(out.width * out.height), 0);
        for (unsigned row = 0; row < bm.rows; ++row) {
            const int y = ascent - g->bitmap_top + static_cast<int>(row);
            if (y < 0 || y >= height) continue;
            const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                const int x = left + static_cast<int>(col);
                const bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (src[col >> 3] >> (7 - (col & 7))) & 1
                                                                      : src[col] >= 128;
                if (ink && x < out.width) out.pixels[static_cast<size_t>(y * out.width + x)] = 1;
            }
        }
        glyphs.push_back(std::move(out));
    }
    // The no-break blank borrows the blank's pixels.
    for (const Glyph& g : glyphs)
        if (g.code == u' ') {
            glyphs.push_back(Glyph{0xA0, g.width, g.height, u' ', {}});
            break;
        }

    std::vector<uint8_t> file(64, 0);
    const std::string name = std::string(face->family_name) + " " + face->style_name + " " +
                             std::to_string(spec.pixels) + "px";
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 63), file.begin());
    Put16(file, static_cast<uint32_t>(glyphs.size()));
    // The font height, the row step the layouts use (box heights, list rows), is
    // the line step the text drawing uses, so that a box of n rows holds n lines.
    Put16(file, static_cast<uint32_t>(height));
    Put16(file, static_cast<uint32_t>(height));
    for (const Glyph& g : glyphs) {
        Put16(file, g.code);
        Put16(file, static_cast<uint32_t>(g.width));
        Put16(file, static_cast<uint32_t>(g.height));
        Put16(file, g.source);
        file.insert(file.end(), g.pixels.begin(), g.pixels.end());
    }

    korv::TDXFont check;
    if (!check.Load(file.data(), file.size(), outPath) || check.Drawn(u'A').pixels == nullptr) {
        std::fprintf(stderr, "make_fonts: %s does not read back\n", outPath.c_str());
        return false;
    }
    if (!previewPath.empty()) {
        std::vector<char16_t> all;
        for (const Glyph& g : glyphs)
            if (g.code != u'^') all.push_back(g.code); // a caret would start a colour escape
        if (!WritePreview(check, all, previewPath)) {
            std::fprintf(stderr, "make_fonts: cannot write %s\n", previewPath.c_str());
            return false;
        }
    }
    const std::string temp = outPath + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!out) return false;
    }
    std::filesystem::rename(temp, outPath);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: make_fonts <regular.ttf> <bold.ttf> <output folder> [<preview folder>]\n");
        return 2;
    }
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) {
        std::fprintf(stderr, "make_fonts: FreeType does not start\n");
        return 1;
    }
    FT_Face faces[2];
    for (int i = 0; i < 2; ++i)
        if (FT_New_Face(lib, argv[1 + i], 0, &faces[i])) {
            std::fprintf(stderr, "make_fonts: cannot read %s\n", argv[1 + i]);
            return 1;
        }
    std::error_code ec;
    std::filesystem::create_directories(argv[3], ec);
    const std::string previews = argc == 5 ? argv[4] : "";
    if (!previews.empty()) std::filesystem::create_directories(previews, ec);
    for (const FontSpec& spec : kFonts) {
        const std::string path = std::string(argv[3]) + "/" + spec.file;
        const std::string preview = previews.empty() ? "" : previews + "/" + spec.file + ".png";
        if (!Render(faces[spec.bold ? 1 : 0], spec, path, preview)) {
            std::fprintf(stderr, "make_fonts: cannot make %s\n", path.c_str());
            return 1;
        }
    }
    FT_Done_Face(faces[0]);
    FT_Done_Face(faces[1]);
    FT_Done_FreeType(lib);
    return 0;
}
