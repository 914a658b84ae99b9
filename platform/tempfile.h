#pragma once
// Fresh files in a temporary folder under names no one else can have chosen.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::platform {

// Creates folder/stem-XXXXXX (mkstemp: a new file, never an existing one or
// a link), writes the bytes and, with executable, makes it runnable by its
// owner. The path, or empty on failure (nothing is left behind then).
std::string WriteTemporaryFile(const std::string& folder, const std::string& stem, const std::vector<uint8_t>& bytes,
                               bool executable);

} // namespace korv::platform
