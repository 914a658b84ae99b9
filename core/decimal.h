#pragma once
// Real numbers as text with "." as the decimal separator, whatever the
// process locale: data files, saved games, logs and network messages read the
// same everywhere. The conversions never consult the locale.
#include <string>
#include <string_view>

namespace korv {

// The shortest general form with up to 15 significant digits; ".0" is added
// when the text has no "." ("3" becomes "3.0"). Magnitudes of 10^15 and more,
// or below 10^-5, take the exponent form "1.5E20", "1.0E-6", which
// StrToFloatDot reads back. Not-a-number and infinities give "NAN", "INF" and
// "-INF", which StrToFloatDot refuses.
std::string FloatToStrDot(long double value);

// Reads a real number: optional blanks, an optional sign, digits with an
// optional "." (at least one digit), an optional exponent, optional blanks.
// Anything else, and a value too large for the type, raises korv::Error
// "'<text>' is not a valid floating point value". Values too small to hold
// read as 0.
long double StrToFloatDot(std::string_view text);

// A number from any text, for version strings: digits are copied up to the
// first "."; every other character before it, and every character after it,
// becomes its character code in decimal. "1.2b" gives 1.5098; "" gives 0.
long double StrToFloatLoose(std::string_view text);

// Puts the process's numeric locale back to the classic one ("." decimal
// separator) for any other code that formats numbers through the C library
// or the C++ streams. Called once at start.
void SetDotDecimalSeparator();

} // namespace korv
