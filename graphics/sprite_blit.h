#pragma once
// The sprite blitters: the pixel loops that draw one encoded frame into the
// pixels (and z plane) of a layer, clipped to a clip rectangle.
//
// Frame encodings (all run on across row ends, no row markers):
//   E  w*h bytes; 0 transparent, else opacity (b >> 5) + 1 eighths of palette[b]
//   A  items: 0x00 = 128 transparent, 0x01-0x7F = that many transparent,
//      bit 7 set = one pixel, alpha in the low 4 bits, a 16-bit colour follows
//   X  items: 0nnnnnnn transparent, 10nnnnnn index (fill), 11nnnnnn n indices
//   S  items: 0nnnnnnn transparent, 1nnnnnnn shadow (halves the destination)
//   Z  a table of h 32-bit row offsets (counted from the end of the table),
//      each row 16-bit items: (0, run length) transparent, (index, depth offset)
//
// The blitters trust their frame data: the picture-set loader checks every
// frame once when it reads it, so the loops below carry no bounds checks. The
// clip rectangle must lie inside the layer (the drawing operations of TPic
// and draw_pic cut the layer's clip to its size before they call in here).
#include <cstdint>

namespace korv {

struct tlayer;

// Position, frame size and offsets, and the clip rectangle (left, top, width, height).
struct TBlitGeom {
    int32_t x = 0, y = 0;
    uint16_t w = 0, h = 0;
    int16_t ox = 0, oy = 0;
    int32_t clip_left = 0, clip_top = 0, clip_width = 0, clip_height = 0;
};

// Wrap-around of a floating layer: logical (c, r) is stored at physical
// ((c + origin_x) mod width, (r + origin_y) mod height).
struct TBlitWrap {
    int32_t origin_x = 0, origin_y = 0, width = 0, height = 0;
};

// The geometry of a frame drawn at (x, y) into a layer, with the layer's clip
// cut to the layer; for the wrapping blitters (logical) the clip of a
// floating layer stays logical, at most the layer's size. And the
// wrap-around of a floating layer.
TBlitGeom MakeBlitGeom(const tlayer* layer, int32_t x, int32_t y, uint16_t w, uint16_t h, int16_t ox, int16_t oy,
                       bool logical = false);
TBlitWrap MakeBlitWrap(const tlayer* layer);

// The tint that hidden pixels of a tinted depth draw show through marked z
// words (in the display's layout): the first water colour of the game
// state, which the view sets whenever a game state's main definitions are
// read.
extern uint16_t WaterTintColor;

// Stream kinds E, A, X, S.
void blit_e565(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g);
void blit_e555(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g);
void blit_a565(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g);
void blit_a555(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g);
void blit_a565_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g, uint16_t z);
void blit_a555_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g, uint16_t z);
void blit_a565_zflat(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                     uint16_t z);
void blit_a555_zflat(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                     uint16_t z);
void blit_x(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g);
void blit_x565_half(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g);
void blit_x555_half(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g);
void blit_s565(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g);
void blit_s555(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g);
void blit_s565_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g, uint16_t z);
void blit_s555_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g, uint16_t z);
// The clip is in logical coordinates; its masks follow Display565 at the call.
void blit_s_float_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                    uint16_t z, const TBlitWrap& wrap);

// Raw-picture kinds: Q (one palette index per pixel, 0 transparent), C (X
// items written only over pixels equal to 0x001F) and M (S items; 0xFF into a
// plane of one byte per pixel with the layer's pitch).
void blit_q(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g);
void blit_c(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g);
void blit_m(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g);

// Depth kind Z. A pixel is in front when the low byte of (offset + z) is at
// least the low byte of its z word.
void blit_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
            const TBlitGeom& g, uint16_t z);
void blit_z_nowrite(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                    const TBlitGeom& g, uint16_t z);
void blit_z_tinted(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                   const TBlitGeom& g, uint16_t z);
void blit_z_pattern1(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                     const TBlitGeom& g, uint16_t z, uint16_t bias);
void blit_z_pattern2(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                     const TBlitGeom& g, uint16_t z, uint16_t bias);
void blit_z_pattern3(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                     const TBlitGeom& g, uint16_t z, uint16_t bias);
// Stores the counts only when some part of the frame is visible.
void blit_z_hittest(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                    const TBlitGeom& g, uint16_t z, int32_t* drawn, int32_t* hidden);
void blit_z_float(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                  const TBlitGeom& g, uint16_t z, const TBlitWrap& wrap);

} // namespace korv
