#pragma once
// The text pieces of the command lines the interface writes: the number
// formats, the mode character, and the unit list built from the selection
// (the leader first, then the other selected placed objects by number, at
// most 40 numbers and no more once the list has reached 220 characters).
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// At least 4 digits; a negative 16-bit quantity is written as its unsigned value.
std::string FormatNum4(int32_t value);
// At least 6 digits.
std::string FormatTick6(int32_t value);
// At least 10 digits.
std::string FormatNum10(uint32_t value);
inline char FormatModeChar(bool append) { return append ? '+' : '>'; }

constexpr int32_t kUnitsPerLine = 40;
constexpr int32_t kUnitListTextCap = 220;

// One chunk of the selection's unit list ("0002:0012,0007"), or the empty
// text when no unit qualifies. `start` counts the leader as 1; on return it
// names the first unit of the next chunk, or is -1 when the list is complete.
std::string BuildSelectionUnitList(bool leader_only, int32_t& start, int32_t maximum);
// The first chunk only: units behind the first 40 are not named.
std::string FirstSelectionUnitList(bool leader_only);
// The unit list of a script's numbers: values outside 0..2000 are skipped;
// more than 42 kept numbers give the empty text.
std::string FormatUnitList(const std::vector<int32_t>& values);

} // namespace korv
