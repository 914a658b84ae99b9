#include "core/widestr.h"

#include <algorithm>

#include "platform/codepage.h"

namespace korv {

std::string AppTitle = "Korvath";
bool ModCBMode = true;
std::string CurrentModName;
std::string CurrentModFolder;
std::string CurrentModVersion;

namespace {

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

std::u16string TrimW(std::u16string_view text) {
    size_t n = text.size();
    while (n > 0 && text[n - 1] <= 32) --n;
    size_t i = 0;
    while (i < n && text[i] <= 32) ++i;
    return std::u16string(text.substr(i, n - i));
}

std::u16string WideUpperCase(std::u16string_view text) {
    std::u16string s(text);
    for (auto& c : s) c = platform::FoldCase(c);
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

bool FitsAnsiCodePage(char16_t c) {
    return c == u'?' || platform::Utf16ToCp1252(std::u16string_view(&c, 1)) != "?";
}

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
    WideToBufferW(buffer, platform::Cp1252ToUtf16(text.substr(0, std::min(text.size(), max))), max);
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

} // namespace korv
