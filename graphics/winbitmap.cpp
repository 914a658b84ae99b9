/*
 * Builds, measures and frees descriptors that address 16-bit pixels through one pointer per row. A
 * descriptor either borrows rows laid over the caller's pixels or points into its own block, and
 * deleting it frees only that block, so both kinds go the same way.
 */
#include "graphics/winbitmap.h"

namespace korv {

twinbitmap* BitmapToWinBitmap(uint16_t* pixels, int32_t width, int32_t height, int32_t pitch) {
    auto* b = new twinbitmap;
    b->width = width < 0 ? 0 : width;
    b->height = height < 0 ? 0 : height;
    b->width16 = static_cast<uint16_t>(b->width);
    b->height16 = static_cast<uint16_t>(b->height);
    b->rows.resize(static_cast<size_t>(b->height));
    // The offset is signed and counted in bytes: with a pitch of -640, row 2 starts 1280 bytes
    // before pixels.
    for (int32_t i = 0; i < b->height; ++i)
        b->rows[static_cast<size_t>(i)] =
            reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<intptr_t>(i) * pitch);
    return b;
}

twinbitmap* NewWinBitmap(int32_t width, int32_t height) {
    auto* b = new twinbitmap;
    b->width = width < 0 ? 0 : width;
    b->height = height < 0 ? 0 : height;
    b->width16 = static_cast<uint16_t>(b->width);
    b->height16 = static_cast<uint16_t>(b->height);
    b->owned.assign(static_cast<size_t>(b->width) * static_cast<size_t>(b->height), 0);
    b->rows.resize(static_cast<size_t>(b->height));
    // The row pointers aim into owned, so it must not be resized after this.
    for (int32_t i = 0; i < b->height; ++i)
        b->rows[static_cast<size_t>(i)] = b->owned.data() + static_cast<size_t>(i) * static_cast<size_t>(b->width);
    b->row_step = WinBitmapRowStep(b);
    return b;
}

void FreeWinBitmap(twinbitmap*& bitmap) {
    delete bitmap;
    bitmap = nullptr;
}

int32_t WinBitmapRowStep(const twinbitmap* bitmap) {
    if (!bitmap || bitmap->rows.size() < 2) return 0;
    const intptr_t step = reinterpret_cast<intptr_t>(bitmap->rows[1]) - reinterpret_cast<intptr_t>(bitmap->rows[0]);
    // One uneven gap makes the result 0, so a nonzero step lets a caller reach all rows from the
    // first.
    for (size_t i = 2; i < bitmap->rows.size(); ++i)
        if (reinterpret_cast<intptr_t>(bitmap->rows[i]) - reinterpret_cast<intptr_t>(bitmap->rows[i - 1]) != step)
            return 0;
    return static_cast<int32_t>(step);
}

} // namespace korv
