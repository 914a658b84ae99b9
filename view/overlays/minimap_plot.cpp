// The minimap layer, its zoom and offset, the drawn bounds and the pixel
// patterns of one hex at each zoom.
#include <algorithm>

#include "graphics/ui_params.h"
#include "view/overlays/minimap.h"
#include "world/map/mapgrid.h"

namespace korv {

namespace {

tlayer* g_layer = nullptr;
// In quarters of a pixel per hex: 4 is one pixel, 8 is two.
int32_t g_zoom = 4;
int32_t g_ox = 0, g_oy = 0;
// Grown by each plotted pixel while g_frozen is false. Clicks are scaled against it, so it must
// describe the hexes and not the circles.
TMinimapBounds g_bounds;
bool g_frozen = false;

// Needs a current map and a row inside its arrays; callers check both.
int32_t FirstColumn(int32_t row) { return CurrentMap->row_first[row]; }

} // namespace

tlayer* MinimapLayer() { return g_layer; }

// The old layer is released first, so the function can be called again.
void CreateMinimapLayer() {
    free_layer(g_layer);
    g_layer = create_layer(kMinimapWidth, kMinimapHeight, "minimap");
    clear_layer(g_layer, 0);
    g_bounds = {};
    g_frozen = false;
}

void FreeMinimapLayer() { free_layer(g_layer); }

int32_t MinimapZoomFor(int32_t w, int32_t h, int32_t columns, int32_t rows) {
    if (columns <= 0 || rows <= 0) return 1;
    // The tighter direction decides, so the whole map fits. A 200 x 150 rectangle with 100 columns
    // and 120 rows gives min(8, 5) = 5.
    return std::clamp(std::min(4 * w / columns, 4 * h / rows), 1, 8);
}

// The old bounds belong to the previous scale, so they are emptied along with the picture and fill
// up again at the next full pass. Without a layer the zoom is still set.
void FitMinimapToRect(int32_t w, int32_t h) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    const int32_t r0 = m->first_row;
    g_bounds = {};
    g_frozen = false;
    g_zoom = MinimapZoomFor(w, h, m->row_last[r0] - m->row_first[r0] + 1, m->last_row - m->first_row + 1);
    g_ox = g_oy = 0;
    if (g_layer != nullptr) clear_layer(g_layer, 0);
}

void FitMinimap(int32_t ui_size_row) {
    if (CurrentMap == nullptr) return;
    const tuiparam& p = GetUIParameter("Minimap");
    const tuiparamrow& r = p.rows[static_cast<size_t>(std::clamp(ui_size_row, 0, 9))];
    FitMinimapToRect(r.width, r.height);
}

int32_t MinimapZoom() { return g_zoom; }
void SetMinimapOffset(int32_t x, int32_t y) { g_ox = x, g_oy = y; }
const TMinimapBounds& MinimapDrawnBounds() { return g_bounds; }
void FreezeMinimapBounds(bool frozen) { g_frozen = frozen; }

// While open, the bounds also take in pixels that miss the layer, because the layer is checked
// afterwards. While frozen, a pixel outside them is dropped.
void PlotMinimapPixel(int32_t x, int32_t y, uint16_t colour) {
    if (g_frozen) {
        if (x < g_bounds.min_x || x > g_bounds.max_x || y < g_bounds.min_y || y > g_bounds.max_y) return;
    } else {
        g_bounds.min_x = std::min(g_bounds.min_x, x);
        g_bounds.max_x = std::max(g_bounds.max_x, x);
        g_bounds.min_y = std::min(g_bounds.min_y, y);
        g_bounds.max_y = std::max(g_bounds.max_y, y);
    }
    if (g_layer == nullptr || x < 0 || y < 0 || x >= kMinimapWidth || y >= kMinimapHeight) return;
    g_layer->Row(y)[x] = colour;
}

