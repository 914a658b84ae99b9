#pragma once
// The one-pass parser of the mission language: reads the tokens of one
// source and writes word code through the emitters, with placeholders for
// every named reference, which the linker fills in.
#include <string>

namespace korv {

// Parses one source whose first token has been read, up to its end or its
// first error; gives false when the compile failed (see compile_status).
bool parse_module(const std::string& source_name);

} // namespace korv
