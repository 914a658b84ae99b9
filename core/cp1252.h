#pragma once
// Letter-case helpers for the names in data files (ASCII letters only, never
// the locale), and the code-page conversions under their short names.
#include <string>

#include "platform/codepage.h"

namespace korv {

using platform::Cp1252ToUtf16;
using platform::Utf16ToCp1252;

inline std::string AsciiUpper(std::string text) {
    for (auto& c : text) c = platform::FoldAscii(c);
    return text;
}

inline std::string AsciiLower(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

inline bool SameTextAscii(const std::string& a, const std::string& b) { return platform::EqualNoCaseAscii(a, b); }

} // namespace korv
