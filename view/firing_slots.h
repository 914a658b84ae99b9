#pragma once
// The firing slots of buildings that people shoot from (classes 4 and 5):
// per variant (class and nation) and building direction a centre and up to
// 49 slots, each with the angle 0-35 it faces from the centre. Every frame
// the slots are cleared and each firing occupant takes the free slot whose
// angle is nearest its own aim.
#include <cstdint>

namespace korv {

inline constexpr int32_t kFiringSlotMax = 49;

struct TFiringSlot {
    int32_t x = 0, y = 0, z = 0;
    int32_t angle = -1; // -1: an empty slot
    bool used = false;
};

// The angle a slot at (x, y) faces from the centre (cx, cy).
int32_t FiringSlotAngle(int32_t cx, int32_t cy, int32_t x, int32_t y);
// Fills the table of the sample buildings (variants 0-5, directions 0-5).
void BuildFiringSlotTable();
int32_t FiringSlotCount(int32_t variant, int32_t dir);
const TFiringSlot* FiringSlotAt(int32_t variant, int32_t dir, int32_t slot); // slot 1-based
void ClearFiringSlots(int32_t variant, int32_t dir);
// The free slot (1-based) nearest the angle, by plain difference below 100
// (the first of equal ones), marked used; 0 when none is free.
int32_t NearestFreeFiringSlot(int32_t variant, int32_t dir, int32_t angle);

} // namespace korv
