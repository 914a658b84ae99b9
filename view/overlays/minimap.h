#pragma once
// The minimap: a 256 x 200 picture of the whole map in which every logical
// hex becomes a few pixels coloured by its terrain or by the object on it,
// darkened or hidden by the fog of the local side, with detections, map
// marks and circles for events about to happen. The game screen's minimap
// control shows the layer and hands clicks back. Everything here is
// presentation: it reads the world and never changes it.
#include <cstdint>

#include "graphics/layer.h"

namespace korv {

inline constexpr int32_t kMinimapWidth = 256;
inline constexpr int32_t kMinimapHeight = 200;
inline constexpr int32_t kMinimapMaxCircles = 30;

// Colours of the table, by name.
enum TMinimapColour : int32_t {
    kMmRed, kMmLightGreen, kMmTan, kMmLightBlue, kMmWhite, kMmOlive, kMmYellow, kMmMagenta, kMmGreen,
    kMmDarkGreen, kMmGrey, kMmColourCount
};

// Program start: the layer, the drawn bounds, the colour table and the
// clock stamps (the platform tick count).
void CreateMinimap();
void FreeMinimap();
// The layer alone (made cleared, bounds reset) and its release.
void CreateMinimapLayer();
void FreeMinimapLayer();
tlayer* MinimapLayer();
uint16_t MinimapColour(TMinimapColour c);
uint16_t MinimapSideColour(int32_t side, bool lighter);
// (Re)reads the side colours into the table.
void BuildMinimapColours();

// The zoom for a W x H rectangle and a map of C columns (first row) and R rows.
int32_t MinimapZoomFor(int32_t w, int32_t h, int32_t columns, int32_t rows);
// After a map is loaded or the interface is laid out anew: the rectangle
// "Minimap" of the interface size row (1..9); nothing without a map.
void FitMinimap(int32_t ui_size_row);
void FitMinimapToRect(int32_t w, int32_t h);
int32_t MinimapZoom();
void SetMinimapOffset(int32_t x, int32_t y);

// The drawn bounds since the last fit (min 1000 and max -1000 when empty).
struct TMinimapBounds {
    int32_t min_x = 1000, min_y = 1000, max_x = -1000, max_y = -1000;
    bool Empty() const { return min_x > max_x || min_y > max_y; }
};
const TMinimapBounds& MinimapDrawnBounds();
void FreezeMinimapBounds(bool frozen);

void PlotMinimapPixel(int32_t x, int32_t y, uint16_t colour);
// One logical hex; colour 0 computes it. shown tells that an object is shown
// on it (only then do zooms 1 to 3 draw hexes they would leave out); with
// colour 0 it is computed too.
void PlotMinimapHex(int32_t col, int32_t row, uint16_t colour, bool shown = false);
struct TMinimapPoint {
    int32_t x = 0, y = 0;
    friend bool operator==(const TMinimapPoint&, const TMinimapPoint&) = default;
};
TMinimapPoint HexToMinimap(int32_t col, int32_t row);

// The colour of a hex and whether an object is shown on it.
uint16_t MinimapHexColour(int32_t col, int32_t row, bool& shown);
// The cached ground colour of every hex.
void DrawMinimapTerrain();
// The ground colour of one hex (as cached by DrawMinimapTerrain).
uint16_t MinimapTerrainColour(int32_t col, int32_t row);
// Half brightness in the display's layout.
uint16_t HalveMinimapColour(uint16_t c);
// The per-channel mean of two colours.
uint16_t MixMinimapColours(uint16_t a, uint16_t b);

// Every frame of the view (at most every 500 ms a full pass); true when the
// picture changed and the control should repaint.
bool RefreshMinimap(bool force);
void RedrawMinimapHexes(int32_t col, int32_t row, int32_t radius);
// Map marks, area objects and detections over the hexes.
void DrawMinimapMarks();
void DrawMinimapObjects();
// Collects and draws the circles; true when one was drawn.
bool DrawMinimapUnits(bool force);
// One circle of radius r tenths of the hex spacing around a hex, with frozen bounds.
void DrawMinimapCircle(int32_t col, int32_t row, uint16_t colour, double r);
// The countdown radius for a due tick T ticks away: (300 - 10 T) / 60.
double CountdownRadius(int32_t ticks_left);
// The minimap mark (0 none, 1 detector, 2 radar) last given to an object.
uint8_t MinimapMark(int32_t object_number);

// A press at (x, y) of the image. With centre the view is centred there;
// without, the point of the view under it gets a click with the flags and
// then one without. Nothing while the drawn bounds are empty.
void MinimapClick(int32_t x, int32_t y, bool centre, uint32_t flags);
// The map pixel of an image point (clamped into the drawn bounds); false
// while the bounds are empty.
bool MinimapToMapPixel(int32_t x, int32_t y, int32_t& mx, int32_t& my);

// Clock stamps and the blink toggle (tests).
bool MinimapBlinkOn();
void ResetMinimapClocks(uint32_t now);
// The millisecond clock of the refresh pacing; nil: the platform's tick count.
void SetMinimapClock(uint32_t (*clock)());

} // namespace korv
