/*
 * Draws what lies over the map for units and orders: order markers, map marks, waypoint lines,
 * bars and logos of objects, and the rising click letters. DrawUnitOverlays runs once per frame;
 * it stores the frame clock, adds the map-wide items and then visits the objects around the view,
 * sending each to the bar function of its kind. The small functions that turn life, fuel, cargo or
 * progress into frame numbers hold the layout of the picture sets, and the drawing functions only
 * place their results. Answers that belong to the interface come through OverlayScreenHook. The
 * clock and the click letters are file-wide state that drawing reads and, for the letters, also
 * changes.
 */
#include "view/overlays/unit_overlays.h"

#include <algorithm>

#include "graphics/colour.h"
#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "graphics/sprite_palette.h"
#include "graphics/sprite_tables.h"
#include "view/effects/effect_view.h"
#include "view/overlays/placement_preview.h"
#include "view/effects/order_markers.h"
#include "view/fog_copy.h"
#include "view/game_view.h"
#include "view/hex_geometry.h"
#include "view/overlays/message_lines.h"
#include "view/overlays/overlay_screen.h"
#include "world/economy/mapmarks.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// The selection sets in load order.
enum { kFrames = 0, kPersonBars = 1, kVehicleBars = 2, kBuildingBars = 3, kCargo = 4, kPartner = 5 };

// The one set of click letters on show; a new click replaces it. The point is in map pixels, and
// frames counts the draws that are left.
struct TClickLetters {
    std::string letters;
    int32_t x = 0, y = 0;
    int32_t frames = 0;
} g_click;

// Set at the start of DrawUnitOverlays and read by the talk mark in DrawPersonBars, which has no
// clock argument of its own.
int32_t g_clock30 = 0;

const TPicSet* Selection(int32_t i) { return SelectionSets[i].get(); }
// A set without a palette gives nil here, so the palette must be tested before its colours are
// reached.
const uint16_t* SelectionPalette(int32_t i) { return SelectionPalettes[i] != nullptr ? SelectionPalettes[i]->c : nullptr; }

// An index outside the loaded logos, such as the -1 that LogoIndex returns for an unknown name,
// gives nil.
const TPicSet* Logo(int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(LogoSets.size()) ? LogoSets[static_cast<size_t>(i)].get() : nullptr;
}

// Adds a frame of a selection set at a map point.
void AddSelection(int32_t set, int32_t x, int32_t y, int32_t frame) {
    AddBackPicture(x - ViewLeft, y - ViewTop, Selection(set), SelectionPalette(set), static_cast<uint16_t>(frame));
}

void AddLogo(int32_t logo, int32_t x, int32_t y, int32_t divisor, int32_t offset, int32_t tick) {
    const TPicSet* s = Logo(logo);
    if (s == nullptr) return;
    AddBackPicture(x - ViewLeft, y - ViewTop, s, nullptr,
                   static_cast<uint16_t>(AnimatedFrame(tick, divisor, offset, s->Count())));
}

// With the fog off everything counts as seen, even nil. Otherwise an object is seen through the
// local side's vision slot or because it belongs to the local side.
bool Seen(const tjednotka* o) {
    return FogOffMode != 0 || (o != nullptr && o->seen_by[GetVisionSlot(LocalSide)] > 0) || (o && o->side == LocalSide);
}
bool Enemy(const tjednotka* o) { return o != nullptr && SideAttitude[LocalSide][o->side] == kEnemy; }
bool Focused(const tjednotka* o) { return o != nullptr && OverlayScreenHook().Focused() == o; }

void PartnerMark(const tjednotka* o, const TOverlayPoint& at) {
    const int32_t p = OverlayScreenHook().PartnerValue(o);
    // A selected object needs a value of at least 2, an unselected one only 1, so a value of 1
    // disappears once the object is selected.
    if (p > (o->selected ? 1 : 0)) AddSelection(kPartner, at.x, at.y - 10, 1);
}

