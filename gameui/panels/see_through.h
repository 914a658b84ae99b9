#pragma once
// The top rows of the minimap and the info panel keep the mouse where their
// background picture is see-through (alpha 0), so that the map under their
// cut-out edges does not take the event.
#include <cstddef>
#include <cstdint>

#include "graphics/surf.h"

namespace korv::gameui {

constexpr int32_t kSeeThroughRows = 80;

// Whether (x, y) lies in the top rows over a see-through pixel of the picture.
inline bool SeeThroughAtTop(const TSurf* picture, int32_t x, int32_t y) {
    if (picture == nullptr || x < 0 || y < 0 || y >= kSeeThroughRows || x >= picture->width || y >= picture->height)
        return false;
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(picture->width) + static_cast<size_t>(x);
    return at < picture->alpha.size() && picture->alpha[at] == 0;
}

} // namespace korv::gameui
