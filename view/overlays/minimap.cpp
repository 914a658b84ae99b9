// The minimap's life cycle, its refresh (full passes, local redraws around
// circles), the marks and detections over the hexes, the circles and the
// clicks back into the view.
#include "view/overlays/minimap.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "graphics/main_window.h"
#include "platform/sync.h"
#include "view/fog_copy.h"
#include "view/overlays/minimap_sources.h"
#include "world/economy/mapmarks.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

// Lives outside the unnamed namespace because MinimapHexColour reads it through an extern
// declaration. It flips on each full hex pass, so a unit with a running blink counter alternates
// between red and its side colour.
bool g_minimap_blink = false;

namespace {

TMinimapSources g_no_sources;
// This pointer is not null at any time: the empty default stands in until SetMinimapSources gets a
// real object, and passing null brings the default back. The object is not owned, so it must
// outlive its use here.
TMinimapSources* g_sources = &g_no_sources;

// The first two stamps are in clock milliseconds and pace the ground colours and the full passes.
// g_refresh_tick counts game ticks and paces the circles.
uint32_t g_terrain_time = 0, g_refresh_time = 0;
int32_t g_refresh_tick = 0;
std::map<int32_t, uint8_t> g_marks; // object number -> minimap mark

uint32_t (*g_clock)() = nullptr;

// The frame clock of the display when it has one (a test's clock), else
// the platform's.
uint32_t Now() {
    if (g_clock != nullptr) return g_clock();
    return FrameClock ? FrameClock() : platform::TickCount();
}

// A circle waiting to be drawn; radius is in hex rows, not pixels.
struct TCircle {
    int32_t col, row;
    uint16_t colour;
    double radius;
};

// Pixel rows between hex rows 0 and 10: the scale of radii.
int32_t RowSpacing10() { return std::abs(HexToMinimap(10, 10).y - HexToMinimap(0, 0).y); }

void PlotAll() {
    const tmapgrid* m = CurrentMap;
    for (int32_t row = m->first_row; row <= m->last_row; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col) PlotMinimapHex(col, row, 0);
}

// Passing shown = true keeps the mark visible at zooms 1 to 3, which would otherwise drop many
// hexes. A colour of 0 would not paint black here, since PlotMinimapHex takes it as a request to
// compute the hex's own colour.
void PlotOnMap(int32_t col, int32_t row, uint16_t colour) {
    if (!IsOutsideMap(col, row)) PlotMinimapHex(col, row, colour, true);
}

} // namespace

TMinimapSources& MinimapSources() { return *g_sources; }
void SetMinimapSources(TMinimapSources* sources) { g_sources = sources != nullptr ? sources : &g_no_sources; }

void CreateMinimap() {
    ResetMinimapClocks(Now());
    CreateMinimapLayer();
    BuildMinimapColours();
}

void FreeMinimap() {
    FreeMinimapLayer();
    g_marks.clear();
}

void SetMinimapClock(uint32_t (*clock)()) { g_clock = clock; }

void ResetMinimapClocks(uint32_t now) {
    g_terrain_time = g_refresh_time = now;
    g_refresh_tick = GameTick;
    g_minimap_blink = false;
}

bool MinimapBlinkOn() { return g_minimap_blink; }

uint8_t MinimapMark(int32_t number) {
    const auto it = g_marks.find(number);
    return it == g_marks.end() ? 0 : it->second;
}

// Hexes come first and circles second, because a hex pass paints over whatever circles were there.
// The stamps are unsigned, so the elapsed time stays right when the clock wraps around.
bool RefreshMinimap(bool force) {
    if (CurrentMap == nullptr || MinimapLayer() == nullptr) return false;
    bool due = force || Now() - g_refresh_time > 500;
    // The bounds must be open during the hex pass, as that is how the picture's extent is learned;
    // MinimapToMapPixel depends on it.
    FreezeMinimapBounds(false);
    if (due) RedrawMinimapHexes(0, 0, 0);
    if (DrawMinimapUnits(force)) due = true;
    return due;
}

