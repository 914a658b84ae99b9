#pragma once
// The credits' data and their drawing: the line table (44-byte records) and
// the pixel file of two bytes a pixel (background transmission, ink) that a
// tool of ours renders, the spacing of the line kinds, and the composition
// of the rows over the background: fading in at the bottom, changing from
// the second rendering to the first in a band, fading out at the top.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/colour.h"

namespace korv::frontend {

inline constexpr size_t kCreditRecordSize = 44;
inline constexpr size_t kCreditMaxLines = 250;

struct TCreditLine {
    char kind = ' ';
    bool single = false;
    int32_t width[2] = {0, 0};
    int32_t height[2] = {0, 0};
    uint32_t offset[2] = {0, 0};
};

struct TCreditsData {
    std::vector<TCreditLine> lines;
    std::vector<uint8_t> pixels;
};

// The lines before the first record of kind 0 (at most 250 records; a table
// without one keeps every whole record). A file with a variant whose size is
// negative, wider than 4096 pixels or whose rows leave the pixel file is bad
// and gives no lines.
TCreditsData ReadCredits(const uint8_t* table, size_t tableSize, std::vector<uint8_t> pixels);

struct TCreditSpacing {
    int32_t before = 0, after = 0;
};
TCreditSpacing CreditSpacing(char kind);

struct TCreditBands {
    int32_t dark1 = 50, dark2 = 0, change1 = 340, change2 = 360;
};

// The top row of every line at scroll position s.
std::vector<int32_t> CreditLineTops(const std::vector<TCreditLine>& lines, int32_t s, bool modActive);

// The colour of line k with its top at y: line 18 of the studio's set goes
// red while its top passes rows 381..419 (without a mod), all else is white.
TRGB CreditTint(size_t k, int32_t y, bool studioSet, bool modActive);

// One row onto dest, over back (the background's same pixels); ti holds
// width pairs (transmission, ink).
void ComposeCreditRow(uint16_t* dest, const uint16_t* back, const uint8_t* ti, int32_t width, TRGB c);
void ComposeCreditRowFaded(uint16_t* dest, const uint16_t* back, const uint8_t* ti, int32_t width, TRGB c,
                           double f);
// Both renderings stretched to w x width1 + (1 - w) x width2; returns that width.
int32_t ComposeCreditRowMorphed(uint16_t* dest, const uint16_t* back, const uint8_t* ti1, int32_t width1,
                                const uint8_t* ti2, int32_t width2, TRGB c, double w);

struct TCreditFrame {
    uint16_t* dest = nullptr;
    int32_t destPitch = 0; // pixels
    const uint16_t* back = nullptr;
    int32_t backPitch = 0;
    int32_t width = 800, height = 600;
    int32_t logoBar = 0; // 69 with the logos shown
    bool modActive = false;
    bool studioSet = true;
    TCreditBands bands;
};

// Draws every line at scroll position s; true when no row of a visible line
// was drawn.
bool DrawCredits(const TCreditsData& data, const TCreditFrame& frame, int32_t s);

// The water: every third row from 100 (by phase 0..2) where the mask is
// brighter than $08FF gets the mask's colour times a wave brightness, in
// both backgrounds.
void AnimateCreditWater(uint16_t* a, uint16_t* b, int32_t pitch, const uint16_t* mask, int32_t maskPitch,
                        int32_t width, int32_t height, int32_t phase, int32_t t);

} // namespace korv::frontend
