#pragma once
// Conversions between the program's 8-bit texts (Windows-1252), UTF-16 and
// UTF-8 at the edges, and the one case-folding table of the program.
#include <optional>
#include <string>
#include <string_view>

namespace korv::platform {

// Every byte converts: the five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same code.
std::u16string Cp1252ToUtf16(std::string_view text);
// Code units without a Windows-1252 byte become '?'.
std::string Utf16ToCp1252(std::u16string_view text);

// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Strict: overlong forms, surrogates encoded in UTF-8, code points above
// U+10FFFF and cut sequences give nothing.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

std::string Cp1252ToUtf8(std::string_view text);

// Upper case of the letters of ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic; every other code unit stays. One code unit for one.
char16_t FoldCase(char16_t c);
// Upper case of the ASCII letters only (file names on disk).
inline char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool EqualNoCase(std::u16string_view a, std::u16string_view b);
bool EqualNoCaseAscii(std::string_view a, std::string_view b);
std::u16string FoldedCopy(std::u16string_view text);

} // namespace korv::platform
