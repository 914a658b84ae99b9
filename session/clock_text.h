#pragma once
// Game time as the player reads it, and the speeds the game runs at.
#include <cstdint>
#include <string>

namespace korv::session {

constexpr int32_t kTicksPerSecond = 35;
// Ticks per second by game speed 0..7; 4 is the normal speed, 0 the speed
// of scripted scenes (faster than 1..3).
constexpr int32_t kGameSpeedTable[8] = {20, 13, 18, 25, 35, 49, 67, 96};

// "m:ss", or "h:mm:ss" from one hour on; a leading "-" for negative input.
std::string TicksToClockText(int32_t ticks);
// Milliseconds between ticks at a speed (out of range: the normal speed),
// rounded half to even.
int32_t TickIntervalMs(int32_t speed);

} // namespace korv::session
