#pragma once
// Wide (UTF-16) text helpers. Character classes and upper case come from
// tables of our own, never from the host locale; the conversions to and from
// Windows-1252 and UTF-8 are those of platform/codepage.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korv {

// Without the leading / trailing / both characters of code 32 or below.
std::u16string TrimLeftW(std::u16string_view text);
std::u16string TrimRightW(std::u16string_view text);
std::u16string TrimW(std::u16string_view text);

// Upper case by the program's one case table (platform::FoldCase): ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic letters; every other
// character stays. Keeps the length.
std::u16string WideUpperCase(std::u16string_view text);

// The last character, 0 for the empty text.
char16_t LastCharW(std::u16string_view text);

// Blank and punctuation classes (punctuation includes symbols such as the
// currency signs), and the word breaks of WideStringReplace: 0, blanks,
// punctuation.
bool IsSpaceW(char16_t c);
bool IsPunctW(char16_t c);
bool IsWordBreakW(char16_t c);

// True when c has a place in Windows-1252.
bool FitsAnsiCodePage(char16_t c);

// Wide text from a zero-terminated buffer: all of it for n = -1, else at
// most its first n characters (never past the terminator). nullptr gives "".
std::u16string CopyPWideChar(const char16_t* p, ptrdiff_t n);

// Copies at most max characters of text into buffer and terminates it with
// 0; buffer must hold max + 1 characters. The narrow form converts from
// Windows-1252.
void WideToBufferW(char16_t* buffer, std::u16string_view text, size_t max);
void WideToBufferW(char16_t* buffer, std::string_view text, size_t max);

// Flags of WideStringReplace.
constexpr int kReplaceAll = 1;
constexpr int kReplaceIgnoreCase = 2;

// Replaces the first (kReplaceAll: every) occurrence of oldText by newText.
// With wholeWord an occurrence counts only between word breaks; the
// character before one at the start of the rest is the last one output.
// An empty oldText is never found.
std::u16string WideStringReplace(std::u16string_view text, std::u16string_view oldText,
                                 std::u16string_view newText, bool wholeWord, int flags);

// Program-wide values set up at start.
extern std::string AppTitle;          // the application's title
extern bool ModCBMode;                // true at start; the mod code changes it
extern std::string CurrentModName;    // filled by the data set-up
extern std::string CurrentModFolder;  // the current mod's folder name
extern std::string CurrentModVersion; // the current mod's version text

} // namespace korv
