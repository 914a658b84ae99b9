#pragma once
// The change list: the screen areas of the view layer that changed, kept for
// two frames together with each frame's scroll, from which the game window
// builds the list of areas to copy to the screen.
//
// Both area lists and the redraw list hold 500 entries. When one is full, all
// its entries and the new area are merged into their bounding rectangle, so
// that nothing that changed is ever lost.
#include <cstdint>

#include "graphics/rect.h"

namespace korv {

inline constexpr int32_t kChangeListSlots = 500;

// Switches the statistics line of LogChangeListStats (a debugging switch, off at start).
extern bool ChangeListStats;

void ChangeListInit(int32_t width, int32_t height);
void ChangeListAdd(const TRect& rect);
void SetFrameMove(int32_t dx, int32_t dy);
bool GetFrameMove(int32_t& dx, int32_t& dy);
bool GetTotalMove(int32_t& dx, int32_t& dy);
void SwapChangeLists();
void BuildRedrawList();
bool NextRedrawRect(TRect& rect);
void LogChangeListStats();

// The current buffer's areas (for tests and diagnostics).
int32_t ChangeListCount();
TRect ChangeListArea(int32_t index);
int32_t RedrawListCount();

// Back to the state at program start, the full-redraw request set (tests).
void ResetChangeList();

} // namespace korv
