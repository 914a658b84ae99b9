/*
 * Turns numbers, factors and colours into the strings that the info texts are made of. The cell
 * setters replace both label and value, and their overloads taking a text ident look the label up
 * and pass it on. Sign and digits are produced separately in most signed forms, so the spacing and
 * sign rules are set here and not by the callers.
 */
#include "world/info/info_format.h"

#include <cmath>

#include "core/lang.h"
#include "world/rules/def_sides.h"

namespace korv {

std::u16string PlainNumber(int64_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

std::u16string FormatSignedNumber(int32_t n) { return n < 0 ? PlainNumber(n) : u"+" + PlainNumber(n); }

std::u16string FormatSignedTerm(int32_t n) {
    // Widened before negation, since the lowest 32-bit value has no positive counterpart in 32
    // bits.
    return n < 0 ? u" - " + PlainNumber(-static_cast<int64_t>(n)) : u" + " + PlainNumber(n);
}

std::u16string InfoText(int32_t ident) { return TextById(ident); }

void SetNumberCell(const std::u16string& label, int32_t n, tinfocell& cell) {
    cell.label = label;
    cell.value = PlainNumber(n);
}
void SetNumberCell(int32_t text, int32_t n, tinfocell& cell) { SetNumberCell(InfoText(text), n, cell); }

void SetSignedCell(const std::u16string& label, int32_t n, tinfocell& cell) {
    cell.label = label;
    cell.value = n < 0 ? u"-" + PlainNumber(-static_cast<int64_t>(n)) : u"+" + PlainNumber(n);
}
void SetSignedCell(int32_t text, int32_t n, tinfocell& cell) { SetSignedCell(InfoText(text), n, cell); }

void SetPercentCell(const std::u16string& label, long double x, tinfocell& cell) {
    const long double d = x - 1.0L;
    cell.label = label;
    const auto pct = static_cast<int64_t>(std::nearbyint((d >= 0 ? d : -d) * 100.0L));
    // The sign comes from the unrounded difference: 0.85 gives "-15%", and 0.999 gives "-0%".
    cell.value = (d >= 0 ? u"+" : u"-") + PlainNumber(pct) + u"%";
}
void SetPercentCell(int32_t text, long double x, tinfocell& cell) { SetPercentCell(InfoText(text), x, cell); }

std::u16string ColorToMarkup(int32_t colour) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // Going through unsigned makes a negative colour well defined; -1 becomes FFFFFF.
    const auto c = static_cast<uint32_t>(colour) & 0xFFFFFFu;
    std::u16string s = u"^";
    // Starts at the highest of the six digits and includes shift 0, so leading zeros are kept.
    for (int32_t shift = 20; shift >= 0; shift -= 4) s += kDigits[(c >> shift) & 0xFu];
    return s;
}

std::u16string GetSideColorMarkup(int32_t side) {
    // A side outside the table gets white, which keeps the index valid.
    return side >= 0 && side < MaxSides ? ColorToMarkup(tdefsides.sides[side].minimap_light) : ColorToMarkup(0xFFFFFF);
}

std::u16string GetSideColorMarkupChecked(int32_t side) {
    return side < 0 || side > 8 ? std::u16string(u"^FFFFFF") : GetSideColorMarkup(side);
}

} // namespace korv