// The point that the bars and logos of an object hang from: its place on the map plus the bar
// offset of its kind, still in map pixels. The drawing calls take the view's corner off later.
TOverlayPoint Anchor(const tjednotka* o) {
    TOverlayScreenHook& s = OverlayScreenHook();
    const TOverlayPoint p = s.ScreenPosition(o), off = s.BarOffset(o);
    return {p.x + off.x, p.y + off.y};
}

} // namespace

TOverlayPoint TOverlayScreenHook::ScreenPosition(const tjednotka* o) {
    if (o == nullptr) return {};
    const TPoint32 p = HexToScreen(o->x, o->y);
    return {p.x, p.y};
}

bool TOverlayScreenHook::BarTimerRunning(const tjednotka* o) { return o != nullptr && o->bar_stamp > 0; }

// The -1 for nil fails the range check in BarsShown, so it never indexes the attitude table.
int32_t TOverlayScreenHook::BarSide(const tjednotka* o) { return o != nullptr ? o->last_attacker_side : -1; }

// Turns a clock into a frame 1..count, each held for divisor ticks. With tick 37, divisor 4,
// offset 20 and 10 frames, 57 / 4 is 14, the remainder is 4 and the frame is 5.
int32_t AnimatedFrame(int32_t tick, int32_t divisor, int32_t offset, int32_t count) {
    if (count <= 0 || divisor <= 0) return 1;
    const int32_t f = ((tick + offset) / divisor) % count;
    // The remainder of a negative clock is negative in C++, so count is added to keep the frame in
    // range.
    return (f < 0 ? f + count : f) + 1;
}

// The position in the file name list serves as the index into LogoSets, so both must keep the same
// order.
int32_t LogoIndex(const std::string& short_name) {
    const std::vector<std::string>& names = LogoFileNames();
    const std::string full = "misc\\loga\\logo_" + short_name;
    const auto it = std::find(names.begin(), names.end(), full);
    return it == names.end() ? -1 : static_cast<int32_t>(it - names.begin());
}

// Chooses the logo of a mark kind and how it moves. Animated kinds get a divisor; up is how many
// pixels the logo stands above the hex centre. Returns false for a kind without a picture.
bool MapMarkPicture(int32_t kind, TMarkPicture& out) {
    out = {};
    auto anim = [&](const char* name, int32_t divisor, int32_t offset, int32_t up) {
        out.logo = LogoIndex(name);
        out.divisor = divisor, out.offset = offset, out.up = up;
        return true;
    };
    switch (kind) {
    case 1: return anim("ropa", 4, 20, 0);
    case 2: return anim("sib", 4, 20, 0);
    // Kinds 3 to 6 use the logos power_0 to power_3. The temporary string lives until the call
    // returns, so its c_str() stays valid inside anim.
    case 3: case 4: case 5: case 6: return anim(("power_" + std::to_string(kind - 3)).c_str(), 8, 0, 30);
    case 7: return anim("lab", 4, 20, 30);
    case 8: return anim("mech", 4, 20, 30);
    case 9: return anim("exten", 4, 20, 30);
    case 12: return anim("auto", 4, 20, 30);
    case 13: return anim("ape", 4, 20, 30);
    case 10: return anim("teleportexit", 4, 20, 0);
    case 11: return anim("teleport", 4, 20, 0);
    case -101: return anim("mina_remote", 4, 20, 0);
    default: break;
    }
    if (kind >= -100 && kind <= 0) {
        out.logo = LogoIndex("mina");
        // Spreads the 101 kinds -100..0 over frames 1..16: -100 gives 1, -50 gives 800 / 101 + 1 =
        // 8, and 0 gives 16. No divisor is set here, so DrawMapMarks shows the frame as it is.
        out.frame = ((kind + 100) * 16) / 101 + 1;
        return true;
    }
    return false;
}

