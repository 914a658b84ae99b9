/*
 * Defines the view's shared globals and one routine that resets them, with both colour tables
 * reached through pointers into static storage.
 */
#include "world/objects/view_state.h"

namespace korv {

namespace {

uint16_t shade_storage[ColorTableSize];
uint16_t grey_storage[ColorTableSize];

} // namespace

// The start values hold from program start (constant initialisation).
tanimground* ground_anim_slots[GroundAnimSlots] = {};
bool effect_options[EffectOptionCount] = {true, true, true, true, true, true, true, true, false};
uint16_t* shade_table = shade_storage;
uint16_t* grey_table = grey_storage;
bool blank_ground = false;
uint8_t placement_mode = 0;
int32_t placement_x = 30, placement_y = 40;
uint8_t placement_dir = 0;
bool placement_flag = false;
int32_t placement_value = 0;

void InitViewState() {
    // Only the pointers are dropped; the pieces themselves are not freed here.
    for (tanimground*& slot : ground_anim_slots) slot = nullptr;
    // Gives true for 0 to 7 and false for 8, which must match the initialiser above.
    for (int32_t i = 0; i < EffectOptionCount; ++i) effect_options[i] = i < 8;
    // Repoints the table without clearing the colours already in it.
    shade_table = shade_storage;
    grey_table = grey_storage;
    blank_ground = false;
    placement_mode = 0;
    placement_x = 30;
    placement_y = 40;
    placement_dir = 0;
    placement_flag = false;
    placement_value = 0;
}

} // namespace korv