void PlotMinimapHex(int32_t col, int32_t row, uint16_t colour, bool shown) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    // This overwrites the caller's shown, so shown = true has an effect of its own only together
    // with a real colour.
    if (colour == 0) colour = MinimapHexColour(col, row, shown);
    // Removes the sideways drift of the hex rows: column 10 gives s = 8 in row 4 and s = 7 in row
    // 5. d counts from the row's first column instead, for the larger zooms.
    const int32_t s = col - (row + 1) / 2;
    const int32_t d = col - FirstColumn(row);
    auto put = [&](int32_t x, int32_t y) { PlotMinimapPixel(x, y, colour); };
    switch (g_zoom) {
    case 1:
    case 2:
        // One hex in four is drawn. A shown hex between them takes over a neighbour's pixel: s = 9
        // in row 5 lands on (4, 2), the same as s = 8 in row 4.
        if ((s % 2 == 0 && row % 2 == 0) || shown) put(g_ox + s / 2, g_oy + row / 2);
        break;
    case 3:
        // Leaves out every fourth column and row and closes the gap: s = 1, 2, 3 stay, and 5, 6, 7
        // move to 4, 5, 6.
        if ((s % 4 != 0 && row % 4 != 0) || shown) put(g_ox + s - s / 4, g_oy + row - row / 4);
        break;
    case 6:
    case 7: {
        // Four hexes share six pixels across and two rows share three down. The middle pixel row
        // is split: even rows fill v, v + 3 and v + 5, odd rows v + 1, v + 2 and v + 4. A change
        // to one pattern needs the matching change in the other.
        const int32_t v = (d / 4) * 6 + g_ox, y = (3 * row) / 2 + g_oy;
        // On the last row no odd row follows to complete the shared pixel row, so even rows leave
        // it out. At the right edge, pixels are dropped or added to keep the border straight.
        const bool last = col == m->row_last[row], bottom = row == m->last_row;
        if (row % 2 != 0) {
            if (d == 0) put(g_ox, y + 1);
            switch (d % 4) {
            case 0: put(v + 1, y), put(v + 1, y + 1); break;
            case 1:
                put(v + 2, y), put(v + 2, y + 1);
                if (!last) put(v + 3, y + 1);
                break;
            case 2: put(v + 4, y), put(v + 4, y + 1); break;
            default:
                put(v + 5, y + 1);
                if (!last) put(v + 6, y + 1);
                break;
            }
        } else {
            switch (d % 4) {
            case 0:
                put(v, y);
                if (!bottom) put(v, y + 1);
                if (last) put(v + 1, y);
                break;
            case 1: put(v + 1, y), put(v + 2, y); break;
            case 2:
                put(v + 3, y);
                if (!bottom) put(v + 3, y + 1);
                if (last) put(v + 4, y);
                break;
            default:
                put(v + 4, y), put(v + 5, y);
                if (!bottom) put(v + 5, y + 1);
                break;
            }
        }
        break;
    }
    case 8: {
        const int32_t x = 2 * d + g_ox, y = 2 * row + g_oy;
        if (row % 2 == 0) {
            put(x, y), put(x, y + 1), put(x + 1, y), put(x + 1, y + 1);
        } else {
            // Odd rows sit one pixel to the right. Their first hex fills the gap this leaves on
            // the left, and their last one loses its right half so as not to stick out.
            if (d == 0) put(g_ox, y), put(g_ox, y + 1);
            put(x + 1, y), put(x + 1, y + 1);
            if (col != m->row_last[row]) put(x + 2, y), put(x + 2, y + 1);
        }
        break;
    }
    default: put(g_ox + s, g_oy + row); break; // zooms 4 and 5
    }
}

TMinimapPoint HexToMinimap(int32_t col, int32_t row) {
    const int32_t s = col - (row + 1) / 2;
    // RedrawMinimapHexes probes rows beyond the map's edge, so a row outside the arrays must not
    // be looked up; the plain column is used then.
    const bool on = CurrentMap != nullptr && row >= 0 && row < kMapMaxRows;
    const int32_t d = on ? col - FirstColumn(row) : col;
    switch (g_zoom) {
    case 1: case 2: case 3: return {s / 2 + g_ox, row / 2 + g_oy};
    case 6: case 7: return {(d / 4) * 6 + g_ox + 1, (3 * row) / 2 + g_oy};
    case 8: return {2 * d + g_ox, 2 * row + g_oy};
    default: return {col + g_ox - (row + 1) / 2, row + g_oy};
    }
}

} // namespace korv