void DrawMapMarks(tlayer* /*layer*/) {
    const int32_t slot = GetVisionSlot(LocalSide);
    for (int32_t i = 0; i < MapMarkCount; ++i) {
        const thexmark& m = MapMarks[i];
        const int32_t kind = MarkKind(m);
        const thexcell* h = HexAt(m.x, m.y);
        if (h == nullptr) continue;
        const TPoint32 c = HexToScreen(m.x, m.y);
        // The slot is tested against the range of known before it is used as an index.
        const bool seen = FogOffMode != 0 || (slot >= 0 && slot < kSides && m.known[slot] != 0);
        if (!seen) {
            // A mark the side does not know stays hidden, except that kind 2 shows the detection
            // logo while siberium detection is on.
            if (kind == 2 && OverlayScreenHook().SiberiumDetection(LocalSide))
                AddLogo(LogoIndex("sibdetect"), c.x, c.y - 10, 4, 20, GameTick);
            continue;
        }
        // Marks of kinds below 3, which include the zero and negative kinds, are left out while a
        // building of class 29 or 30 stands on the hex.
        if (kind < 3) {
            const int32_t cls = BuildingClassOf(h->unit);
            if (cls == 29 || cls == 30) continue;
        }
        TMarkPicture p;
        if (!MapMarkPicture(kind, p)) continue;
        if (p.divisor == 0) {
            AddBackPicture(c.x - ViewLeft, c.y - p.up - ViewTop, Logo(p.logo), nullptr, static_cast<uint16_t>(p.frame));
        } else {
            AddLogo(p.logo, c.x, c.y - p.up, p.divisor, p.offset, GameTick);
        }
    }
}

// Draws the list in two passes: first the entries after the committed ones, in the green or grey
// of their start entry, then the committed ones in white.
void DrawWaypoints(tlayer* /*layer*/, int32_t clock30) {
    TOverlayScreenHook& s = OverlayScreenHook();
    const std::vector<TWaypointEntry> list = s.Waypoints();
    const int32_t n = static_cast<int32_t>(list.size());
    const int32_t m = std::clamp(s.CommittedWaypoints(), 0, n);
    if (n == 0) return;
    const TPicSet* flag = SmallFlagSet.get();
    const uint16_t flag_frame = static_cast<uint16_t>((std::max(clock30, 0) / 4) % n + 1);
    bool have = false, skipping = false;
    TOverlayPoint last{};
    uint16_t colour = 0;
    // Adds a flag at the point and, when there is an earlier point, a line from it. The point then
    // becomes the start of the next line.
    auto point = [&](const TOverlayPoint& p) {
        if (have) AddBackLine(last.x - ViewLeft, last.y - ViewTop, p.x - ViewLeft, p.y - ViewTop, colour);
        AddBackPicture(p.x - ViewLeft, p.y - ViewTop, flag, nullptr, flag_frame);
        last = p;
        have = true;
    };
    auto hex = [](int32_t col, int32_t row) {
        const TPoint32 c = HexToScreen(col, row);
        return TOverlayPoint{c.x, c.y};
    };
    for (int32_t i = m; i < n; ++i) {
        const TWaypointEntry& e = list[static_cast<size_t>(i)];
        if (e.a == -2 || e.a == -3) {
            const tjednotka* u = GetObjectByNumber(e.b);
            // When the starting unit no longer exists, its whole line is dropped: every entry up
            // to the next start is skipped.
            skipping = u == nullptr;
            have = false;
            if (u == nullptr) continue;
            colour = e.a == -2 ? RGBToPixel16(0, 255, 0) : RGBToPixel16(127, 127, 127);
            // A line starts where the unit stands at this moment, while a later -1 entry uses the
            // centre of the unit's hex.
            last = s.ScreenPosition(u);
            have = true;
        } else if (skipping) {
            continue;
        } else if (e.a == -1) {
            if (const tjednotka* u = GetObjectByNumber(e.b)) point(hex(u->x, u->y));
        } else {
            point(hex(e.a, e.b));
        }
    }
    if (m == 0) return;
    // The committed line needs a living unit in the first entry to start from; a list that opens
    // with a plain hex shows no white line.
    const tjednotka* first = list[0].a < 0 ? GetObjectByNumber(list[0].b) : nullptr;
    if (first == nullptr) return;
    colour = RGBToPixel16(255, 255, 255);
    last = s.ScreenPosition(first);
    have = true;
    // Entry 0 is the start itself, so the points begin at 1. Further start entries match neither
    // branch and are passed over, and so are -1 entries whose unit is gone, which joins their
    // neighbours directly.
    for (int32_t i = 1; i < m; ++i) {
        const TWaypointEntry& e = list[static_cast<size_t>(i)];
        if (e.a == -1) {
            if (const tjednotka* u = GetObjectByNumber(e.b)) point(hex(u->x, u->y));
        } else if (e.a >= 0) {
            point(hex(e.a, e.b));
        }
    }
}

