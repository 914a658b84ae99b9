#pragma once
// The palette indices of an 8-bit Windows bitmap (uncompressed, bottom-up or
// top-down), for pictures drawn through another palette such as the terrain
// palette. The file comes with missions and mods, so its header and sizes are
// checked against the bytes before anything is kept.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/layer.h"

namespace korv {

// The largest width or height of an indexed bitmap.
inline constexpr int32_t kMaxIndexedBmpSide = 4096;

// Reads the bitmap into a new 8-bit layer of its size. A file of another bit
// depth raises "not 8 bits bmp!"; a damaged or compressed one raises a text
// that names the file and the fault.
TLayer256Ptr ReadIndexedBmp(const uint8_t* bytes, size_t size, const std::string& name);

} // namespace korv
