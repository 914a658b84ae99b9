// The raw-picture entry points: argument checks, the shared frame, and the
// choice of blitter by kind, pixel layout and layer.
#include "graphics/raw_pic.h"

#include <algorithm>

#include "graphics/layer.h"
#include "graphics/pixel_format.h"
#include "graphics/sprite_blit.h"
#include "graphics/sprite_palette.h"

namespace korv {

namespace {

// Tells Prepare which entry point is calling. Only Plain is treated differently; Depth, Test and
// Hit get the same checks.
enum class TEntry { Plain, Depth, Test, Hit };

// The common preamble; the frame to draw, or nullptr when there is nothing to draw.
const trawframe* Prepare(TEntry entry, tlayer* layer, const trawpic* pic, uint16_t pic_id) {
    if (!layer) throw EPicException("draw_pic: dest_layer=nil");
    if (layer->dx < 1 || layer->dy < 1) throw EPicException("draw_pic: dx or dy <1");
    // Both sides widen to int, so a negative pic_count fails here for every pic_id.
    if (pic->pic_count < pic_id) throw EPicException("draw_pic: pic_id > pic_count");
    if (entry == TEntry::Plain) {
        if (layer->floating) throw EPicException("draw_pic: float_begin not supported!");
    } else if (!layer->HasZ()) {
        throw EPicException("draw_picz: no layer with zbuffer");
    }
    // Past the check above, a count below 1 means count 0 with pic_id 0. The plain entry draws
    // nothing then; the depth entries go on and throw below.
    if (entry == TEntry::Plain && pic->pic_count < 1) return nullptr;
    // The smaller of the declared count and the real vector size bounds every index: with
    // pic_count 5 but 3 frames, pic_id 4 throws.
    const size_t count = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(pic->pic_count, 0)), pic->frames.size());
    if (pic_id < 1 || pic_id > count) throw EPicException("draw_pic: pic_id > pic_count");
    const trawframe* f = &pic->frames[pic_id - 1u];
    // Sharing is followed one step only; the target's own shared field is not read. Numbers start
    // at 1, so shared 3 gives frames[2].
    if (f->shared != 0) {
        if (f->shared > count) throw EPicException("draw_pic: pic_id > pic_count");
        f = &pic->frames[f->shared - 1u];
    }
    return f;
}

// The null test must come first, since Prepare may return nullptr.
bool Empty(const trawframe* f) { return !f || !f->data || f->width == 0 || f->height == 0; }

const uint16_t* Pal(const uint16_t* p) { return p ? p : BlackPalette(); }

} // namespace

void draw_pic(tlayer* layer, int32_t x, int32_t y, const trawpic* pic, uint16_t pic_id, const uint16_t* palette) {
    if (!pic) return;
    const trawframe* f = Prepare(TEntry::Plain, layer, pic, pic_id);
    const char k = pic->kind;
    // Tested before Empty, so an unknown kind throws even when the frame has nothing to draw.
    if (k != 'A' && k != 'C' && k != 'M' && k != 'Q' && k != 'S' && k != 'X')
        throw EPicException("draw_pic: unknow pic type!");
    if (Empty(f)) return;
    // After sharing, f is the target frame, so its size and offset are used, not those of the
    // frame asked for.
    TBlitGeom g = MakeBlitGeom(layer, x, y, f->width, f->height, f->ox, f->oy);
    switch (k) {
    case 'A': (Display565 ? blit_a565 : blit_a555)(f->data, layer->pixels, layer->pitch, g); break;
    case 'C': blit_c(f->data, layer->pixels, layer->pitch, Pal(palette), g); break;
    case 'M':
        // The M blitter gets a zero offset whatever the frame holds, which is why g is not const
        // here.
        g.ox = g.oy = 0;
        blit_m(f->data, layer->pixels, layer->pitch, g);
        break;
    case 'Q': blit_q(f->data, layer->pixels, layer->pitch, Pal(palette), g); break;
    case 'S': (Display565 ? blit_s565 : blit_s555)(f->data, layer->pixels, layer->pitch, g); break;
    case 'X': blit_x(f->data, layer->pixels, layer->pitch, Pal(palette), g); break;
    default: break;
    }
}

