#pragma once
// Colour mouse cursors of the window system: made from 32-bit pixels with a
// hot spot, shown over the game's window, moved by the system itself while
// the program is busy. Only the main thread calls these.
#include <cstdint>

namespace korv::platform {

struct TColorCursor;

// Makes a cursor of width x height pixels 0xAARRGGBB (rows top down) with the
// hot spot at (hotX, hotY); nullptr where the system refuses colour cursors
// (no video, or a video driver without cursors such as the dummy one).
TColorCursor* CreateColorCursor(const uint32_t* argb, int32_t width, int32_t height, int32_t hotX, int32_t hotY);
// Shows the cursor over the window; nullptr hides the system cursor.
void SetColorCursor(TColorCursor* cursor);
void FreeColorCursor(TColorCursor* cursor);

} // namespace korv::platform
