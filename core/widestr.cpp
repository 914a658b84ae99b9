#include "core/widestr.h"

#include <algorithm>

namespace korv {

std::string AppTitle = "Korvath";
bool ModCBMode = true;
std::string CurrentModName;
std::string CurrentModFolder;
std::string CurrentModVersion;

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves free
// map to the C1 control of the same number, as the system's own table does.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int Win1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] == c) return 0x80 + i;
    return -1;
}

bool InRange(char16_t c, char16_t lo, char16_t hi) { return c >= lo && c <= hi; }

} // namespace

std::u16string TrimLeftW(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] <= 32) ++i;
    return std::u16string(text.substr(i));
}

std::u16string TrimRightW(std::u16string_view text) {
    size_t n = text.size();
    while (n > 0 && text[n - 1] <= 32) --n;
    return std::u16string(text.substr(0, n));
}

std::u16string TrimW(std::u16string_view text) { return TrimLeftW(TrimRightW(text)); }

char16_t WideUpperChar(char16_t c) {
    if (c < 0x80) return InRange(c, u'a', u'z') ? char16_t(c - 32) : c;
    if (c < 0x100) {
        if ((InRange(c, 0xE0, 0xFE) && c != 0xF7)) return char16_t(c - 32);
        if (c == 0xFF) return 0x178;
        return c;
    }
    if (c < 0x180) {
        // Latin Extended-A: pairs of capital and small letters.
        if (c == 0x131) return u'I';
        if (c == 0x17F) return u'S';
        if (InRange(c, 0x100, 0x137) || InRange(c, 0x14A, 0x177)) return char16_t(c & ~1u);
        if (InRange(c, 0x139, 0x148) || InRange(c, 0x179, 0x17E)) return (c & 1) ? c : char16_t(c - 1);
        return c;
    }
    if (InRange(c, 0x370, 0x3FF)) { // Greek
        if (InRange(c, 0x3B1, 0x3C1) || InRange(c, 0x3C3, 0x3CB)) return char16_t(c - 32);
        if (c == 0x3C2) return 0x3A3; // final sigma
        if (c == 0x3AC) return 0x386;
        if (InRange(c, 0x3AD, 0x3AF)) return char16_t(c - 37);
        if (c == 0x3CC) return 0x38C;
        if (InRange(c, 0x3CD, 0x3CE)) return char16_t(c - 63);
        return c;
    }
    if (InRange(c, 0x400, 0x4FF)) { // Cyrillic
        if (InRange(c, 0x430, 0x44F)) return char16_t(c - 32);
        if (InRange(c, 0x450, 0x45F)) return char16_t(c - 80);
        if (InRange(c, 0x460, 0x481) || InRange(c, 0x48A, 0x4BF) || InRange(c, 0x4D0, 0x4FF))
            return char16_t(c & ~1u);
        if (InRange(c, 0x4C1, 0x4CE)) return (c & 1) ? c : char16_t(c - 1);
        if (c == 0x4CF) return 0x4C0;
        return c;
    }
    return c;
}

std::u16string WideUpperCase(std::u16string_view text) {
    std::u16string s(text);
    for (auto& c : s) c = WideUpperChar(c);
    return s;
}

char16_t LastCharW(std::u16string_view text) { return text.empty() ? 0 : text.back(); }

