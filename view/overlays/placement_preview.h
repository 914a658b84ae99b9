#pragma once
// The building placement preview over the map: while the player places a
// building, the interface fills PlacementState each frame and the effect
// pass draws it. Mode 1 shows the building's placement picture (and those
// of up to two extensions) half-transparent in green, then a mark on every
// footprint hex, red where the hex is blocked and green where it is free;
// mode 2 shows the marks alone. A style-2 kind also marks the ring of hexes
// around the point five hexes ahead in its direction and the extension hexes
// the interface chose.
#include <cstdint>
#include <string>

namespace korv {

struct tlayer;

struct TPlacementExtension {
    int32_t kind = 0; // 0: none
    int32_t x = 0, y = 0, direction = 0;
};

struct TPlacementState {
    int32_t mode = 0; // 0 none, 1 pictures, 2 hex marks
    int32_t kind = 0, x = 0, y = 0, direction = 0;
    TPlacementExtension extensions[2];
    int32_t style = 1;
    int32_t extra_count = 0; // up to four hexes for style 2
    int32_t extra_x[4] = {}, extra_y[4] = {};
};
extern TPlacementState PlacementState;

// "buildings\place\" + the definitions' name prefix ("b" unless the rules
// give one) + "-" + the kind's picture name; empty for a kind out of range.
std::string PlacementPictureName(int32_t kind);
// Whether a hex stops a building: closed, or a building stands on it.
bool PlacementHexBlocked(int32_t col, int32_t row);

// The preview of PlacementState as background items of the view; nothing in
// mode 0 or when the chosen hex is off the map.
void DrawPlacementPreview(tlayer* layer);
// The placement pictures loaded so far are freed (end of game, tests).
void FreePlacementPictures();

} // namespace korv
