#pragma once
// Teleport warps: a short warp picture over a hex a unit left or reached,
// shown only when the viewer sees the hex. Up to 100, packed; not saved.
#include <cstdint>

namespace korv {

constexpr int32_t kMaxWarps = 100;

struct TWarp {
    int32_t x = 0, y = 0; // map pixel
    int32_t set = 0;
    int32_t duration = 0, age = 0;
};

void AddWarpEffect(int32_t col, int32_t row);
void AddWarp(int32_t x, int32_t y, int32_t duration);
void TickWarps();
void DrawWarps();
void ClearWarps();
int32_t WarpCount();
const TWarp& GetWarp(int32_t n);
// The frame a warp shows on a set of frame_count frames.
int32_t WarpFrame(const TWarp& w, int32_t frame_count);

// Removes expired entries (age >= duration) of a packed list one at a time,
// moving the last entry into the hole; stops for this tick after the removed
// entry was the last one. Shared by the warps and the laser beams.
template <typename List>
void RemoveExpired(List& list) {
    for (;;) {
        auto it = list.begin();
        while (it != list.end() && it->age < it->duration) ++it;
        if (it == list.end()) return;
        const bool last = it + 1 == list.end();
        *it = list.back();
        list.pop_back();
        if (last) return;
    }
}

} // namespace korv
