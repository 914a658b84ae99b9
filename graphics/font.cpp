/*
 * Turns the bytes of a bitmap font file into glyph slots and measures text with them. The
 * constructor fetches the bytes and passes them to Load, which walks the glyph records twice: once
 * to check them, once to copy pixels and fill the slots. FitCount counts the characters that fit a
 * width; FitText cuts with it, and WrapText uses it to place line breaks and TextWidth to find the
 * widest line.
 */
#include "graphics/font.h"

#include <algorithm>
#include <cstring>

#include "core/datafile.h"
#include "core/log.h"

namespace korv {

int32_t LetterSpacing = 1;
TFontFileReader FontFileReader;

namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr size_t kHeaderSize = 70;
constexpr size_t kRecordSize = 8;

} // namespace

const TGlyph TDXFont::kNoGlyph{};

TDXFont::TDXFont() = default;

TDXFont::TDXFont(const std::string& fileName) {
    if (fileName.empty()) return;
    std::vector<uint8_t> data;
    bool found = false;
    // An installed reader replaces ReadDataFile entirely: when it returns false there is no second
    // lookup.
    if (FontFileReader) {
        found = FontFileReader(fileName, data);
    } else if (auto block = ReadDataFile(fileName)) {
        data = std::move(*block);
        found = true;
    }
    if (!found) {
        DebugLog(13, "Font file not found: " + fileName);
        return;
    }
    Load(data.data(), data.size(), fileName);
}

void TDXFont::Clear() {
    name_.clear();
    firstMetric_ = lineHeight_ = 0;
    loaded_ = false;
    for (auto& page : pages_) page.reset();
    pixels_.clear();
}

// Makes the page on the first code that needs it. Code 0x0141 lands in page 1, slot 0x41; its
// neighbours keep zero sizes until a record names them.
TGlyph& TDXFont::Fill(uint16_t c) {
    std::unique_ptr<TGlyphPage>& page = pages_[c >> 8];
    if (!page) page = std::make_unique<TGlyphPage>();
    return (*page)[c & 0xFF];
}

bool TDXFont::Load(const uint8_t* data, size_t size, const std::string& fileName) {
    // Even a load that is refused discards the font held before.
    Clear();
    auto refuse = [&](const std::string& why) {
        Clear();
        DebugLog(13, "Font file " + fileName + " refused: " + why);
        return false;
    };
    if (!data || size < kHeaderSize) return refuse("shorter than its header");
    const uint16_t count = Get16(data + 64);
    // First pass: check every record and find the room the pixels need, so
    // that a damaged file changes nothing.
    size_t pos = kHeaderSize, pixelBytes = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // pos never exceeds size, so this subtraction cannot wrap; the pixel check below relies on
        // the same.
        if (size - pos < kRecordSize) return refuse("glyph record " + std::to_string(i) + " lies past the end");
        const uint16_t c = Get16(data + pos);
        const int16_t w = static_cast<int16_t>(Get16(data + pos + 2));
        const int16_t h = static_cast<int16_t>(Get16(data + pos + 4));
        const uint16_t s = Get16(data + pos + 6);
        pos += kRecordSize;
        // A negative size would turn into a huge size_t in the product below.
        if (w < 0 || h < 0)
            return refuse("glyph " + std::to_string(c) + " has the impossible size " + std::to_string(w) + " x " +
                          std::to_string(h));
        if (s == c) {
            const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
            if (size - pos < n)
                return refuse("the pixels of glyph " + std::to_string(c) + " (" + std::to_string(w) + " x " +
                              std::to_string(h) + ") lie past the end");
            pos += n;
            pixelBytes += n;
        }
    }
    const char* nameBytes = reinterpret_cast<const char*>(data);
    name_.assign(nameBytes, strnlen(nameBytes, 64));
    firstMetric_ = Get16(data + 66);
    lineHeight_ = Get16(data + 68);
    // The pixel block has its final size before the second pass, so the
    // glyphs can point into it at once. A code listed twice takes its last
    // record.
    pixels_.resize(pixelBytes);
    pos = kHeaderSize;
    size_t out = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t c = Get16(data + pos);
        TGlyph& g = Fill(c);
        g.width = static_cast<int16_t>(Get16(data + pos + 2));
        g.height = static_cast<int16_t>(Get16(data + pos + 4));
        g.source = Get16(data + pos + 6);
        // Drops the pointer an earlier record of the same code may have left, in case this one
        // borrows.
        g.pixels = nullptr;
        pos += kRecordSize;
        if (g.source == c) {
            const size_t n = static_cast<size_t>(g.width) * static_cast<size_t>(g.height);
            // With no pixels at all the block may have a null data pointer, which memcpy must not
            // get even for zero bytes.
            if (n) std::memcpy(pixels_.data() + out, data + pos, n);
            g.pixels = pixels_.data() + out;
            out += n;
            pos += n;
        }
    }
    loaded_ = true;
    return true;
}

