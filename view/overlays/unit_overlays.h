#pragma once
// The player's information over the map: map marks, the dialogue and the
// message lines, the bars and selection frames of people and vehicles and
// buildings, cargo marks, state icons and group numbers, and the letters
// that rise from a click. Everything becomes background items of the view
// (view pixels) or text overlays of the game screen.
#include <cstdint>
#include <string>
#include <vector>

#include "view/effects/order_markers.h"
#include "view/overlays/overlay_screen.h"

namespace korv {

struct tlayer;
struct tjednotka;
struct tclovek;
struct tvehicle;
struct tbuilding;

// Frame ((tick + offset) div divisor) mod count + 1; 1 for an empty set.
int32_t AnimatedFrame(int32_t tick, int32_t divisor, int32_t offset, int32_t count);

// How a map mark of a kind is drawn: the logo (index into LogoFileNames),
// animation (divisor 0: the fixed frame) and the height above the hex centre.
struct TMarkPicture {
    int32_t logo = -1;
    int32_t divisor = 0, offset = 0;
    int32_t frame = 0;
    int32_t up = 0;
};
bool MapMarkPicture(int32_t kind, TMarkPicture& out);
// The logo index of a name under "misc\loga\logo_", -1 when unknown.
int32_t LogoIndex(const std::string& short_name);

// Bar frames.
int32_t PersonHealthFrame(int32_t life, int32_t maximum, bool wounded);
int32_t VehicleHealthFrame(int32_t life, int32_t maximum);
int32_t VehicleFuelFrame(int32_t fuel, int32_t capacity, int32_t engine_kind);
int32_t VehicleSelectionFrame(bool fuel_tank, bool cargo_weapon, bool driver, bool enemy, bool focused);
bool IsCargoWeapon(int32_t weapon);
// The cargo mark frames, left to right: first the amounts shown as frame 4
// (cargo kind 4), then frames 1, 2 and 3; (amount + 5) div 10 each, 10 in all.
std::vector<int32_t> CargoMarkFrames(const int32_t cargo[4]);
// The digits of a group number 1..999 with their x offsets.
struct TGroupDigit {
    int32_t dx = 0, digit = 0;
};
std::vector<TGroupDigit> GroupNumberDigits(int32_t n);
int32_t BuildingHealthFrame(int32_t life, int32_t maximum, bool style1);

// Whether an object shows its bars: selected, or a friend's seen object
// whose bar timer runs.
bool BarsShown(const tjednotka* o);

// The order markers with a positive age, each on its way from the click
// point to its target (view pixels): frame age of the set of its kind.
TOverlayPoint OrderMarkerPoint(const TOrderMarker& m);
void DrawOrderMarkers(tlayer* layer);
void DrawMapMarks(tlayer* layer);
// The waypoint lines and flags: the uncommitted entries first, then the
// committed ones in white from the unit of the first entry. clock30 is the
// 30-millisecond clock that waves the flags.
void DrawWaypoints(tlayer* layer, int32_t clock30 = 0);
void DrawPersonBars(const tclovek* person);
void DrawVehicleBars(const tvehicle* vehicle);
void DrawBuildingBars(const tbuilding* building);
// Whether a building's bars show its progress bar in its activity, for a bar style.
bool BuildingProgressShown(const tbuilding* building, int32_t style);

// The letters that rise from a click ('L' 'D' 'R' 's' 'c' 'a'), for the frames.
void SetClickLetters(const std::string& letters, int32_t x, int32_t y, int32_t frames = 20);
int32_t ClickLetterFrames();
int32_t ClickLetterFrame(char letter, int32_t previous);
void DrawClickLetters();

// Calls f for the object counted on each hex of a range around the view:
// rows from top div 18 - rows_before through height div 18 + rows_after
// more; in row r the columns from (r + 1) div 2 + left div 28 - cols_before
// through width div 28 + cols_after more. A multi-hex object counts on its
// own hex only.
struct TViewHexRange {
    int32_t rows_before = 0, rows_after = 0, cols_before = 0, cols_after = 0;
};
void VisitViewHexObjects(const TViewHexRange& range, void (*f)(const tjednotka*, void*), void* data);
// The overlay range of the bars.
void VisitOverlayObjects(void (*f)(const tjednotka*, void*), void* data);

// The unit overlay pass of a frame, in order: order markers, map marks, waypoints, dialogue
// and message lines, bars of every visited object, click letters. clock30 is
// the 30-millisecond clock that animates the flags and the talk mark (-1:
// the view's frame counter stands in).
void DrawUnitOverlays(tlayer* layer, int32_t clock30 = -1);

} // namespace korv
