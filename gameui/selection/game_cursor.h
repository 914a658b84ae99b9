#pragma once
// The game cursor on the screen: each drawn frame of the map view paints
// the drag frame and the building placement preview over the map and the
// picture of the current cursor kind, in the colour of its variant and at
// its animation frame, into the 64 x 64 mouse layer, which the program's
// mouse cursor shows (as the system cursor, or drawn into the frames).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korv {

struct tlayer;

// The mouse layer, made once and kept for every game.
void CreateMouseLayer();
tlayer* MouseLayer();
// Per drawn frame of the map view: the drag frame, the placement preview
// and the cursor into the mouse layer. `ms` is the system clock (the
// animation runs in steps of 160 ms).
void DrawSelectionFrame(uint32_t ms);
// The ghost cursors of the formation being placed (input mode 3): member 1
// is the leader at the mouse, the others at their offsets, lifted by the
// ground height difference; nothing when the mouse is over no hex. Their
// map pixels are kept for the confirmation markers.
struct TFormationGhost {
    int32_t px = 0, py = 0;
};
constexpr size_t kFormationGhostMax = 100;
void DrawFormationPreview(int32_t frame);
const std::vector<TFormationGhost>& FormationGhosts();
// The plain cursor (kind 1, frame 1, first colour) into the mouse layer
// (a modal window over the game).
void DrawGameCursor();
// The cursor kind, variant and frame drawn last.
struct TDrawnCursor {
    int32_t kind = 0, variant = 0, frame = 0;
};
TDrawnCursor LastDrawnCursor();
// The game ends: the program's own cursor picture comes back.
void ReleaseGameCursor();

} // namespace korv
