#pragma once
// Text drawn into 16-bit layers with the game text font: one colour that a
// "^" escape of six hexadecimal digits (a TColor, 0xBBGGRR) switches in
// mid-line, its measuring and line breaking, and the darkening of the box
// behind a text.
#include <cstdint>
#include <string>

#include "graphics/rect.h"

namespace korv {

class TDXFont;
struct tlayer;

// The font and the current colour of layer text; no font until InitGameTextFont.
extern const TDXFont* GameTextFont;
extern uint16_t GameTextColour;

// Takes the font of the interface's "GameScreen Vypisy text" entry and sets
// the colour to pure red.
void InitGameTextFont(const TDXFont* font);

// Draws a text at (x, y) in physical coordinates. A colour other than 0
// becomes the current colour. With the clip flag the text stays inside the
// layer's clip rectangle; either way it never leaves the layer.
void LayerTextOut(tlayer* layer, int32_t x, int32_t y, bool clip, uint16_t colour, const std::u16string& text);

TRect TextExtent(int32_t x, int32_t y, const std::u16string& text);
// The 0-based position at which the text must be cut to fit the width, or -1 when it fits.
int32_t TextFitIndex(const std::u16string& text, int32_t width);
// Cuts the text where it stops fitting; rest gets the remainder without its leading blanks and controls.
void WrapTextLine(std::u16string& text, std::u16string& rest, int32_t width);

// Hexadecimal digits read as a number; other characters are ignored.
uint32_t HexToInt(const std::u16string& text);
uint32_t HexToInt(const std::string& text);

// Halves every pixel of the rectangle inside the layer's clip rectangle.
void DarkenLayerRect(tlayer* layer, const TRect& rect);
// Writes the source rectangle at half brightness into the destination at (dx, dy).
void BlendLayerRect(const tlayer* src, tlayer* dst, const TRect& srcRect, int32_t dx, int32_t dy);

} // namespace korv
