#pragma once
// Moving the map view: scripted camera moves that centre a map pixel, and
// the player's scrolling by keys, screen edge and mouse wheel. Only the view
// record changes; no simulation state does. The camera target hex and its
// scroll progress are the scripts' `CameraTarget`, which CenterOnXY and
// CenterOnUnits set.
#include <cstdint>

namespace korv::session {

struct TViewScroll {
    int32_t follow_object = 0;             // camera follows this object (0: none)
    int32_t key_x = 0, key_y = 0;          // -2 .. 2, set by the game screen's keys
    int32_t edge_x = 0, edge_y = 0;        // -1, 0 or 1
    int32_t wheel = 0;                     // clamped to +-24
    // The mouse and the screen, as the game screen last saw them.
    int32_t mouse_x = 0, mouse_y = 0, screen_w = 0, screen_h = 0;
    bool map_loaded = false;
    // The effective move of the last ScrollGameView.
    int32_t moved_x = 0, moved_y = 0;
};
extern TViewScroll ViewScroll;

// Where the camera-follow object or target hex lies in map pixels. False:
// no such point now (the object no longer exists). The defaults take the
// object from the table and the hex geometry the combat hooks hold (the
// view installs its own there).
class TCameraPoints {
public:
    virtual ~TCameraPoints() = default;
    virtual bool FollowPoint(int32_t object, int32_t& x, int32_t& y);
    virtual bool HexPoint(int32_t hx, int32_t hy, int32_t& x, int32_t& y);
};
void SetCameraPoints(TCameraPoints* points);

// One step of a camera move that brings map pixel (x, y) to the centre of
// the view; true when the view did not move (arrived, or held by the edge).
bool ScrollViewToPoint(int32_t x, int32_t y);
// One step of the scripted camera (follow object, then target hex); false
// when no camera move is set.
bool StepCamera();
// Moves the view for the elapsed milliseconds.
void ScrollGameView(int32_t ms);
// The wheel part of the game's mouse hook.
void AddWheelDelta(int32_t delta);

} // namespace korv::session
