#pragma once
// Laser beams: the visible part of a laser shot. A beam grows from the
// shooter's shot point to the target over half its duration, then holds its
// length while it thins out and flashes at its end. Up to 100, packed; drawn
// from 8-pixel segment pictures; saved with the game.
#include <cstdint>
#include <string>

#include "view/effects/laser_segments.h"

namespace korv {

constexpr int32_t kMaxLasers = 100;

struct TLaser {
    int32_t start_x = 0, start_y = 0, start_z = 0;
    int32_t end_x = 0, end_y = 0;
    int32_t strength = 77;
    int32_t duration = 0;
    int32_t shooter = -1;
    int32_t age = 0;
    int32_t kind = 1; // 1-3
};

// The segment and end sets of the three kinds ("efects\lasers\lasseg_" + k).
void LoadLaserPictures();
void FreeLaserPictures();
void AddLaser(int32_t shooter, int32_t end_x, int32_t end_y, int32_t kind, int32_t duration, int32_t strength);
void TickLasers();
void DrawLasers();
void ClearLasers();

int32_t LaserCount();
const TLaser& GetLaser(int32_t n);
// A saved record: checked (kind, duration, age), appended unless 100 exist.
bool RestoreLaser(const TLaser& record, std::string& why);

// Length and width of a beam at its age: the first half grows, the second thins.
void LaserShape(int32_t duration, int32_t age, int32_t& length, int32_t& width);

} // namespace korv

