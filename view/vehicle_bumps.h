#pragma once
// How a vehicle body bumps over the ground: a table of 256 bump masks, built
// once at start, walked through by a step's bump index. Bits 0-5 of a mask
// drop wheel anchors 1-6 by a pixel; bit 6 lifts a wheeled body one tilt
// level (up to 3).
#include <cstdint>

namespace korv {

// Builds the table from a generator seeded with seed (the seed of random
// stream 18): a mask that drifts from a random start, each of its bits 0-5
// flipping with chance 15 in 100 and bits 6 and 7 with 10 in 100 per entry.
void BuildVehicleBumpTable(uint32_t seed);
uint8_t VehicleBumpEntry(int32_t index);

// The bump index of a step: it walks ten entries through a move (activities
// 1-6) from the step's start index, and stays at that index otherwise.
int32_t VehicleBumpIndex(int32_t activity, int32_t elapsed, int32_t duration, int32_t start);

struct TVehicleBump {
    int32_t tilt = 0;       // the body's tilt with the bump's lift
    uint8_t wheel_drop = 0; // bit n: wheel anchor n + 1 one pixel down
};
// The bump of a vehicle of a movement type: only wheeled (1), tracked (2)
// and halftracked (3) bodies bump, and only wheeled ones tilt by it.
TVehicleBump VehicleBump(int32_t movement, uint8_t entry, int32_t tilt);

} // namespace korv