bool IsSpaceW(char16_t c) {
    return InRange(c, 9, 13) || c == 32 || c == 0x85 || c == 0xA0 || c == 0x1680 || InRange(c, 0x2000, 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsPunctW(char16_t c) {
    if (c < 0x80) return InRange(c, 0x21, 0x2F) || InRange(c, 0x3A, 0x40) || InRange(c, 0x5B, 0x60) || InRange(c, 0x7B, 0x7E);
    if (c < 0x100) {
        if (c == 0xD7 || c == 0xF7) return true;
        if (!InRange(c, 0xA1, 0xBF)) return false;
        // Letters and digits among them: ordinal signs, superscripts, micro, fractions.
        return c != 0xAA && c != 0xB2 && c != 0xB3 && c != 0xB5 && c != 0xB9 && c != 0xBA && !InRange(c, 0xBC, 0xBE);
    }
    return InRange(c, 0x2010, 0x2027) || InRange(c, 0x2030, 0x205E) || InRange(c, 0x20A0, 0x20CF) ||
           InRange(c, 0x2190, 0x21FF) || InRange(c, 0x3001, 0x3003) || InRange(c, 0x3008, 0x3011) ||
           c == 0x037E || c == 0x0387 || c == 0x2122 || c == 0x2116;
}

bool IsWordBreakW(char16_t c) { return c == 0 || IsSpaceW(c) || IsPunctW(c); }

bool FitsAnsiCodePage(char16_t c) { return Win1252Byte(c) >= 0; }

std::u16string CopyPWideChar(const char16_t* p, ptrdiff_t n) {
    std::u16string s;
    if (!p) return s;
    for (ptrdiff_t i = 0; (n < 0 || i < n) && p[i] != 0; ++i) s += p[i];
    return s;
}

void WideToBufferW(char16_t* buffer, std::u16string_view text, size_t max) {
    const size_t n = std::min(text.size(), max);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
}

void WideToBufferW(char16_t* buffer, std::string_view text, size_t max) {
    WideToBufferW(buffer, Win1252ToWide(text.substr(0, std::min(text.size(), max))), max);
}

std::u16string WideStringReplace(std::u16string_view text, std::u16string_view oldText,
                                 std::u16string_view newText, bool wholeWord, int flags) {
    if (oldText.empty()) return std::u16string(text);
    const bool all = flags & kReplaceAll;
    const bool ignoreCase = flags & kReplaceIgnoreCase;
    const std::u16string hay = ignoreCase ? WideUpperCase(text) : std::u16string(text);
    const std::u16string needle = ignoreCase ? WideUpperCase(oldText) : std::u16string(oldText);
    std::u16string out;
    size_t pos = 0;
    for (;;) {
        const size_t found = hay.find(needle, pos);
        if (found == std::u16string::npos) break;
        const size_t end = found + needle.size();
        if (wholeWord) {
            const char16_t before = found > pos ? text[found - 1] : LastCharW(out);
            const char16_t after = end < text.size() ? text[end] : 0;
            if (!IsWordBreakW(before) || !IsWordBreakW(after)) {
                out.append(text.substr(pos, end - pos));
                pos = end;
                continue;
            }
        }
        out.append(text.substr(pos, found - pos));
        out.append(newText);
        pos = end;
        if (!all) break;
    }
    out.append(text.substr(pos));
    return out;
}

char16_t Win1252ToWideChar(uint8_t c) { return (c >= 0x80 && c < 0xA0) ? kHigh1252[c - 0x80] : c; }

std::u16string Win1252ToWide(std::string_view text) {
    std::u16string s;
    s.reserve(text.size());
    for (char c : text) s += Win1252ToWideChar(static_cast<uint8_t>(c));
    return s;
}

std::string WideToWin1252(std::u16string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char16_t c : text) {
        const int b = Win1252Byte(c);
        s += b >= 0 ? static_cast<char>(b) : '?';
    }
    return s;
}

std::u16string Utf8ToWide(std::string_view text) {
    std::u16string s;
    s.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    auto cont = [&](size_t k) { return k < n && (uint8_t(text[k]) & 0xC0) == 0x80; };
    while (i < n) {
        const uint8_t b = uint8_t(text[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
            cp = (b & 0x1Fu) << 6 | (uint8_t(text[i + 1]) & 0x3Fu);
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
            const uint32_t v = (b & 0x0Fu) << 12 | (uint8_t(text[i + 1]) & 0x3Fu) << 6 | (uint8_t(text[i + 2]) & 0x3Fu);
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) cp = v, len = 3;
        } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            const uint32_t v = (b & 0x07u) << 18 | (uint8_t(text[i + 1]) & 0x3Fu) << 12 |
                               (uint8_t(text[i + 2]) & 0x3Fu) << 6 | (uint8_t(text[i + 3]) & 0x3Fu);
            if (v >= 0x10000 && v <= 0x10FFFF) cp = v, len = 4;
        }
        if (cp >= 0x10000) {
            s += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            s += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            s += char16_t(cp);
        }
        i += len;
    }
    return s;
}

std::string WideToUtf8(std::u16string_view text) {
    std::string s;
    s.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | cp >> 6);
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | cp >> 12);
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | cp >> 18);
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }
    return s;
}

} // namespace korv
