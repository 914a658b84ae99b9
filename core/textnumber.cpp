/*
 * Converts doubles to text and back with a point as the decimal separator, raising Error for text
 * that is not one complete number.
 */
#include "core/textnumber.h"

#include <charconv>
#include <cmath>

#include "platform/error.h"

namespace korv {

std::string RealToText(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    // A whole number such as 3 becomes "3.0", while "1e+20" keeps its exponent form and infinities
    // and NaN get no suffix.
    if (s.find('.') == std::string::npos && s.find('e') == std::string::npos && std::isfinite(value)) s += ".0";
    return s;
}

double TextToReal(const std::string& text) {
    const char* p = text.data();
    const char* end = p + text.size();
    // from_chars takes a leading minus but no plus, so a plus is stepped over first.
    if (p != end && *p == '+') ++p;
    const char* digits = (p != end && *p == '-') ? p + 1 : p;
    double value = 0;
    // Only digits or a point may start the number: no "inf", no "nan".
    if (digits == end || !((*digits >= '0' && *digits <= '9') || *digits == '.'))
        throw Error("'" + text + "' is not a valid floating point value");
    auto res = std::from_chars(p, end, value, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != end) throw Error("'" + text + "' is not a valid floating point value");
    return value;
}

} // namespace korv