// A radius of 0 or less means a full pass, a positive one repaints just the surroundings of (col,
// row), which is how an old circle is wiped. Both end with the marks and detections, since the
// hexes have just covered them.
void RedrawMinimapHexes(int32_t col, int32_t row, int32_t radius) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    const uint32_t now = Now();
    // The ground colours every five seconds, and at once after the terrain
    // state was taken anew (a new map, a script's change of the ground).
    if (now - g_terrain_time > 5000 || MinimapTerrainDue) {
        // A terrain turn only refills the cached colours and plots nothing. g_refresh_time keeps
        // its old value, so a full pass that was overdue is still overdue at the next call.
        DrawMinimapTerrain();
        g_terrain_time = now;
        MinimapTerrainDue = false;
        return;
    }
    if (radius <= 0) {
        g_refresh_time = now;
        g_minimap_blink = !g_minimap_blink;
        PlotAll();
    } else {
        // Turns the radius into pixel rows, plus one for rounding. At zoom 4 ten hex rows span 10
        // pixels, so radius 5 gives 5 * 10 / 10 + 1 = 6, and the search below stops at e = 6. At
        // zoom 8 the span is 20, want is 11 and e is again 6.
        const int32_t want = radius * RowSpacing10() / 10 + 1;
        const int32_t y0 = HexToMinimap(col, row).y;
        int32_t e = 1;
        while (e < kMapMaxRows && std::abs(HexToMinimap(col + e, row + e).y - y0) < want) ++e;
        // The extra margin of one row and three columns takes in hexes whose pixels lie at the rim
        // of the circle.
        for (int32_t r = row - e - 1; r <= row + e + 1; ++r)
            for (int32_t c = col - e - 3; c <= col + e + 3; ++c)
                if (!IsOutsideMap(c, r)) PlotMinimapHex(c, r, 0);
    }
    DrawMinimapMarks();
    DrawMinimapObjects();
    g_refresh_tick = GameTick;
}

void DrawMinimapMarks() {
    uint16_t kind2 = 0;
    for (const TMinimapAreaObject& a : g_sources->AreaObjects()) {
        if (a.kind == 1) {
            for (const auto& [c, r] : a.hexes) PlotOnMap(c, r, MinimapSideColour(a.side, false));
        } else if (a.kind == 2 && !a.hexes.empty()) {
            // Indexed by colour_kind, with the same order as CrateColour: 1 light blue, 2 tan, 3
            // light green, 4 white. Entry 0 is a filler that the range check keeps from being
            // read.
            static constexpr TMinimapColour kKinds[5] = {kMmRed, kMmLightBlue, kMmTan, kMmLightGreen, kMmWhite};
            if (a.colour_kind >= 1 && a.colour_kind <= 4) kind2 = MinimapColour(kKinds[a.colour_kind]);
            PlotOnMap(a.hexes[0].first, a.hexes[0].second, kind2);
        }
    }
}

// Paints over the finished hexes in rising priority: map marks, then radar finds, then detector
// finds. Radar and detector results are also kept in g_marks for MinimapMark.
void DrawMinimapObjects() {
    const int32_t side = LocalSide;
    TMinimapSources& src = *g_sources;
    const bool radar = src.HasRadar(side), detector = src.HasDetector(side);
    const int32_t slot = GetVisionSlot(side);
    for (int32_t i = 0; i < MapMarkCount; ++i) {
        const thexmark& mk = MapMarks[i];
        const int32_t kind = MarkKind(mk);
        if (kind >= 3 && kind <= 9) break;
        const bool seen = FogOffMode != 0 || (slot >= 0 && slot < kSides && mk.known[slot] != 0);
        const thexcell* h = HexAt(mk.x, mk.y);
        // A hex with a unit on it keeps the colour the hex pass gave it.
        if (h == nullptr || h->unit != nullptr) continue;
        if (kind == 1 && seen) PlotMinimapHex(mk.x, mk.y, MinimapColour(kMmTan), true);
        else if (kind == 2 && (seen || radar)) PlotMinimapHex(mk.x, mk.y, MinimapColour(kMmLightGreen), true);
    }
    // With the fog off ShownOnHex no longer asks whether a unit is visible, so detections would
    // add nothing.
    if (FogOffMode != 0) return;
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tjednotka* o = ObjectTable[n - 1];
        if (o == nullptr || !o->placed || o->side == side || IsShownToLocalSide(o)) continue;
        g_marks.erase(o->number);
        int32_t col = o->x, row = o->y;
        const bool by_radar = radar && src.RadarFinds(o);
        // A vehicle's radar dot goes one hex behind it, opposite to its heading. The shifted
        // position also serves the detector below, so a double find paints one hex, not two.
        if (by_radar && o->kind == kKindVehicle) {
            const int32_t back = OppositeDir(o->dir % 6);
            col += HexDirX[back];
            row += HexDirY[back];
        }
        if (by_radar) {
            PlotOnMap(col, row, MinimapColour(kMmLightGreen));
            g_marks[o->number] = 2;
        }
        // Runs after the radar on purpose: when both find the object, red replaces light green and
        // mark 1 replaces mark 2.
        if (detector && src.DetectorFinds(o, side)) {
            PlotOnMap(col, row, MinimapColour(kMmRed));
            g_marks[o->number] = 1;
        }
    }
    // The objects kept outside the table (crates still to come down): the
    // radar shows a siberium crate once its tick has come.
    for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next) {
        const tjednotka* o = n->obj;
        if (o == nullptr) continue;
        g_marks.erase(o->number);
        if (radar && o->crate_type == 3 && o->anim3 >= 0 && GameTick >= o->anim3) {
            PlotOnMap(o->x, o->y, MinimapColour(kMmLightGreen));
            g_marks[o->number] = 2;
        }
    }
}

