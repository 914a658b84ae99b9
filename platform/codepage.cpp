/*
 * Converts text between code page 1252, UTF-16 and UTF-8, and compares it without regard to case.
 * The conversions treat bad input differently: Utf16ToCp1252 writes '?', Utf16ToUtf8 writes
 * U+FFFD, and Utf8ToUtf16 rejects the whole text. EqualNoCase and FoldedCopy both rest on
 * FoldCase, which maps one unit to one unit.
 */
#include "platform/codepage.h"

namespace korv::platform {
namespace {

// Unicode values of the bytes 0x80..0x9F; the undefined ones keep their code.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t ByteToUnit(unsigned char b) {
    // Outside the table a byte is its own Unicode value: 0xE9 stays U+00E9, while 0x80 becomes
    // U+20AC.
    return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b);
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // The lead byte takes the top bits and each further byte six more: U+20AC becomes E2 82
        // AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::u16string Cp1252ToUtf16(std::string_view text) {
    std::u16string out(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = ByteToUnit(static_cast<unsigned char>(text[i]));
    return out;
}

std::string Utf16ToCp1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text) {
        // Units 0x80..0x9F must go through the table: 0x81 is found there, but 0x80 is not and
        // becomes '?'. A surrogate pair gives two question marks, as units are handled singly.
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out += static_cast<char>(u);
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == u) {
                b = static_cast<char>(0x80 + i);
                break;
            }
        }
        out += b;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    // ASCII text, the usual case, is copied unit by unit without the encoder.
    size_t ascii = 0;
    while (ascii < text.size() && text[ascii] < 0x80) ++ascii;
    std::string out(ascii, '\0');
    for (size_t i = 0; i < ascii; ++i) out[i] = static_cast<char>(text[i]);
    if (ascii == text.size()) return out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t i = ascii; i < text.size(); ++i) {
        char32_t u = text[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            // A surrogate without its partner has no valid UTF-8 form. Only this unit is replaced;
            // the next is read on its own.
            u = 0xFFFD;
        }
        AppendUtf8(out, u);
    }
    return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
    // ASCII text, the usual case, is copied byte by byte without the decoder.
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    std::u16string out(i, u'\0');
    for (size_t k = 0; k < i; ++k) out[k] = static_cast<char16_t>(text[k]);
    if (i == text.size()) return out;
    out.reserve(text.size());
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        int extra;
        char32_t cp;
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        } else if (b >= 0xC2 && b < 0xE0) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b < 0xF0) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b < 0xF5) {
            extra = 3;
            cp = b & 0x07;
        } else {
            // Stray continuation bytes end here, as do 0xC0 and 0xC1, which could only start
            // overlong forms, and 0xF5 and up, which would pass U+10FFFF.
            return std::nullopt;
        }
        // Checked before the loop reads ahead; i is below the size here, so the subtraction cannot
        // wrap.
        if (text.size() - i - 1 < static_cast<size_t>(extra)) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Refuses overlong forms, so that a character has just one encoding: E0 80 AF would decode
        // to 0x2F, a plain slash. Surrogates and values past U+10FFFF are refused as well.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp < 0xE000))
            return std::nullopt;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and gives D83D DE00.
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += 1 + extra;
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view text) { return Utf16ToUtf8(Cp1252ToUtf16(text)); }

namespace {
bool InRangeFold(char16_t c, char16_t lo, char16_t hi) { return c >= lo && c <= hi; }
} // namespace

// Folds towards the capital letter by fixed ranges, without a locale. Units outside them,
// surrogates included, come back unchanged.
char16_t FoldCase(char16_t c) {
    if (c < 0x80) return InRangeFold(c, u'a', u'z') ? char16_t(c - 32) : c;
    if (c < 0x100) {
        // 0xF7 is the division sign amid the small letters. 0xFF has its capital outside Latin-1,
        // at 0x178.
        if (InRangeFold(c, 0xE0, 0xFE) && c != 0xF7) return char16_t(c - 32);
        if (c == 0xFF) return 0x178;
        return c;
    }
    if (c < 0x180) {
        // Latin Extended-A: pairs of capital and small letters.
        if (c == 0x131) return u'I';
        // Capitals are even in these runs, so clearing the low bit folds 0x101 to 0x100. The
        // dotless i is handled before, as it would otherwise turn into 0x130.
        if (InRangeFold(c, 0x100, 0x137) || InRangeFold(c, 0x14A, 0x177)) return char16_t(c & ~1u);
        // Here the capitals are odd: 0x13A folds to 0x139.
        if (InRangeFold(c, 0x139, 0x148) || InRangeFold(c, 0x179, 0x17E)) return (c & 1) ? c : char16_t(c - 1);
        return c;
    }
    if (InRangeFold(c, 0x370, 0x3FF)) { // Greek
        // The gap at 0x3C2 is the final sigma, which folds to 0x3A3 like the ordinary sigma 0x3C3.
        if (InRangeFold(c, 0x3B1, 0x3C1) || InRangeFold(c, 0x3C3, 0x3CB)) return char16_t(c - 32);
        if (c == 0x3C2) return 0x3A3; // final sigma
        if (c == 0x3AC) return 0x386;
        // The accented vowels lie at other distances from their capitals: 0x3AD - 37 is 0x388, and
        // 0x3CD - 63 below is 0x38E.
        if (InRangeFold(c, 0x3AD, 0x3AF)) return char16_t(c - 37);
        if (c == 0x3CC) return 0x38C;
        if (InRangeFold(c, 0x3CD, 0x3CE)) return char16_t(c - 63);
        return c;
    }
    if (InRangeFold(c, 0x400, 0x4FF)) { // Cyrillic
        if (InRangeFold(c, 0x430, 0x44F)) return char16_t(c - 32);
        if (InRangeFold(c, 0x450, 0x45F)) return char16_t(c - 80);
        if (InRangeFold(c, 0x460, 0x481) || InRangeFold(c, 0x48A, 0x4BF) || InRangeFold(c, 0x4D0, 0x4FF))
            return char16_t(c & ~1u);
        // Odd capitals again: 0x4C2 folds to 0x4C1. 0x4CF stands apart, since its capital 0x4C0
        // lies before this run.
        if (InRangeFold(c, 0x4C1, 0x4CE)) return (c & 1) ? c : char16_t(c - 1);
        if (c == 0x4CF) return 0x4C0;
        return c;
    }
    return c;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    // Folding never changes the length, so texts of different sizes cannot match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

bool EqualNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// Two folded copies are equal exactly when EqualNoCase holds for their sources, so a copy can
// serve as a lookup key.
std::u16string FoldedCopy(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) c = FoldCase(c);
    return out;
}

} // namespace korv::platform