// Twenty steps, rounded up so that any life above zero shows at least one: 1 of 100 gives frame 2,
// 0 gives frame 1 and full life frame 21. The wounded bars repeat the same run from frame 22.
int32_t PersonHealthFrame(int32_t life, int32_t maximum, bool wounded) {
    if (maximum <= 0) return wounded ? 22 : 1;
    return (std::max(life, 0) * 20 + maximum - 1) / maximum + (wounded ? 22 : 1);
}

// The same rounding up with 40 steps: 250 of 1000 gives 10 steps and frame 11, full life frame 41.
int32_t VehicleHealthFrame(int32_t life, int32_t maximum) {
    return maximum <= 0 ? 1 : (std::max(life, 0) * 40 + maximum - 1) / maximum + 1;
}

// Fuel frames follow the health frames in the same set: 42..82 for engine kind 1, 83..123 for the
// others. Unlike life, fuel rounds down, so 1 of 100 already shows the empty frame.
int32_t VehicleFuelFrame(int32_t fuel, int32_t capacity, int32_t engine_kind) {
    const int32_t base = engine_kind == 1 ? 42 : 83;
    return capacity <= 0 ? base : std::clamp(fuel, 0, capacity) * 40 / capacity + base;
}

// Each property adds a fixed step to the frame number, so the sum is unique to the combination. A
// focused friendly vehicle with neither tank, cargo nor driver gives 3; an unfocused one with tank
// and driver gives 7 + 8 + 1 = 16, and the same for an enemy 38.
int32_t VehicleSelectionFrame(bool tank, bool cargo_weapon, bool driver, bool enemy, bool focused) {
    return (tank ? 7 : 3) + (cargo_weapon ? 2 : 0) + (driver ? 8 : 0) + (enemy ? 22 : 0) + (focused ? 0 : 1);
}

bool IsCargoWeapon(int32_t weapon) { return weapon == 12 || weapon == 32 || weapon == 51; }

// One mark for every ten units, rounded to the nearest ten, and at most ten marks in all. Cargo
// {25, 4, 0, 12} gives 4, 1, 1, 1: the 12 makes one mark, the 25 three, and the 4 none.
std::vector<int32_t> CargoMarkFrames(const int32_t cargo[4]) {
    std::vector<int32_t> frames;
    // Kind 4 first (frame 4), then kinds 1 to 3 as frames 1 to 3.
    for (int32_t frame : {4, 1, 2, 3}) {
        const int32_t n = (std::max(cargo[frame - 1], 0) + 5) / 10;
        for (int32_t k = 0; k < n && frames.size() < 10; ++k) frames.push_back(frame);
    }
    return frames;
}

