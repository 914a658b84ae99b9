#pragma once
// Grass tufts over the ground layer. The world keeps per node a grass
// density, a growth value and the number of the picture set the node's
// grass is drawn with; what picture a tuft shows (which frame, which size
// variant, trampled or not) is presentation, so the view derives its own
// record of it from the node's drawn ground state and position. The record
// is a pure function of what the world last showed the local player, so it
// needs no copy of its own and never feeds back into the simulation.
#include <cstdint>
#include <vector>

#include "graphics/rect.h"

namespace korv {

struct tlayer;
struct tgraphichex;
class TPic;

// The view's grass record of one node, in the byte layout the pass reads:
// grass = kind (low 4 bits, 0 = none) | growth stage - 1 (high 4 bits);
// state = trample state 0..3 in the top two bits (3 = untouched);
// variant = size variant << 1 (1-based).
struct TNodeGrass {
    uint8_t grass = 0;
    uint8_t state = 0;
    uint8_t variant = 0;
};

// The record of node (c, r): the kind is the node's picture-set number when
// a grass kind of that number has pictures and the drawn density is not
// worn to nothing; the stage mixes the map's pattern value with the node
// position; the trample state is the drawn growth class; the size variant
// grows with the density class, a little jittered by position.
TNodeGrass NodeGrassOf(int32_t c, int32_t r, const tgraphichex& node);

// Draws one node's tuft at view pixel (x, y) into the layer when it meets
// clip (view coordinates): the picture set by kind, trample slot and size
// variant, the frame by growth stage, the shade palette by the node's tint
// and shading, depth 32. Answers whether a picture was drawn (and its
// rectangle in drawn).
bool DrawNodeGrass(tlayer* layer, const TRect& clip, int32_t x, int32_t y, const tgraphichex& node,
                   const TNodeGrass& grass, TRect* drawn = nullptr);

// A tuft as drawn: its picture and shade palette at view pixel (x, y), and
// the picture's rectangle there.
struct TGrassTuft {
    const TPic* pic = nullptr;
    const uint16_t* palette = nullptr;
    int32_t x = 0, y = 0;
    TRect rect{};
};
// The tuft DrawNodeGrass draws, whether there is one.
bool ResolveNodeGrass(int32_t x, int32_t y, const tgraphichex& node, const TNodeGrass& grass, TGrassTuft& tuft);
// The tufts DrawGrassRect draws for a map-pixel rectangle, in its order, and
// for each band of kTuftBandRows view rows (from the view's top) the indices
// of those reaching into it, in the same order.
inline constexpr int32_t kTuftBandRows = 48;
struct TGrassTufts {
    std::vector<TGrassTuft> tufts;
    std::vector<std::vector<uint32_t>> bands;
};
void CollectGrassTufts(const TRect& map_rect, TGrassTufts& tufts);
// Those of them meeting part (map pixels) drawn clipped to it: drawing a
// rectangle's parts gives its pixels, each tuft counted in the one part that
// holds its first row within the rectangle.
int32_t DrawGrassTufts(tlayer* layer, const TGrassTufts& tufts, const TRect& map_rect, const TRect& part);

// The grass of a map-pixel rectangle: every node near it whose rectangle
// meets it, clipped to it. Answers the number of tufts drawn.
int32_t DrawGrassRect(tlayer* layer, const TRect& map_rect);
// The grass of map_rect drawn only where it meets part (map pixels): drawing
// a rectangle's parts gives its pixels, and each tuft is counted in the one
// part that holds its first row within the rectangle.
int32_t DrawGrassRect(tlayer* layer, const TRect& map_rect, const TRect& part);

} // namespace korv
