#pragma once
// The water paths of a terrain tile file: the lines along which light
// ripples travel over the water. Each path has a start point in map pixels,
// the ripple picture set it uses and one byte per step (low 4 bits the
// direction 0-7 clockwise from up, high 4 bits the speed of the step).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

inline constexpr int32_t kMaxWaterPaths = 256;
inline constexpr int32_t kWaterRippleSets = 8;
// A ripple runs over a stretch of more than this many steps, so shorter
// paths can never carry one and are not kept.
inline constexpr int32_t kMinWaterStretch = 40;

struct TWaterPath {
    int32_t x = 0, y = 0;
    int32_t ripple_set = 0; // 0..7
    std::vector<uint8_t> steps;
    int32_t StepCount() const { return static_cast<int32_t>(steps.size()); }
};

// The move of a step byte's direction.
void WaterStepMove(uint8_t step, int32_t& dx, int32_t& dy);
inline int32_t WaterStepSpeed(uint8_t step) { return step >> 4; }

// Reads the paths that follow the cells of a tile file. A count above 256
// gives no paths; paths of 41 steps or fewer are left out. False with a
// reason when the bytes end inside a path, a step count is negative or a
// ripple set is not 0-7 (then no path is kept).
bool ParseWaterPaths(const uint8_t* bytes, size_t size, std::vector<TWaterPath>& out, std::string& error);

// The paths of the loaded tile set: loading them empties the animation
// list; a refused block is logged on channel 13 and leaves no paths.
void LoadWaterPaths(const std::vector<uint8_t>& data, const std::string& name);
void FreeWaterPaths();
const std::vector<TWaterPath>& WaterPaths();
bool HaveWaterPaths();

} // namespace korv
