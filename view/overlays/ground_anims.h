#pragma once
// Animated ground: up to nine looping animations of 8-bit pictures at fixed
// map positions (fires on the ground, flowing patches), drawn through the
// terrain palette into the ground layer by the ground pass. The mission's
// definition records fill the slots; a game's end frees them.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/layer.h"

namespace korv {

inline constexpr int32_t kGroundAnimSlots = 9;
inline constexpr int32_t kGroundAnimMaxFrames = 17;

struct tanimground {
    int32_t frame_count = 0;
    int32_t current_frame = 0;
    std::string name; // the base file name as the mission gave it
    int32_t x = 0, y = 0;          // map pixels of the top left corner
    int32_t width = 0, height = 0; // of frame 0
    std::vector<TLayer256Ptr> frames;
};

// The file name of frame k of a base name: the stem (the name without its
// extension, the dot and the four characters before it), k in four digits,
// the dot and the extension ("flow0000.bmp" gives "flow0003.bmp" for 3).
std::string GroundAnimFrameName(const std::string& base, int32_t k);

// Fills a slot (0-8) from the data files: frames 0, 1, ... until the first
// missing one or 17. With old_map the position is scaled from the old map
// format. A slot outside 0-8 is refused; a frame that is not a sound 8-bit
// bitmap is logged on channel 13 and raised, and leaves the slot empty.
void LoadGroundAnim(int32_t slot, const std::string& name, int32_t x, int32_t y, bool old_map = false);
void FreeGroundAnims();
// The slot's record, nil when it is free or outside 0-8.
const tanimground* GroundAnimSlot(int32_t slot);
// The frame shown at a game tick: (tick div 7) mod frame count.
int32_t GroundAnimFrameAt(int32_t tick, int32_t frame_count);

// Draws one slot into the ground layer where it meets the view (with a tile
// set loaded), draws the grass over it and marks its rectangle for the
// object pass; DrawGroundAnims draws every used slot.
void DrawGroundAnim(int32_t slot);
void DrawGroundAnims();
// The same in parts: the plan picks every slot's frame and marks its
// rectangle (whether any slot is drawn); each band (map pixels) then draws
// the planned slots' parts within it, with the pixels DrawGroundAnims gives.
bool PlanGroundAnims();
void DrawGroundAnimsPart(const TRect& band);

} // namespace korv
