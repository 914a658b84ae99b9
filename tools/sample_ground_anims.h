#pragma once
// The sample game's animated ground: looping frames of 8-bit bitmaps whose
// pixels index the terrain palette of the tile files (sixteen shades per
// ground kind, kind k from index 16 * (k - 1)). A spring bubbling in a pool
// on sand ("terrain\anim\spring0000.bmp", 12 frames) and embers glowing on
// ash ("terrain\anim\embers0000.bmp", 8 frames); and the eight sets of
// six ripple shapes the water animations blend into the water
// ("misc\vlnky\vlnka_2.gmq" to "_9"). The same build gives the same bytes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korv::tools {

// Data file name to its bytes.
std::map<std::string, std::vector<uint8_t>> SampleGroundAnimFiles();

// An uncompressed bottom-up 8-bit bitmap of the indices (row by row, top
// first) with a grey palette.
std::vector<uint8_t> Write8BitBmp(const std::vector<uint8_t>& index, int32_t w, int32_t h);

} // namespace korv::tools
