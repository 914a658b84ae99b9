#pragma once
// The minimap control of the game screen: the view's minimap picture
// centred in its area over the control's background, framed, with the four
// corners of the map view marked; a left click on the picture centres the
// view there, a right click clicks the map at that place.
#include <cstdint>

#include "toolkit/control.h"

namespace korv {
class TSurf;
struct tlayer;
} // namespace korv

namespace korv::gameui {

struct TViewCorners {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TViewCorners&) const = default;
};
// The view rectangle (vx, vy, vw, vh, map pixels) on a w x h picture of the
// map's pixel extent, each edge to the nearest integer and kept inside the picture.
TViewCorners MinimapViewCorners(int32_t w, int32_t h, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y,
                                int32_t vx, int32_t vy, int32_t vw, int32_t vh);

class TMiniMap : public TDXControl {
public:
    using TDXControl::TDXControl;
    TSurf* background = nullptr; // not owned
    int32_t picture_left = 0, picture_top = 0;
    // While a video plays over the minimap and the map may not show under it.
    bool video_hides_map = false;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

// The video over the minimap pauses and resumes with the game (the video
// library sets it; unset, nothing plays there).
extern void (*MinimapVideoFollowPause)(bool paused);


} // namespace korv::gameui