// Splits a group number into digits with their pixel offsets. 7 sits at 0, 45 becomes 4 at 0 and 5
// at 8, and 123 becomes 1 at -8, 2 at 0 and 3 at 8. Numbers outside 1..999 give no digits.
std::vector<TGroupDigit> GroupNumberDigits(int32_t n) {
    std::vector<TGroupDigit> d;
    if (n < 1 || n > 999) return d;
    if (n >= 100) d.push_back({-8, n / 100});
    if (n >= 10) {
        d.push_back({0, (n / 10) % 10});
        d.push_back({8, n % 10});
    } else {
        d.push_back({0, n});
    }
    return d;
}

// Small bars have 40 steps and frames 1..41, wide bars 80 steps and frames 1..81. The progress
// frames in DrawBuildingBars start right after them, at 42 and 82.
int32_t BuildingHealthFrame(int32_t life, int32_t maximum, bool style1) {
    const int32_t steps = style1 ? 40 : 80;
    return maximum <= 0 ? 1 : (std::max(life, 0) * steps + maximum - 1) / maximum + 1;
}

bool BarsShown(const tjednotka* o) {
    if (o == nullptr) return false;
    if (o->selected) return true;
    // Objects of the local side show their bars only while selected; the hit timer opens bars only
    // on seen objects of other sides.
    if (!OverlayScreenHook().BarTimerRunning(o) || !Seen(o) || o->side == LocalSide) return false;
    const int32_t side = OverlayScreenHook().BarSide(o);
    return side >= 0 && side < kSides && SideAttitude[LocalSide][side] == kFriend;
}

void DrawPersonBars(const tclovek* h) {
    if (h == nullptr) return;
    TOverlayScreenHook& s = OverlayScreenHook();
    const TOverlayPoint a = Anchor(h);
    if (BarsShown(h)) {
        AddSelection(kPersonBars, a.x, a.y, PersonHealthFrame(h->life, h->max_life, s.WoundTimerRunning(h)));
        // The frames of enemies lie 22 after the others, here as for vehicles and buildings.
        AddSelection(kFrames, a.x - 1, a.y - 5, (Focused(h) ? 1 : 2) + (Enemy(h) ? 22 : 0));
    }
    // The talk mark does not depend on the bars, so a speaker shows it without being selected.
    if (s.Speaker() == h && TalkSet)
        AddBackPicture(a.x + 5 - ViewLeft, a.y - 28 - ViewTop, TalkSet.get(), nullptr,
                       static_cast<uint16_t>(AnimatedFrame(g_clock30, 8, 0, TalkSet->Count())));
    PartnerMark(h, a);
}

void DrawVehicleBars(const tvehicle* v) {
    if (v == nullptr) return;
    TOverlayScreenHook& s = OverlayScreenHook();
    TOverlayPoint a = Anchor(v);
    const bool driver = v->driver != nullptr;
    // Moves the shared anchor, so the bars, logos, group number and partner mark below all rise
    // together by 15 pixels.
    if (v->control == 3 && driver) a.y -= 15;
    const bool tank = v->fuel_max > 0, cargo = IsCargoWeapon(v->weapon);
    if (BarsShown(v)) {
        AddSelection(kFrames, a.x + 1, a.y - 9, VehicleSelectionFrame(tank, cargo, driver, Enemy(v), Focused(v)));
        AddSelection(kVehicleBars, a.x, a.y, VehicleHealthFrame(v->life, v->max_life));
        // The driver is a person with life of its own, so it gets a person bar above the
        // vehicle's, always from the unwounded frames.
        if (driver) AddSelection(kPersonBars, a.x, a.y - 4, PersonHealthFrame(v->driver->life, v->driver->max_life, false));
        if (tank) AddSelection(kVehicleBars, a.x, a.y + 3, VehicleFuelFrame(v->fuel, v->fuel_max, v->engine));
        if (cargo) {
            const std::vector<int32_t> marks = CargoMarkFrames(v->cargo);
            // Marks stand 3 pixels apart from 14 left of the anchor, so ten of them reach 13 to
            // its right. Without a fuel bar they sit 3 pixels higher.
            for (size_t n = 0; n < marks.size(); ++n)
                AddSelection(kCargo, a.x - 14 + 3 * static_cast<int32_t>(n), a.y - 15 - (tank ? 0 : 3), marks[n]);
        }
    }
    // Shown without selection, but only for the local side's own vehicles, or for every side's
    // when the local side is 0.
    if (v->out_of_fuel && Seen(v) && (LocalSide == 0 || v->side == LocalSide)) {
        if (v->engine == 2) AddLogo(LogoIndex("power_3"), a.x, a.y, 8, 0, GameTick);
        else if (v->engine == 1) AddLogo(LogoIndex("benzin"), a.x, a.y, 4, 20, GameTick);
    }
    // Marks the local side's vehicles with control 2 that have no remote link, except during
    // activity 25.
    if (v->control == 2 && !HasRemoteLink(v) && v->side == LocalSide && v->activity != 25)
        AddLogo(LogoIndex("remote"), a.x, a.y, 4, 20, GameTick);
    const int32_t group = s.GroupNumber(v);
    // Frames count from 1, so digit 0 is frame 1 and digit 9 is frame 10.
    if (PeopleSet)
        for (const TGroupDigit& d : GroupNumberDigits(group))
            AddBackPictureZ(a.x + d.dx - ViewLeft, a.y - 10 - ViewTop, -200,
                            PeoplePalettes[1] != nullptr ? PeoplePalettes[1]->c : nullptr,
                            static_cast<uint16_t>(d.digit + 1), PeopleSet.get());
    PartnerMark(v, a);
}

