#pragma once
// The sample game's cursor pictures: one picture set (kind X) with its
// palette for every cursor kind of the game cursor ("cursors\" + the kind's
// file name). Each kind has a symbol of its own; the kinds a right click
// gives by default carry a small white arrow in the corner. The symbol's
// body lies in the first colour segment, so the five colour variants of a
// cursor (plain, grey, friend green, enemy red, neutral yellow) recolour it.
// Frame 1 is the still picture; frames 2 to 6 add a white dot circling the
// symbol for the animation. Each picture's offsets put its hot point on the
// program cursor's hot spot when it is drawn at (31, 31) of the 64 x 64
// mouse layer. The same build gives the same bytes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korv::tools {

constexpr int32_t kCursorFrames = 6;

// Data file name ("cursors\" + name + ".gmx" or ".p16") to its bytes.
std::map<std::string, std::vector<uint8_t>> SampleCursorFiles();

} // namespace korv::tools
