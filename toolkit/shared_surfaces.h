#pragma once
// The pictures widgets share: the surface cache of interface images (one
// surface per image file and colour key, however many pieces show it), the
// arrow pictures of the scroll bars and the blank picture of an image
// control that has loaded nothing yet.
#include <cstdint>

namespace korv {

class TSurf;
class TSurfCache;

// The single cache, made on first use.
TSurfCache& SharedSurfCache();
// "ScrollbarImages": 16 x 16 pictures, colour key 255: up arrow at (0, 0),
// down (0, 16), left (16, 0), right (16, 16), thumb (0, 32). The surface of
// that name made by the display set-up, else one made here from
// "ScrollbarImage.tga".
TSurf* ScrollbarImages();
// "BlankSurf", a black 16 x 16 picture.
TSurf* BlankSurf();

// Positions of the pictures in ScrollbarImages.
struct TArrowPicture {
    int32_t x, y;
};
inline constexpr TArrowPicture kArrowUp{0, 0}, kArrowDown{0, 16}, kArrowLeft{16, 0}, kArrowRight{16, 16},
    kArrowThumb{0, 32};

} // namespace korv
