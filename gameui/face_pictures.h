#pragma once
// The pictures of face components, loaded from the face data and shared by
// every portrait that uses the component through a reference count.
//
// A face picture file: a byte of bits per pixel (8 or 16), u16 width, u16
// height, then width x height pixels: 8-bit shade codes (0 transparent,
// bits 7-6 the colour 1..4 minus 1, bits 5-0 the shade) or 16-bit 565
// words (0x07E0 transparent).
#include <cstdint>
#include <string>
#include <vector>

#include "world/faces/face_type.h"

namespace korv {

// Decodes a picture file into sub; raises korv::Error for a depth other
// than 8 or 16, a size beyond 128000 pixels or a file shorter than its size.
// 16-bit pixels are converted to the display's layout.
void DecodeFacePicture(TXichtSubKomp& sub, const uint8_t* data, size_t size, const std::string& path);
// The face data path of a picture of a component.
std::string FacePicturePath(const TXichtKomp& k, const TXichtSubKomp& sub);
// Reads picture sub of k from the face data.
void LoadFacePicture(const TXichtKomp& k, TXichtSubKomp& sub);

// Reference-counted loading of a component's pictures 1..4.
void LoadComponentImages(TXichtKomp& k);
void ReleaseComponentImages(TXichtKomp& k);
// Every picture of every component of a type (the avatar editor's own types).
void LoadAllTypeImages(TXichtTyp& t);

// The 16-bit pixel at (x, y) of a 16-bit picture.
inline uint16_t FacePixel16(const TXichtSubKomp& s, int32_t x, int32_t y) {
    const size_t i = 2 * (static_cast<size_t>(y) * s.width + static_cast<size_t>(x));
    return static_cast<uint16_t>(s.pixels[i] | (s.pixels[i + 1] << 8));
}

} // namespace korv