int32_t TDXFont::TextWidth(const std::u16string& text) const {
    int64_t sum = 0;
    for (char16_t c : text) sum += Slot(c).width + LetterSpacing;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int32_t TDXFont::FitCount(const std::u16string& text, int32_t maxWidth, int32_t start, int32_t end) const {
    const int32_t len = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    if (start == -1) start = 1;
    if (end == -1) end = len;
    start = std::min(start, len);
    end = std::min(end, len);
    if (end < start) return end - start + 1;
    // Raised after the test above so that an empty text, whose start was cut to 0, gives 0
    // characters through a loop that does not run.
    if (start < 1) start = 1;
    int64_t sum = 0;
    int32_t n = 0;
    for (int32_t i = start; i <= end; ++i) {
        sum += Slot(text[static_cast<size_t>(i - 1)]).width + LetterSpacing;
        // The spacing after the last character counts too: two glyphs 5 wide with spacing 1 need
        // 12, so a limit of 11 gives 1.
        if (sum > maxWidth) break;
        ++n;
    }
    return n;
}

std::u16string TDXFont::FitText(const std::u16string& text, int32_t maxWidth) const {
    if (maxWidth < 0) return {};
    const int32_t n = FitCount(text, maxWidth, 1, static_cast<int32_t>(text.size()));
    return text.substr(0, static_cast<size_t>(std::max(n, 0)));
}

int32_t TDXFont::WrapText(const std::u16string& text, int32_t width, int32_t& widest,
                          std::vector<TWrapLine>* lines) const {
    widest = 0;
    if (lines) lines->clear();
    // Positions are 16-bit: only the first 65535 characters are wrapped.
    const int32_t len = static_cast<int32_t>(std::min<size_t>(text.size(), 65535));
    auto at = [&](int32_t pos) { return text[static_cast<size_t>(pos - 1)]; };
    int32_t count = 0, p = 1;
    while (p <= len) {
        while (p <= len && at(p) == u' ') ++p;
        if (p > len) break;
        int32_t n = FitCount(text, width, p, len);
        for (int32_t q = p; q <= len && q - p < n; ++q)
            if (at(q) == 13) {
                n = q - p;
                break;
            }
        // f is the first character left over. The search runs back from it to the nearest break
        // and then to the front of that run: "ab cd" with room for 4 gives f = 5, j = 3 and length
        // 2, and the next line skips the space.
        const int32_t f = p + n;
        int32_t length = n;
        if (f <= len) {
            bool found = false;
            int32_t j = 0;
            for (int32_t k = f; k >= p; --k) {
                const char16_t ch = at(k);
                if (ch == u' ' || ch == 13) {
                    // A return stays in its line, so p moves past it and a blank line still
                    // advances.
                    j = ch == 13 ? k + 1 : k;
                    found = true;
                } else if (found) {
                    break;
                }
            }
            // Without a break the word is cut after n characters.
            if (found) length = j - p;
        }
        // Not even one character fits; stopping here keeps the loop from running forever.
        if (length <= 0) break;
        if (count == kWrapLineLimit) {
            DebugLog(13, "WrapText: a text needs more than " + std::to_string(kWrapLineLimit) +
                             " lines; the rest is not wrapped");
            break;
        }
        if (lines) lines->push_back(TWrapLine{static_cast<uint16_t>(p), static_cast<uint16_t>(length)});
        ++count;
        widest = std::max(widest, TextWidth(text.substr(static_cast<size_t>(p - 1), static_cast<size_t>(length))));
        p += length;
    }
    return count;
}

} // namespace korv
