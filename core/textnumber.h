#pragma once
// Real numbers as text with "." as the decimal separator whatever the locale:
// the shortest general form with up to 15 significant digits, ".0" appended
// when the text has no "." ("3" becomes "3.0"), and the matching reader.
#include <string>

namespace korv {

std::string RealToText(double value);
// Raises "'%s' is not a valid floating point value".
double TextToReal(const std::string& text);

} // namespace korv