namespace {

// Progress rounds down and is held within 0..total, so the frame stays in base..base + steps: 30
// of 60 with 40 steps and base 42 gives 62. A total of zero or less shows the empty bar.
int32_t ProgressFrame(int32_t progress, int32_t total, int32_t steps, int32_t base) {
    if (total <= 0) return base;
    return std::clamp(progress, 0, total) * steps / total + base;
}

// The selected occupants of a building, by object number: small person bars
// in two rows over the building's bars, the first three lower.
void DrawOccupantBars(const tbuilding* b, const TOverlayPoint& a) {
    std::vector<const tjednotka*> shown;
    for (int32_t i = 0; i < b->occupant_count && i < 16; ++i)
        if (const tjednotka* o = b->occupants[i]; o != nullptr && o->selected != 0) shown.push_back(o);
    // Sorting by number keeps each bar in its place whatever order the occupants stand in the
    // building.
    std::sort(shown.begin(), shown.end(), [](const tjednotka* x, const tjednotka* y) { return x->number < y->number; });
    const int32_t n = static_cast<int32_t>(shown.size());
    for (int32_t i = 0; i < n; ++i) {
        const bool first_row = i < 3;
        const int32_t in_row = first_row ? std::min(n, 3) : n - 3, k = first_row ? i : i - 3;
        // Centres each row with bars 10 pixels apart. Five occupants put three at -10, 0 and 10
        // and the other two at -5 and 5 in the row above.
        const int32_t x = a.x + (2 * k - (in_row - 1)) * 5, y = a.y - (first_row ? 9 : 17);
        const tjednotka* o = shown[static_cast<size_t>(i)];
        AddSelection(kPersonBars, x, y, PersonHealthFrame(o->life, o->max_life, false));
        AddSelection(kFrames, x - 1, y - 5, Focused(o) ? 1 : 2);
    }
}

// The type is checked before it indexes the rules table; one out of range gives class 0, which
// matches none of the classes tested here.
int32_t BuildingClass(const tbuilding* b) {
    return b->btype >= 1 && b->btype <= MaxBuildings ? tdefbuildings.buildings[b->btype].building_class : 0;
}

} // namespace

// Activities 18 and 52 show progress in both styles and 37 only with the small bars. For 23 and 26
// the wide bars always show it, while the small ones ask the hook. The building must not be nil.
bool BuildingProgressShown(const tbuilding* b, int32_t style) {
    const int32_t a = b->activity;
    if (a == 18 || a == 52) return true;
    if (a == 37) return style == 1;
    if (a == 23 || a == 26) return style != 1 || OverlayScreenHook().BuildingShowsProgress(b, a);
    return false;
}

