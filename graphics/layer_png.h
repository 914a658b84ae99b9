#pragma once
// Writes a layer to a PNG file (8-bit RGB) so that a person can look at what
// was drawn: a helper for tests and tools. The file is written to a temporary
// name and renamed into place.
#include <string>

namespace korv {

struct tlayer;

// False, with the reason in error, when the layer is missing or the file cannot be written.
bool WriteLayerPNG(const tlayer* layer, const std::string& path, std::string* error = nullptr);

} // namespace korv
