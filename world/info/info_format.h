#pragma once
// The building blocks of the info texts: label/value cells, the signed and
// percentage number forms, and the colour markup that switches the colour
// of the text drawn after it.
#include <cstdint>
#include <string>

namespace korv {

// One label/value cell of an info grid; the empty cell has both empty.
struct tinfocell {
    std::u16string label;
    std::u16string value;
    bool operator==(const tinfocell&) const = default;
};

std::u16string PlainNumber(int64_t n);
// n < 0: "-n"; else "+n" (also for 0).
std::u16string FormatSignedNumber(int32_t n);
// n < 0: " - |n|"; else " + n".
std::u16string FormatSignedTerm(int32_t n);
// The language text of an ident.
std::u16string InfoText(int32_t ident);

void SetNumberCell(const std::u16string& label, int32_t n, tinfocell& cell);
void SetNumberCell(int32_t text, int32_t n, tinfocell& cell);
void SetSignedCell(const std::u16string& label, int32_t n, tinfocell& cell);
void SetSignedCell(int32_t text, int32_t n, tinfocell& cell);
// The factor x as a signed whole percentage of x - 1, halves to even.
void SetPercentCell(const std::u16string& label, long double x, tinfocell& cell);
void SetPercentCell(int32_t text, long double x, tinfocell& cell);

// "^" and six upper-case hexadecimal digits of the colour's low 24 bits.
std::u16string ColorToMarkup(int32_t colour);
std::u16string GetSideColorMarkup(int32_t side);
// "^FFFFFF" for a side outside 0..8.
std::u16string GetSideColorMarkupChecked(int32_t side);

} // namespace korv