void draw_picz(tlayer* layer, int32_t x, int32_t y, const trawpic* pic, uint16_t pic_id, const uint16_t* palette,
               int32_t z) {
    if (!pic) return;
    const trawframe* f = Prepare(TEntry::Depth, layer, pic, pic_id);
    if (Empty(f)) return;
    // Widening to 64 bits lets the lowest int32_t be negated without overflow. The cast keeps the
    // low 16 bits: -5 gives 5, 70000 gives 4464.
    const uint16_t mag = static_cast<uint16_t>(z < 0 ? -static_cast<int64_t>(z) : z);
    const int32_t zo = layer->zoffset;
    // On a floating layer only S and Z draw; other kinds return without an exception.
    if (layer->floating) {
        const TBlitGeom g = MakeBlitGeom(layer, x, y, f->width, f->height, f->ox, f->oy, true);
        const TBlitWrap w = MakeBlitWrap(layer);
        if (pic->kind == 'S') blit_s_float_z(f->data, layer->pixels, layer->pitch, zo, g, mag, w);
        else if (pic->kind == 'Z') blit_z_float(f->data, layer->pixels, layer->pitch, zo, Pal(palette), g, mag, w);
        return;
    }
    const TBlitGeom g = MakeBlitGeom(layer, x, y, f->width, f->height, f->ox, f->oy);
    switch (pic->kind) {
    case 'A':
        // The sign of z only picks the blitter for kind A: 5 and -5 both pass mag 5, and 0 takes
        // the first branch. S and Z see just the magnitude.
        if (z >= 0) (Display565 ? blit_a565_z : blit_a555_z)(f->data, layer->pixels, layer->pitch, zo, g, mag);
        else (Display565 ? blit_a565_zflat : blit_a555_zflat)(f->data, layer->pixels, layer->pitch, zo, g, mag);
        break;
    case 'S': (Display565 ? blit_s565_z : blit_s555_z)(f->data, layer->pixels, layer->pitch, zo, g, mag); break;
    // X frames use neither z nor the depth offset, yet the layer must still have a depth buffer to
    // pass Prepare.
    case 'X': blit_x(f->data, layer->pixels, layer->pitch, Pal(palette), g); break;
    case 'Z': blit_z(f->data, layer->pixels, layer->pitch, zo, Pal(palette), g, mag); break;
    default: break;
    }
}

void draw_picz_test(tlayer* layer, int32_t x, int32_t y, const trawpic* pic, uint16_t pic_id,
                    const uint16_t* palette, uint16_t z, uint16_t bias, int32_t mode) {
    if (!pic) return;
    const trawframe* f = Prepare(TEntry::Test, layer, pic, pic_id);
    // Prepare runs first, so a bad layer or pic_id throws for every kind, even those that draw
    // nothing here.
    if (Empty(f) || pic->kind != 'Z') return;
    // Drawn as on a plain layer, also on a floating one.
    const TBlitGeom g = MakeBlitGeom(layer, x, y, f->width, f->height, f->ox, f->oy);
    const int32_t zo = layer->zoffset;
    // A mode outside 1 to 3 draws nothing and raises no error.
    switch (mode) {
    case 1: blit_z_pattern1(f->data, layer->pixels, layer->pitch, zo, Pal(palette), g, z, bias); break;
    case 2: blit_z_pattern2(f->data, layer->pixels, layer->pitch, zo, Pal(palette), g, z, bias); break;
    case 3: blit_z_pattern3(f->data, layer->pixels, layer->pitch, zo, Pal(palette), g, z, bias); break;
    default: break;
    }
}

void draw_picz_hittest(tlayer* layer, int32_t x, int32_t y, const trawpic* pic, uint16_t pic_id,
                       const uint16_t* palette, uint16_t z, int32_t& drawn, int32_t& hidden) {
    if (!pic) return;
    const trawframe* f = Prepare(TEntry::Hit, layer, pic, pic_id);
    // Cleared once Prepare has succeeded, so an empty frame or another kind reports 0 and 0. After
    // a null pic or an exception the caller's values are unchanged.
    drawn = 0;
    hidden = 0;
    if (Empty(f) || pic->kind != 'Z') return;
    const TBlitGeom g = MakeBlitGeom(layer, x, y, f->width, f->height, f->ox, f->oy);
    blit_z_hittest(f->data, layer->pixels, layer->pitch, layer->zoffset, Pal(palette), g, z, &drawn, &hidden);
}

} // namespace korv
