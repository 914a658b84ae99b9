#pragma once
// Row converters between 8-bit palette, 16-bit (565, 555), 24-bit and 32-bit
// pixel rows. 24- and 32-bit rows hold bytes blue, green, red (and a fourth);
// palettes are 256 entries of blue, green, red. Every converter counts pixels
// except the two between the 16-bit layouts, which count bytes.
#include <cstdint>

namespace korv {

void Convert555To32(const void* src, void* dst, int32_t count);
void Convert565To32(const void* src, void* dst, int32_t count);
void Convert32To555(const void* src, void* dst, int32_t count);
void Convert32To565(const void* src, void* dst, int32_t count);
// As Convert32To565/555, with the fourth byte of each pixel into a separate alpha row.
void Convert32To565Alpha(const void* src, void* dst, uint8_t* alpha, int32_t count);
void Convert32To555Alpha(const void* src, void* dst, uint8_t* alpha, int32_t count);
void Convert24To555(const void* src, void* dst, int32_t count);
void Convert24To565(const void* src, void* dst, int32_t count);
void ConvertPal8To555(const void* src, void* dst, int32_t count, const uint8_t* palette);
void ConvertPal8To565(const void* src, void* dst, int32_t count, const uint8_t* palette);
// These two count bytes (two per pixel); an odd last byte is not converted.
void Convert555To565(const void* src, void* dst, int32_t bytes);
void Convert565To555(const void* src, void* dst, int32_t bytes);

} // namespace korv
