#pragma once
// View state shared by the map view, the interface and the effect options,
// with its start values. Its owners change it later.
#include <cstdint>

namespace korv {

struct tanimground; // an animated ground piece, owned by the view

constexpr int32_t GroundAnimSlots = 9;
constexpr int32_t EffectOptionCount = 9;
constexpr int32_t ColorTableSize = 65536;

// Effect options, in order: ground animations, water animations, shadows,
// birds, flies, cold meats, one without a profile setting, subtitles, fluent
// animation.
enum : int32_t {
    EO_GroundAnimations = 0,
    EO_WaterAnimations,
    EO_Shadows,
    EO_Birds,
    EO_Flyes,
    EO_ColdMeats,
    EO_Unnamed,
    EO_Subtitles,
    EO_FluentAnim,
};

extern tanimground* ground_anim_slots[GroundAnimSlots];
extern bool effect_options[EffectOptionCount];
// Colour lookup tables of 65536 16-bit colours that the view fills at its
// start: a darker, greyer colour and the grey of every colour.
extern uint16_t* shade_table;
extern uint16_t* grey_table;
extern bool blank_ground;
extern uint8_t placement_mode; // 0 none, 1 or 2 while a building is being placed
extern int32_t placement_x, placement_y;
extern uint8_t placement_dir;
extern bool placement_flag;
extern int32_t placement_value;

// Puts every value above back to its start value, which it holds from program start.
void InitViewState();

} // namespace korv