void DrawBuildingBars(const tbuilding* b) {
    if (b == nullptr) return;
    TOverlayScreenHook& s = OverlayScreenHook();
    const TOverlayPoint a = Anchor(b);
    if (BarsShown(b)) {
        const int32_t style = s.BuildingBarStyle(b);
        const bool progress = BuildingProgressShown(b, style);
        // Progress needs a taller frame picture, so it picks another pair: 3 or 7 for small bars,
        // 19 or 21 for wide ones. The next number is the unfocused form, so an unfocused enemy
        // with wide bars and progress gets 21 + 1 + 22 = 44.
        const int32_t first = style == 1 ? (progress ? 7 : 3) : (progress ? 21 : 19);
        AddSelection(kFrames, a.x, a.y - 2, (Focused(b) ? first : first + 1) + (Enemy(b) ? 22 : 0));
        if (style == 1) {
            if (progress) AddSelection(kVehicleBars, a.x - 1, a.y + 10, ProgressFrame(b->act_progress, b->act_duration, 40, 42));
            AddSelection(kVehicleBars, a.x - 1, a.y + 7, BuildingHealthFrame(b->life, b->max_life, true));
        } else {
            if (progress) AddSelection(kBuildingBars, a.x, a.y + 4, ProgressFrame(b->act_progress, b->act_duration, 80, 82));
            AddSelection(kBuildingBars, a.x, a.y, BuildingHealthFrame(b->life, b->max_life, false));
        }
        DrawOccupantBars(b, a);
    }
    const int32_t cls = BuildingClass(b);
    // Reminds the local side of its own class 32 or 33 buildings that have no turret weapon yet,
    // but not during activities 18 and 37.
    if ((cls == 32 || cls == 33) && b->side == LocalSide && b->activity != 18 && b->activity != 37 && b->turret_weapon == 0)
        AddLogo(LogoIndex("weapon"), a.x, a.y, 4, 20, GameTick);
    if (const std::u16string name = s.BuildingName(b); !name.empty() && Seen(b))
        AddBackText(a.x - ViewLeft, a.y - 12 - ViewTop, s.SideTextColour(b->side), name);
    PartnerMark(b, a);
}

void SetClickLetters(const std::string& letters, int32_t x, int32_t y, int32_t frames) {
    g_click = {letters, x, y, frames};
}

int32_t ClickLetterFrames() { return g_click.frames; }

// The frame is the letter's place in the list, from 1. A character not in the list keeps the frame
// passed in.
int32_t ClickLetterFrame(char letter, int32_t previous) {
    static constexpr char kLetters[] = "LDRsca";
    for (int32_t i = 0; i < 6; ++i)
        if (kLetters[i] == letter) return i + 1;
    return previous;
}

// Each call moves the letters 2 pixels up and 1 right and uses up one frame, so it must run
// exactly once per drawn frame or they move too fast and vanish early.
void DrawClickLetters() {
    if (g_click.frames <= 0) return;
    --g_click.frames;
    g_click.y -= 2;
    g_click.x += 1;
    const TPicSet* set = TextMarkerSet.get();
    int32_t frame = 1, y = g_click.y;
    // Runs from the last letter to the first, stacking upwards by 10 pixels, so the first letter
    // ends on top. An unknown character repeats the picture just below it: "sxD" draws frames 2, 2
    // and 4 from the bottom.
    for (auto it = g_click.letters.rbegin(); it != g_click.letters.rend(); ++it, y -= 10) {
        frame = ClickLetterFrame(*it, frame);
        AddBackPicture(g_click.x - ViewLeft, y - ViewTop, set, nullptr, static_cast<uint16_t>(frame));
    }
}

