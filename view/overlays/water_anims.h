#pragma once
// Water animations: light ripples that travel along the water paths of the
// tile file, stepped once per game tick and blended into the water pixels of
// the object layer (those whose depth marks a water surface). Their random
// numbers come from the water's own stream (8), which the state hash leaves
// out, so they decide nothing in the simulation.
#include <cstdint>
#include <vector>

#include "graphics/rect.h"

namespace korv {

inline constexpr int32_t kMaxWaterAnims = 50;
// Depth values from this one up mark water in the object layer.
inline constexpr uint16_t kWaterDepth = 16384;

struct TWaterAnim {
    int32_t path = 0; // 1-based into WaterPaths()
    int32_t first = 0, last = 0, current = 0;
    int32_t accumulator = 0;
    int32_t x = 0, y = 0;
    int32_t since_change = 0, until_change = 0;
    int32_t prev_shape = 0, shape = 0; // 1..6; shape 0 while fading out
};

// How many ripples the mission wants (0..50) and how they look; the
// definition records of the game-state stream set them.
void SetWantedWaterAnims(int32_t n);
int32_t WantedWaterAnims();
// tint is RGB $00RRGGBB; a divisor below 1 counts as 1.
void SetWaterLook(uint32_t tint, int32_t divisor);
uint32_t WaterTint();
int32_t WaterDivisor();
// The defaults: 0 wanted, tint (208, 224, 255), divisor 3.
void ResetWaterSettings();

void ClearWaterAnims();
const std::vector<TWaterAnim>& WaterAnims();

// One game tick (only with "EO_WaterAnimations" on and paths loaded): the
// list grows or shrinks to the wanted number, then every ripple steps.
void TickWaterAnims();
// Effect pass: each ripple whose rectangle meets the layer becomes a
// background item drawn by DrawWaterAnim.
void DrawWaterAnims();
// Ripple n (1-based) into the object layer.
void DrawWaterAnim(int32_t n);
// The view rectangle ripple n covers, clipped to the layer size; empty when
// it is off the view.
TRect WaterAnimRect(int32_t n);

// The blend of one water pixel: strength from the previous and current
// shape pixels (0: none) and the weight 0..255 of the current shape.
int32_t RippleStrength(int32_t prev_pixel, int32_t cur_pixel, bool has_prev, bool has_cur, int32_t weight,
                       int32_t divisor);
uint16_t BlendRipplePixel(uint16_t pixel, int32_t strength, uint32_t tint);

} // namespace korv
