#pragma once
// A readable listing of the loaded program: its entry points, string
// constants and word code, one instruction a line.
#include <string>

namespace korv {

std::string ListSailProgram();

} // namespace korv
