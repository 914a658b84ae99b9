#pragma once
// The rectangle manager: up to 500 screen rectangles registered during the
// object pass of the game view and reported to the change list afterwards.
#include <cstdint>

#include "graphics/rect.h"

namespace korv {

struct tlayer;

inline constexpr int32_t kRectManSlots = 500;

void RectManInit(int32_t width, int32_t height);
// Takes the view's scaled size (the view geometry hook) as the screen size when it differs.
void RectManSyncScreen();
void RectManAdd(const TRect& rect);
// Reports each registered rectangle, cut to the layer, to the change list;
// then the layer's clip is the whole layer and the manager is empty.
void RectManRedraw(tlayer* layer);
int32_t RectManCount();

} // namespace korv
