#pragma once
// Conversions between the game's single-byte texts (Windows-1252) and UTF-16,
// and the ASCII letter-case helpers the data files use (never the locale).
#include <string>

namespace korv {

std::u16string Cp1252ToUtf16(const std::string& text);
// Code units without a Windows-1252 form become '?'.
std::string Utf16ToCp1252(const std::u16string& text);

std::string AsciiUpper(std::string text);
std::string AsciiLower(std::string text);
// Upper case of every Windows-1252 letter (our own table, not the locale).
std::string Cp1252Upper(std::string text);
bool SameTextAscii(const std::string& a, const std::string& b);

} // namespace korv
