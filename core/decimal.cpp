/*
 * Converts real numbers to and from text without asking the process locale, by std::to_chars and
 * std::from_chars. FloatToStrDot takes digits and exponent from a scientific form and lays them
 * out itself. StrToFloatDot checks the syntax by hand before it converts and raises Error on a
 * mismatch. StrToFloatLoose first rewrites its text into digits and at most one dot, then goes
 * through StrToFloatDot. SetDotDecimalSeparator alone changes process-wide state.
 */
#include "core/decimal.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <system_error>

#include "platform/error.h"

namespace korv {

std::string FloatToStrDot(long double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Catches negative zero too, which compares equal to 0, so no minus sign is written for it.
    if (value == 0) return "0.0";

    // 15 significant digits, correctly rounded: d.dddddddddddddde[+-]x
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string sci(buf, r.ptr);
    std::string sign;
    if (sci[0] == '-') {
        sign = "-";
        sci.erase(0, 1);
    }
    // 1234.5 arrives as 1.23450000000000e+03: exponent 3, and digits 12345 once the dot and the
    // trailing zeros are gone.
    const size_t e = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + e + 1);
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            // Pads the whole part: 1500 has digits 15 and exponent 3, so two zeros are added and
            // the substr calls below stay in range.
            if (digits.size() <= size_t(exponent) + 1) digits.append(size_t(exponent) + 1 - digits.size(), '0');
            out = digits.substr(0, size_t(exponent) + 1);
            const std::string frac = digits.substr(size_t(exponent) + 1);
            out += "." + (frac.empty() ? std::string("0") : frac);
        } else {
            // 0.00012 has exponent -4, so three zeros go between the dot and 12.
            out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
        }
    } else {
        out = digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : std::string("0")) + "E" +
              std::to_string(exponent);
    }
    return sign + out;
}

long double StrToFloatDot(std::string_view text) {
    auto fail = [&]() -> long double {
        // Throws in every case; the checks below rely on it not coming back.
        throw Error("'" + std::string(text) + "' is not a valid floating point value");
    };
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    const std::string_view s = text.substr(i, n - i);

    // Check the form first; from_chars then gives the correctly rounded value.
    size_t k = 0;
    bool negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
    // from_chars takes no plus sign, so the conversion starts behind the sign and the minus is
    // applied at the end.
    const size_t numberStart = k;
    int digits = 0, intDigits = 0, leadingZeros = 0;
    bool seenNonZero = false;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') {
        if (s[k] != '0') seenNonZero = true;
        else if (!seenNonZero) ++leadingZeros;
        ++k, ++digits, ++intDigits;
    }
    int fracLeadingZeros = 0;
    if (k < s.size() && s[k] == '.') {
        ++k;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') {
            if (s[k] != '0') seenNonZero = true;
            else if (!seenNonZero) ++fracLeadingZeros;
            ++k, ++digits;
        }
    }
    if (digits == 0) fail();
    long exponent = 0;
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        ++k;
        bool expNegative = false;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) expNegative = s[k++] == '-';
        if (k >= s.size() || s[k] < '0' || s[k] > '9') fail();
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') {
            // Stops growing at 9999999 at the latest, so a very long exponent cannot overflow.
            if (exponent < 1000000) exponent = exponent * 10 + (s[k] - '0');
            ++k;
        }
        if (expNegative) exponent = -exponent;
    }
    if (k != s.size()) fail();

    long double value = 0;
    const char* first = s.data() + numberStart;
    const char* last = s.data() + s.size();
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // The decimal exponent of the leading digit tells underflow from overflow.
        const long lead = intDigits - leadingZeros > 0 ? exponent + (intDigits - leadingZeros) - 1
                                                       : exponent - fracLeadingZeros - 1;
        // 0.001e-9000 has lead -9003 and reads as 0; 123e9000 has lead 9002 and is refused.
        if (lead >= 0) fail();
        value = 0;
    } else if (r.ec != std::errc() || r.ptr != last) {
        fail();
    }
    return negative ? -value : value;
}

void SetDotDecimalSeparator() {
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(std::locale(std::locale(), std::locale::classic(), std::locale::numeric));
}

long double StrToFloatLoose(std::string_view text) {
    if (text.empty()) return 0;
    std::string number;
    bool afterDot = false;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (!afterDot && c >= '0' && c <= '9') {
            number += c;
        } else if (!afterDot && c == '.') {
            number += c;
            afterDot = true;
        } else {
            // A second dot lands here as well: "1.2.3" becomes 1.504651, from the codes 50, 46 and
            // 51.
            number += std::to_string(code);
        }
    }
    return StrToFloatDot(number);
}

} // namespace korv