// Calls f once for each object whose own hex lies in the range around the view. Hexes are 28 by 18
// pixels apart. Does nothing without a map.
void VisitViewHexObjects(const TViewHexRange& range, void (*f)(const tjednotka*, void*), void* data) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    // The last row is counted from the widened first row, so the margin below the view is
    // rows_after less rows_before: 10 before and 15 after leave 5 rows below. The columns work the
    // same way.
    const int32_t r0 = ViewTop / 18 - range.rows_before, r1 = r0 + ViewHeight / 18 + range.rows_after;
    for (int32_t row = std::max<int32_t>(r0, m->first_row); row <= std::min<int32_t>(r1, m->last_row); ++row) {
        // Columns are slanted against the screen, so the first one moves right by one for every
        // two rows.
        const int32_t c0 = (row + 1) / 2 + ViewLeft / 28 - range.cols_before, c1 = c0 + ViewWidth / 28 + range.cols_after;
        for (int32_t col = c0; col <= c1; ++col) {
            const thexcell* h = HexAt(col, row);
            // An object can be entered on several hexes, as a building is; taking it only on its
            // own hex keeps it from being drawn more than once.
            if (h == nullptr || h->unit == nullptr || h->unit->x != col || h->unit->y != row) continue;
            f(h->unit, data);
        }
    }
}

void VisitOverlayObjects(void (*f)(const tjednotka*, void*), void* data) { VisitViewHexObjects({2, 13, 5, 9}, f, data); }

// Moves a marker in a straight line to its target as it ages. The start is in view pixels and the
// target in map pixels, so only the target follows scrolling. From 100 to 200 at age 5 of 10 it
// stands at 150.
TOverlayPoint OrderMarkerPoint(const TOrderMarker& m) {
    const int32_t tx = m.target_x - ViewLeft, ty = m.target_y - ViewTop;
    if (m.frames <= 0) return {tx, ty};
    const double f = static_cast<double>(m.age) / m.frames;
    return {RoundEven(m.start_x + (tx - m.start_x) * f), RoundEven(m.start_y + (ty - m.start_y) * f)};
}

void DrawOrderMarkers(tlayer* /*layer*/) {
    for (int32_t slot = 1; slot <= OrderMarkerBound(); ++slot) {
        const TOrderMarker& m = OrderMarker(slot);
        if (!m.active || m.age <= 0 || m.kind < 1 || m.kind > 3) continue;
        const TPicSetSlot& set = HexClickMarkers[m.kind - 1];
        // The age is also the frame number, so a marker older than its set has pictures is not
        // drawn.
        if (!SlotLoaded(set) || m.age > set->Count()) continue;
        const TOverlayPoint p = OrderMarkerPoint(m);
        AddBackPicture(p.x, p.y, set.get(), nullptr, static_cast<uint16_t>(m.age));
    }
}

// A negative clock30 means the caller has no clock, and the view's frame counter stands in. The
// clock must be stored before the objects are visited, and the order of calls is the order in
// which the items are added.
void DrawUnitOverlays(tlayer* layer, int32_t clock30) {
    g_clock30 = clock30 >= 0 ? clock30 : static_cast<int32_t>(ViewFrameCounter);
    DrawOrderMarkers(layer);
    DrawMapMarks(layer);
    DrawWaypoints(layer, g_clock30);
    DrawPlacementPreview(layer);
    DrawDialogueSubtitle(layer);
    DrawMessageLines(layer);
    VisitOverlayObjects(
        [](const tjednotka* o, void*) {
            // The kind decides the cast, so each object must really be of the type its kind names.
            switch (o->kind) {
            case kKindHuman: DrawPersonBars(static_cast<const tclovek*>(o)); break;
            case kKindVehicle: DrawVehicleBars(static_cast<const tvehicle*>(o)); break;
            case kKindBuilding: DrawBuildingBars(static_cast<const tbuilding*>(o)); break;
            default: break;
            }
        },
        nullptr);
    DrawClickLetters();
}

} // namespace korv
