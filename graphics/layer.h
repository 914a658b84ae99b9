#pragma once
// Software layers: plain blocks of 16-bit pixels that the renderer draws into,
// with an optional z plane (one 16-bit depth word per pixel, in the same block
// after the pixels), a clip rectangle and, for floating layers, a wrap-around
// origin: logical point (c, r) lives at physical column (c + origin x) mod dx
// and row (r + origin y) mod dy. Beside them, 8-bit layers of palette indices.
//
// Functions take layers by pointer and accept nullptr as the records of the
// original did; the refusals raise ELayerException with fixed texts.
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/rect.h"
#include "platform/error.h"

namespace korv {

class ELayerException : public Error {
public:
    using Error::Error;
};

struct tlayer {
    int32_t dx = 0;       // width in pixels
    int32_t dy = 0;       // height in pixels
    int32_t origin_x = 0; // scroll origin of a floating layer
    int32_t origin_y = 0;
    uint8_t floating = 0;
    int32_t pitch = 0;    // bytes per row: the width rounded up to even, times 2
    int32_t zoffset = 0;  // bytes from the pixel pointer to the z plane; 0 without one
    uint16_t* pixels = nullptr;
    TRect clip;           // logical coordinates, right and bottom exclusive
    uint8_t is565 = 1;    // the display layout when the layer was made
    uint32_t* block = nullptr; // owned memory; nullptr for a record over foreign pixels
    size_t large_bytes = 0;    // the size of a block from platform::AllocateLargeBlock; 0 for new[]

    bool HasZ() const { return zoffset != 0; }
    // Physical addressing, no checks.
    uint16_t* Row(int32_t y) const {
        return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<intptr_t>(y) * pitch);
    }
    uint16_t* ZRow(int32_t y) const {
        return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(Row(y)) + zoffset);
    }
    int32_t PitchPixels() const { return pitch / 2; }
};

struct tlayer256 {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0; // the width rounded up to a multiple of 4
    uint8_t* pixels = nullptr;
    // 16-bit colours indexed by the pixel values; set by the owner, freed with
    // the layer through palette_free when that is set.
    uint16_t* palette = nullptr;
    void (*palette_free)(uint16_t*) = nullptr;

    uint8_t* Row(int32_t y) const { return pixels + static_cast<intptr_t>(y) * pitch; }
};

// The dim table and the grey table: a 16-bit colour for every 16-bit colour.
// The identity until the game view builds them.
extern uint16_t DimTable[65536];
extern uint16_t GreyTable[65536];

// Bytes per row of a 16-bit layer of the width.
inline int32_t LayerPitch(int32_t dx) { return 4 * ((dx + 1) / 2); }

// Creation and freeing. Sizes below 0 count as 0.
tlayer* new_layer_header(int32_t dx, int32_t dy, const std::string& name);
tlayer* create_layer(int32_t dx, int32_t dy, const std::string& name);
tlayer* create_layer_zbuffer(int32_t dx, int32_t dy, const std::string& name);
tlayer* create_float_layer(int32_t dx, int32_t dy, const std::string& name);
tlayer256* create_layer256(int32_t width, int32_t height, const std::string& name);
void free_layer(tlayer*& layer);
void free_layer256(tlayer256*& layer);

// Owners that free their layer when they go (free_layer / free_layer256).
struct TLayerDeleter {
    void operator()(tlayer* l) const { free_layer(l); }
    void operator()(tlayer256* l) const { free_layer256(l); }
};
using TLayerPtr = std::unique_ptr<tlayer, TLayerDeleter>;
using TLayer256Ptr = std::unique_ptr<tlayer256, TLayerDeleter>;

// Clip rectangle.
void kill_old_cliper(tlayer* layer);
void set_new_cliper_r(tlayer* layer, const TRect& rect);
bool layer_cliper_is_valid(tlayer* layer);
bool layer_clip_is_full(const tlayer* layer);

// Pixel access in physical coordinates.
uint16_t layer_get_pixel(const tlayer* layer, int32_t x, int32_t y);
void layer_put_pixel(tlayer* layer, int32_t x, int32_t y, uint16_t colour);
uint16_t* layer_row(const tlayer* layer, int32_t y);
uint16_t* layer_zbuffer_row(const tlayer* layer, int32_t y);

// Fills in logical coordinates (the origin is applied).
void clear_layer(tlayer* layer, uint16_t colour);
void clear_layer_rect(const TRect& rect, tlayer* layer, uint16_t colour);
void clear_layer_zbuffer(tlayer* layer, uint16_t value);

// Copies. Like the fills, the rectangle copies do not check their rectangles
// against the layers: callers pass rectangles inside both.
void paste_layer2layer(const tlayer* layer1, tlayer* layer2);
void paste_layer2layer_rect(const TRect& srcRect, const tlayer* src, const TRect& dstRect, tlayer* dst);
void paste_layer2layer_rect_key(const TRect& srcRect, const tlayer* src, const TRect& dstRect, tlayer* dst,
                                uint16_t key);
// Modes: 1 copy, 2 dim, 4 by mask (mask & 2: the colour, mask & 1: dim, else
// copy); with any of these 8 also copies the z words; exactly 8 only the z
// words; exactly 16 fills with the colour. The mask holds W bytes per row.
enum : uint32_t { kRectCopy = 1, kRectDim = 2, kRectMask = 4, kRectZ = 8, kRectFill = 16 };
void paste_layer2layer_rect_ex(const TRect& srcRect, const tlayer* src, const TRect& dstRect, tlayer* dst,
                               uint32_t flags, uint16_t colour, const uint8_t* mask);
void paste_layer2layer_clipxy_zbuffer(int32_t x, int32_t y, const tlayer* layer1, tlayer* layer2);
void paste_layer2562layer_clipxy(int32_t x, int32_t y, const tlayer256* layer1, tlayer* layer2,
                                 const uint16_t* palette);
void paste_layer2562layer(const tlayer256* layer1, tlayer* layer2, const uint16_t* palette);
void paste_layer2linear_clip(const tlayer* layer, const TRect& rect, uint16_t* buffer);

struct twinbitmap;
void paste_layer2win(const tlayer* layer, twinbitmap* win);
void paste_win2layer(const twinbitmap* win, tlayer* layer);

// Other operations.
void layer_scroll(tlayer* layer, int32_t dx, int32_t dy);
void layer_translate(tlayer* layer);
void layer_outline(tlayer* layer, uint16_t colourA, uint16_t colourB, const TRect& rect);
void layer_line_hv(tlayer* layer, uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void row_565_to_555(uint16_t* row, int32_t count);

// The depth word made from a depth byte: its top two bits to bits 14-15, its
// low six bits to bits 0-5, plus 32.
inline uint16_t DepthByteToZ(uint8_t b) { return static_cast<uint16_t>(((b * 257u) & 0xC03Fu) + 32u); }

// Live-layer counts of the allocation logs "layer" and "layer256", and their
// dump to log channel 9 (one line "<name>: unknow" per layer still alive),
// which the end of the program calls.
size_t LiveLayerCount();
size_t LiveLayer256Count();
void DumpLayerLogs();

} // namespace korv
