#pragma once
// Birds: up to 50 glide, flap and circle over the map with their shadows on
// the ground. Pure decoration: their draws come from random stream 9, which
// the simulation never reads, and nothing of theirs is hashed. Positions are
// thousandths of a map pixel.
#include <cstdint>

#include "graphics/rect.h"

namespace korv {

constexpr int32_t kMaxBirds = 50;
constexpr int32_t kBirdGone = 99;

struct TBird {
    int32_t x = 0, y = 0, height = 0;
    int32_t speed = 0, speed_change = 0, climb = 0, turn = 0;
    int32_t heading = 0;
    int32_t state = 0; // 0 choose, 1 glide, 2 flap, 3 turn, -1..-3 finished, 99 gone
    int32_t timer = 0, target_heading = 0;
    int32_t wing = 0; // 0-23
    int32_t kind = 1, layout = 1;
    int32_t last_seen = 0;
};

// Tables, no birds, the area, and the pictures ("enviroment\ptak" + kind).
void InitBirds(const TRect& area);
void FreeBirdPictures();
void SetBirdArea(const TRect& area);
void GetBirdSettings(int32_t& count, int32_t& percentage);
void SetBirdSettings(int32_t count, int32_t percentage);
void ResetBirds();
void TickBirds();
void DrawBirds();
void SpawnBird(int32_t n);
void MoveBird(int32_t n);
void DrawBird(int32_t n);
int32_t BirdCount();
TBird& Bird(int32_t n); // 1..kMaxBirds
// The frame a bird of a layout shows (0: none).
int32_t BirdFrame(const TBird& b);

} // namespace korv
