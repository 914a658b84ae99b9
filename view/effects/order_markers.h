#pragma once
// Order markers: the short animation that flies from the click point to
// the hex (or object) an order was given to. 100 slots (1-100) under a
// used-slot bound; aged once per drawn frame; not saved.
#include <cstdint>

namespace korv {

struct tjednotka;

constexpr int32_t kMaxOrderMarkers = 100;

struct TOrderMarker {
    bool active = false;
    int32_t start_x = 0, start_y = 0;   // view point of the click
    int32_t target_x = 0, target_y = 0; // map pixel
    int32_t kind = 1;                   // 1-3: green, red, yellow
    int32_t frames = 0, age = 0;
};

void AddOrderMarker(int32_t start_x, int32_t start_y, int32_t col, int32_t kind, const tjednotka* target, int32_t row);
void AgeOrderMarkers();
void ClearOrderMarkers();
int32_t OrderMarkerBound();
const TOrderMarker& OrderMarker(int32_t slot); // 1..kMaxOrderMarkers

} // namespace korv