// Runs from -5 at 60 ticks through 0 at 30 to 5 at the due tick. The sign tells the two halves
// apart, the magnitude is the radius.
double CountdownRadius(int32_t ticks_left) { return (300.0 - 10.0 * ticks_left) / 60.0; }

void DrawMinimapCircle(int32_t col, int32_t row, uint16_t colour, double r) {
    const TMinimapPoint c = HexToMinimap(col, row);
    // At zoom 4 a radius of 5 becomes 5 pixels. The minimum of 1 keeps a tiny circle from
    // vanishing.
    const int32_t d = std::max(1, static_cast<int32_t>(std::nearbyint(RowSpacing10() * r / 10.0)));
    // Frozen bounds make PlotMinimapPixel drop what falls outside the picture. Without this a
    // circle near the edge would widen the bounds and shift the mapping of clicks.
    FreezeMinimapBounds(true);
    for (int32_t i = 0;; ++i) {
        // Walks one quarter in steps of a tenth of a pixel and mirrors it four ways. With d = 5,
        // step 10 gives e = -4 and g = 3, so the pixels (±4, ±3) are set.
        const double e = -d + 0.1 * i;
        if (e >= 0) break;
        const double g = std::sqrt(static_cast<double>(d) * d - e * e);
        const int32_t te = static_cast<int32_t>(e), tg = static_cast<int32_t>(g);
        PlotMinimapPixel(c.x + te, c.y + tg, colour);
        PlotMinimapPixel(c.x - te, c.y + tg, colour);
        PlotMinimapPixel(c.x + te, c.y - tg, colour);
        PlotMinimapPixel(c.x - te, c.y - tg, colour);
    }
    FreezeMinimapBounds(false);
}

