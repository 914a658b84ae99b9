#pragma once
// Effect, debug, display and sound built-ins: the siberium rocket's rings
// and explosion, the script debug log, the display's gamma and brightness,
// sounds, and the music built-ins that are no longer supported.
#include <string>

#include "script/value.h"

namespace korv {

// The debug text form of a value: none "---", numbers as written, a
// reference as its area and number, a string in double quotes, a list in
// brackets.
std::string DebugTextForm(const tvar& v);

void RegisterEffectBuiltins();

} // namespace korv
