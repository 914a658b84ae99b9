#pragma once
// Raw pictures: frames held in memory by their users (registered pictures,
// the rectangle manager), one kind letter for all frames, drawn through the
// entry points below. Kinds A, S, X and Z use the sprite encodings; Q is one
// palette index per pixel (0 transparent), C is X items written only over
// the key colour 0x001F, M is S items written as 0xFF bytes into a plane of
// one byte per pixel.
#include <cstdint>
#include <vector>

#include "platform/error.h"

namespace korv {

struct tlayer;

class EPicException : public Error {
public:
    using Error::Error;
};

struct trawframe {
    uint16_t width = 0, height = 0;
    int16_t ox = 0, oy = 0;
    uint16_t shared = 0;           // 0, or the frame drawn in this one's place
    const uint8_t* data = nullptr; // not owned
};

struct trawpic {
    int16_t pic_count = 0;
    char kind = 0;
    std::vector<trawframe> frames; // frame k (from 1) is frames[k - 1]
};

// Frame numbers outside 1..pic_count (also through a shared frame) raise
// "draw_pic: pic_id > pic_count". A missing palette draws as black.
void draw_pic(tlayer* dest_layer, int32_t x, int32_t y, const trawpic* pic, uint16_t pic_id, const uint16_t* palette);
void draw_picz(tlayer* dest_layer, int32_t x, int32_t y, const trawpic* pic, uint16_t pic_id,
               const uint16_t* palette, int32_t z);
void draw_picz_test(tlayer* dest_layer, int32_t x, int32_t y, const trawpic* pic, uint16_t pic_id,
                    const uint16_t* palette, uint16_t z, uint16_t bias, int32_t mode);
void draw_picz_hittest(tlayer* dest_layer, int32_t x, int32_t y, const trawpic* pic, uint16_t pic_id,
                       const uint16_t* palette, uint16_t z, int32_t& drawn, int32_t& hidden);

} // namespace korv