bool DrawMinimapUnits(bool force) {
    TMinimapSources& src = *g_sources;
    const int32_t side = LocalSide, now = GameTick;
    // Gives a turn on the tick of the last hex redraw and on every third tick after it. With a
    // redraw at tick 100, ticks 101 and 102 are skipped and 103 restarts the count.
    if (now - g_refresh_tick > 2) g_refresh_tick = now;
    const bool third = force || (now - g_refresh_tick) % 3 == 0;
    // Circles are collected first and drawn at the end, because the local redraw made for one
    // event could wipe the circle of a neighbour. Those beyond kMinimapMaxCircles are dropped.
    std::vector<TCircle> circles;
    auto add = [&](int32_t c, int32_t r, uint16_t colour, double radius) {
        if (static_cast<int32_t>(circles.size()) < kMinimapMaxCircles) circles.push_back({c, r, colour, radius});
    };
    auto countdown = [&](const TMinimapCountdown& c, int32_t left) {
        const double r = CountdownRadius(left);
        if (r == 0) return;
        // Radius 5 is enough because the countdown circle stays within 5 between 60 and 0 ticks.
        // With force this is skipped, as RefreshMinimap has just asked for a full pass.
        if (!force) RedrawMinimapHexes(c.col, c.row, 5);
        add(c.col, c.row, MinimapColour(r < 0 ? kMmOlive : kMmYellow), std::abs(r));
    };
    auto warning = [&](const TMinimapCountdown& c, int32_t left, TMinimapColour colour) {
        const int32_t wc = c.col + c.offset_col, wr = c.row + c.offset_row;
        if (!force) RedrawMinimapHexes(wc, wr, 12);
        // The radius swings between 4 and 12 with a period of 60 ticks: 75 ticks left gives 12,
        // 105 gives 4. The redraw of radius 12 above therefore covers the largest ring.
        add(wc, wr, MinimapColour(colour), 8 + 4 * std::sin(2 * M_PI * left / 60.0));
    };
    if (third) {
        const bool warn = src.Researched(side, 9) && src.SideFlag(side, 1);
        for (const TMinimapCountdown& c : src.Countdowns()) {
            const int32_t left = c.due_tick - now;
            // Between 61 and 65 ticks neither circle is drawn, which separates the warning from
            // the countdown. People need the warning conditions for both circles, while a crate's
            // countdown depends on may_see instead.
            if (!c.held_human) {
                if (left >= 0 && left <= 60 && src.SideFlag(side, 7) && c.may_see) countdown(c, left);
                if (left > 65 && left <= 525 && warn) warning(c, left, kMmMagenta);
            } else if (src.SideFlag(side, 7) && warn) {
                if (left >= 0 && left <= 60) countdown(c, left);
                if (left > 65) warning(c, left, kMmGreen);
            }
        }
    }
    if (src.SideFlag(side, 8)) {
        constexpr int32_t kPeriod = 125, kStep = 25;
        for (const TMinimapImpact& i : src.Impacts()) {
            // The remainder is zero when time_value is a multiple of 5. Other values are skipped
            // unless the call is forced or another circle is drawn this time anyway.
            if ((kStep * i.time_value) % kPeriod != 0 && !force && circles.empty()) continue;
            // Equals (125 - time_value) / 5: 100 gives radius 5, 25 gives 20. From 24 on the ring
            // is not added, so the redraw above just wipes the old one.
            const double r = static_cast<double>(kPeriod - i.time_value) * kStep / kPeriod;
            if (!force) RedrawMinimapHexes(i.col, i.row, static_cast<int32_t>(std::nearbyint(r)));
            if (r < kStep - 1) add(i.col, i.row, MinimapColour(kMmGreen), r);
        }
    }
    for (const TCircle& c : circles) DrawMinimapCircle(c.col, c.row, c.colour, c.radius);
    return !circles.empty();
}

// Stretches the drawn bounds linearly over the map's pixel bounds. If the picture spans x 0 to 100
// and the map 0 to 4000, x = 25 gives 1000. On false mx and my are left unset.
bool MinimapToMapPixel(int32_t x, int32_t y, int32_t& mx, int32_t& my) {
    const TMinimapBounds& b = MinimapDrawnBounds();
    const tmapgrid* m = CurrentMap;
    if (b.Empty() || m == nullptr) return false;
    x = std::clamp(x, b.min_x, b.max_x);
    y = std::clamp(y, b.min_y, b.max_y);
    // A picture one pixel wide or high maps to the middle of the map.
    auto scale = [](int32_t v, int32_t lo, int32_t hi, int32_t left, int32_t right) {
        if (hi == lo) return (left + right) / 2;
        return static_cast<int32_t>(std::nearbyint(left + static_cast<double>(v - lo) * (right - left) / (hi - lo)));
    };
    mx = scale(x, b.min_x, b.max_x, m->bounds.left, m->bounds.right);
    my = scale(y, b.min_y, b.max_y, m->bounds.top, m->bounds.bottom);
    return true;
}

void MinimapClick(int32_t x, int32_t y, bool centre, uint32_t flags) {
    int32_t mx, my;
    if (!MinimapToMapPixel(x, y, mx, my)) return;
    if (centre) {
        // Clears the followed object and the camera target first, so that a scripted move does not
        // carry the view off again.
        g_sources->CancelScriptedScroll();
        ViewLeft = mx - ViewWidth / 2;
        ViewTop = my - ViewHeight / 2;
        ClampViewToMap();
    } else {
        // Subtracting the view's corner turns map pixels into view coordinates. They can be
        // negative or beyond the view when the clicked spot is not on screen.
        g_sources->GameMouseEvent(mx - ViewLeft, my - ViewTop, flags);
        g_sources->GameMouseEvent(mx - ViewLeft, my - ViewTop, 0);
    }
}

} // namespace korv
