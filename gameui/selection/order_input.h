#pragma once
// The order input of the map: whether the player is selecting, has an order
// pending (chosen with a command icon, waiting for the target click) or is
// placing a formation; the mouse's map pixel; picking the object or hex
// under a pixel; and the game cursor that predicts what a click would do.
#include <cstdint>

namespace korv {

struct tjednotka;

constexpr uint8_t kInputSelect = 1, kInputPending = 2, kInputFormation = 3;

struct TOrderInput {
    uint8_t mode = kInputSelect;
    int32_t pending = 0;          // the command kind chosen with an icon (mode 2)
    int32_t remembered_default = 0;
    int32_t mouse_x = 0, mouse_y = 0; // the mouse's map pixel
    int32_t cursor_kind = 1, cursor_variant = 1, cursor_frame = 1;
    uint8_t animate = 0;
    bool possible = false;        // whether the pending order can be given under the mouse
    bool over_panel = false;      // the mouse is over a panel, not the map view
    tjednotka* panel_object = nullptr; // the object of the face under the mouse
    bool cursor_held = false;     // a screen over the game (the team review) holds the cursor
};

TOrderInput& OrderInput();
void ResetOrderInput();
// Back to selecting; the building placement shows nothing.
void EndPendingOrder();

// The hex under a map pixel. Without a hex: x 0 and y one past the last row.
bool HexAtScreenPoint(int32_t px, int32_t py, int32_t& x, int32_t& y);
// The frontmost placed object whose anchor the pixel hits (by its size).
tjednotka* ObjectAtScreenPoint(int32_t px, int32_t py);
// As ObjectAtScreenPoint, else what stands on the hex or is drawn above it
// from the hexes below (tall buildings, crates); may move (x, y) to a crate.
tjednotka* ObjectAtMapPoint(int32_t px, int32_t py, int32_t& x, int32_t& y);

// The right-click command of the acting unit on a target or a hex (0 none).
// Free ground means a move for anything that can walk there: a unit, or a
// building with occupants to send out.
int32_t DefaultCommandAt(const tjednotka* acting, const tjednotka* target, int32_t x, int32_t y);

// The colour variant by the acting unit's attitude to the target: 1 none,
// 2 friend, 3 enemy, 4 neutral or no side.
int32_t AttitudeCursorVariant(const tjednotka* acting, const tjednotka* target);
// The cursor of a waiting artefact order by the artefact's kind: a place
// for kind 3, else the possible mark, else one of three refusals by kind.
int32_t ArtefactCursorKind(int32_t artefact_kind, bool possible);
// The cursor kind of a default command (right click) in selection mode.
int32_t DefaultCursorKind(int32_t default_kind);
// Per frame: the cursor kind, variant and animation for the mouse's place.
// While a screen holds the cursor it stays the clock (kind 85) or the plain
// pointer.
void UpdateOrderCursor();
// The team review takes the cursor as it shows itself (the clock while it
// lays itself out) and gives it back when it closes.
void HoldOrderCursor(bool hold);
// The animation frame for a system time in milliseconds: 2, 2, 3, 4, 5, 6
// in steps of 160 ms; 1 while not animated.
int32_t CursorAnimationFrame(uint32_t ms);
// The picture set of a cursor kind ("cursors\\default" for an unknown kind).
const char* CursorPicture(int32_t kind);

} // namespace korv
