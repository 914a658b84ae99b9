#pragma once
// Bitmap fonts: one TDXFont per font file, indexed by the 16-bit character
// code of a wide text, with measuring and word wrapping. The glyph table
// holds pages of 256 codes only where the file lists a code.
//
// Font file (little-endian): 64 bytes of font name ended by a 0 byte; glyph
// record count, first metric and line height (16-bit each); then the glyph
// records: character code, width, height (signed), source code (16-bit each),
// followed, when the source is the code itself, by width x height bytes of
// pixels (0 empty, anything else ink). A glyph whose source differs borrows
// the pixels of the source glyph.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korv {

struct TGlyph {
    int16_t width = 0;
    int16_t height = 0;
    uint16_t source = 0;
    const uint8_t* pixels = nullptr; // nullptr for a borrowing glyph and for codes the file does not list
};

// Pixels added after each character by TextWidth and FitCount: 0 on a screen
// 640 pixels wide, 1 otherwise.
extern int32_t LetterSpacing;

// Reads a whole data file; false when there is none. With nothing installed
// fonts are read through the data-file lookup (ReadDataFile).
using TFontFileReader = std::function<bool(const std::string& name, std::vector<uint8_t>& data)>;
extern TFontFileReader FontFileReader;

struct TWrapLine {
    uint16_t start = 0;  // 1-based position
    uint16_t length = 0;
};

// The line table of WrapText holds this many lines; longer texts are cut there.
inline constexpr int32_t kWrapLineLimit = 501;

class TDXFont {
public:
    // An empty font (an empty file name gives the same).
    TDXFont();
    // Reads and parses the font file. A file that is missing or damaged leaves
    // the font empty, and the reason goes to log channel 13.
    explicit TDXFont(const std::string& fileName);
    // The glyphs point into the font's own pixel block: fonts move, never copy.
    TDXFont(const TDXFont&) = delete;
    TDXFont& operator=(const TDXFont&) = delete;
    TDXFont(TDXFont&&) noexcept = default;
    TDXFont& operator=(TDXFont&&) noexcept = default;

    // Parses a font file image; false (font left empty, reason on channel 13) when refused.
    bool Load(const uint8_t* data, size_t size, const std::string& fileName);

    bool Loaded() const { return loaded_; }
    const std::string& Name() const { return name_; }
    int32_t FirstMetric() const { return firstMetric_; }
    int32_t LineHeight() const { return lineHeight_; }

    // The slot of a code, and the glyph that is drawn for it (its source's slot).
    const TGlyph& Slot(char16_t c) const {
        const std::unique_ptr<TGlyphPage>& page = pages_[c >> 8];
        return page ? (*page)[c & 0xFF] : kNoGlyph;
    }
    const TGlyph& Drawn(char16_t c) const { return Slot(Slot(c).source); }

    int32_t TextWidth(const std::u16string& text) const;
    // Characters from start to end (1-based, -1 for the first / the last) that
    // fit into maxWidth; end - start + 1 when end < start.
    int32_t FitCount(const std::u16string& text, int32_t maxWidth, int32_t start = -1, int32_t end = -1) const;
    std::u16string FitText(const std::u16string& text, int32_t maxWidth) const;
    // Word wrap: the number of lines, the widest line's width and, when asked
    // for, the lines. At most kWrapLineLimit lines.
    int32_t WrapText(const std::u16string& text, int32_t width, int32_t& widest,
                     std::vector<TWrapLine>* lines = nullptr) const;

private:
    using TGlyphPage = std::array<TGlyph, 256>;
    static const TGlyph kNoGlyph;
    void Clear();
    TGlyph& Fill(uint16_t c);
    std::string name_;
    int32_t firstMetric_ = 0;
    int32_t lineHeight_ = 0;
    bool loaded_ = false;
    std::array<std::unique_ptr<TGlyphPage>, 256> pages_;
    std::vector<uint8_t> pixels_;
};

} // namespace korv
