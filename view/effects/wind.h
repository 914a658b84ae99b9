#pragma once
// The wind: a strength that drifts from one random target to the next over
// random spans of ticks, with a scatter value that follows its gusts. Its
// draws come from random stream 5, which the simulation never reads; only
// the smoke uses it.
#include <cstdint>

namespace korv {

struct TWind {
    int32_t start = 0, current = 0, end = 0;
    double previous = 0, strength = 0, target = 0;
    double scatter = 0;
    int32_t drift = 0; // the strength rounded
};

void UpdateWind();
void ResetWind();
const TWind& Wind();
// A saved wind (the drift follows the strength).
void RestoreWind(const TWind& w);
int32_t WindDrift();

} // namespace korv
