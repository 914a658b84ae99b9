/*
 * Fills a shared table of bump masks from a seed, then turns a step's progress into an index and
 * its mask into wheel drops and tilt.
 */
#include "view/vehicle_bumps.h"

#include "core/random.h"

namespace korv {

namespace {

uint8_t g_bumps[256] = {};

} // namespace

void BuildVehicleBumpTable(uint32_t seed) {
    TThreadRandom r(seed);
    uint32_t v = static_cast<uint32_t>(r.Next(256));
    for (uint8_t& entry : g_bumps) {
        // Each bit takes one draw whether it flips or not, so reordering these loops changes a
        // seed's table.
        for (int32_t bit = 0; bit < 6; ++bit)
            if (r.Next(100) < 15) v ^= 1u << bit;
        for (int32_t bit = 6; bit < 8; ++bit)
            if (r.Next(100) < 10) v ^= 1u << bit;
        entry = static_cast<uint8_t>(v);
    }
}

// Negative indices wrap too: -1 reads entry 255.
uint8_t VehicleBumpEntry(int32_t index) { return g_bumps[((index % 256) + 256) % 256]; }

int32_t VehicleBumpIndex(int32_t activity, int32_t elapsed, int32_t duration, int32_t start) {
    // With elapsed 15, duration 30 and start 7 this gives 150 / 30 + 7 = 12.
    if (activity >= 1 && activity <= 6 && duration > 0) return elapsed * 10 / duration + start;
    return start;
}

TVehicleBump VehicleBump(int32_t movement, uint8_t entry, int32_t tilt) {
    TVehicleBump b;
    b.tilt = tilt;
    if (movement < 1 || movement > 3) return b;
    b.wheel_drop = static_cast<uint8_t>(entry & 0x3F);
    if (movement == 1 && (entry & 0x40) != 0 && tilt < 3) ++b.tilt;
    return b;
}

} // namespace korv
