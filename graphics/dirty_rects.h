#pragma once
// The two dirty-rectangle pools of the game view: gr_rect for the ground
// layer, or_rect for the object layer. Rectangles in map pixels that must be
// repainted this frame, merged before use and taken last in, first out; the
// ground pool also records the frame's scroll and a full-redraw lock.
#include <cstdint>

#include "graphics/rect.h"
#include "platform/error.h"

namespace korv {

class ERectException : public Error {
public:
    using Error::Error;
};

inline constexpr int32_t kDirtyPoolSlots = 10001;

void AddGrRect(const TRect& rect);
void AddGrRectFull(const TRect& rect);
bool IsFullRedraw();
void SetScrollOffset(int32_t dx, int32_t dy);
bool GetScrollOffset(int32_t& dx, int32_t& dy);
void GrRectsReset();
bool HasGrRects();
bool PopGrRect(TRect& rect);
void MergeGrRects(const TRect& clip);
int32_t GrRectCount();

void AddOrRect(const TRect& rect);
bool HasOrRects();
bool PopOrRect(TRect& rect);
void MergeOrRects(const TRect& clip);
int32_t OrRectCount();

// Empties both pools and clears the lock and the scroll (program start, tests).
void ResetDirtyRectPools();

} // namespace korv
