#pragma once
// Window bitmap descriptors: the rows of a 16-bit bitmap as a table of row
// pointers, so that layer code can address any bitmap (top-down or bottom-up).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korv {

struct twinbitmap {
    int32_t x = 0, y = 0; // always 0
    int32_t width = 0, height = 0;
    uint16_t width16 = 0, height16 = 0;
    int32_t row_step = 0; // bytes between consecutive rows; 0 when not evenly spaced (filled by NewWinBitmap)
    std::vector<uint16_t*> rows;
    std::vector<uint16_t> owned; // the pixels of an allocated descriptor
};

// A descriptor over a bitmap whose first row starts at pixels and whose rows
// are pitch bytes apart (negative for a bottom-up bitmap). It borrows the rows.
twinbitmap* BitmapToWinBitmap(uint16_t* pixels, int32_t width, int32_t height, int32_t pitch);
// A descriptor owning one block of width x height pixels, rows in order.
twinbitmap* NewWinBitmap(int32_t width, int32_t height);
// Frees the descriptor (and an owned block) and clears the reference; nothing for nullptr.
void FreeWinBitmap(twinbitmap*& bitmap);
// The common distance in bytes between consecutive rows; 0 below two rows or when they differ.
int32_t WinBitmapRowStep(const twinbitmap* bitmap);

} // namespace korv
