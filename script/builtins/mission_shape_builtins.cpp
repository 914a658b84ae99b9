// Kill counters, area lists, characters, regeneration, footprints, the next
// mission, fog removal, the minimap video and units near a unit.
#include "script/builtins/mission_shape_builtins.h"

#include <algorithm>
#include <vector>

#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/list_values.h"
#include "script/builtins/campaign_store.h"
#include "script/builtins/presentation_hooks.h"
#include "script/builtins/unit_args.h"
#include "script/builtins/unit_filter.h"
#include "script/game_state.h"
#include "script/session_info.h"
#include "world/economy/mapmarks.h"
#include "world/geometry/hex.h"
#include "world/geometry/hexlist.h"
#include "world/map/movecost.h"
#include "world/rules/def_buildings.h"
#include "world/sides/sides.h"
#include "world/units/position_index.h"
#include "world/units/visibility.h"

namespace korv {

namespace {

// Gives scripts kill counts, areas and building footprints as lists, and lets them load
// characters, heal units, choose the next mission and play a minimap video. Unit handlers copy the
// filter argument into a local, run it to get unit numbers and look each number up again as an
// object. Footprint handlers share one path: copy the kind's shape, grow it if asked, turn it,
// then return it or clear it from an area's bitmap.
constexpr int32_t kMaxLife = 1000;
constexpr size_t kMaxFootprint = 65535;

void get_humans_killed(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(1);
    // Side 0 is accepted here, and -1 marks a bad side, so it can't be mistaken for a side with no
    // kills.
    set_var_int(r, side >= 0 && side < kSides ? HumansKilled[side] : -1);
}

void clear_humans_killed(tvar&, TBuiltinArgs&) {
    for (int32_t& n : HumansKilled) n = 0;
}

// The result is two parallel lists, so hexes (3,4) and (5,6) give [[3,5],[4,6]]. An unknown area
// gives an empty list, while a known one with no match, or with a mode other than 0 or 1, gives
// two empty lists.
void area_to_list(tvar& r, TBuiltinArgs& a) {
    const int32_t n = a.Int(1), mode = a.Int(2);
    set_var_empty_list(r);
    const tarea* area = GetArea(n);
    if (area == nullptr) return;
    tlocalvar xs, ys;
    set_var_empty_list(xs);
    set_var_empty_list(ys);
    auto add = [&](int32_t x, int32_t y) {
        list_append_int(xs, x);
        list_append_int(ys, y);
    };
    if (mode == 0) ForEachAreaHex(n, add);
    if (mode == 1 && area->bitmap != nullptr) {
        const tareabitmap& g = *area->bitmap;
        for (int32_t k = 0; k < MapMarkCount; ++k) {
            // Marks hold map coordinates and the bitmap starts at x0, y0: a mark at x 12 with x0
            // 10 lies in column 2. The bounds must be tested before At reads the cell, whose low
            // bit tells whether the hex belongs to the area.
            const int32_t cx = MapMarks[k].x - g.x0, cy = MapMarks[k].y - g.y0;
            if (cx >= 0 && cy >= 0 && cx < g.width && cy < g.height && !IsOutsideMap(MapMarks[k].x, MapMarks[k].y) &&
                (g.At(cx, cy) & 1) != 0)
                add(MapMarks[k].x, MapMarks[k].y);
        }
    }
    list_push_back_moved(r, xs);
    list_push_back_moved(r, ys);
}

// Calls the campaign-character built-in of that name with the arguments.
void CallCharacterBuiltin(tvar& r, const char* name, const std::string& set, std::initializer_list<int32_t> ints) {
    const int32_t number = FindBuiltin(name);
    const TBuiltinImpl impl = BuiltinImplementation(number);
    // A name with no implementation bound leaves r as it was.
    if (impl == nullptr) return;
    // There is room for the set name and two integers; a caller that passes more needs a larger
    // array. After the loop i is the argument count, so {index, cls} makes a call with 3.
    tlocalvar args[3];
    set_var_text(args[0], set);
    int32_t i = 1;
    for (const int32_t v : ints) set_var_int(args[i++], v);
    TBuiltinArgs call(args, i, BuiltinSignature(number));
    impl(r, call);
}

// The number of stored characters picks the built-in. None makes a new character; exactly one is
// created without looking at index; with two or more, index picks one, and an index of 0 or less
// creates the whole set and ignores cls. Where cls is used, a value of 0 or less means the variant
// without a class.
void load_character(tvar& r, TBuiltinArgs& a) {
    const std::string name = a.Str(1);
    const int32_t cls = a.Int(2), index = a.Int(3);
    TCampaignStore& store = CampaignStore();
    if (!store.HasCharacters(0, name))
        CallCharacterBuiltin(r, "NewCharacter", name, {});
    else if (store.CountCharacters(0, name) < 2)
        cls <= 0 ? CallCharacterBuiltin(r, "CreateCharacter", name, {})
                 : CallCharacterBuiltin(r, "CreateCharacterWithClass", name, {cls});
    else if (index <= 0)
        CallCharacterBuiltin(r, "CreateCharacterSet", name, {});
    else
        cls <= 0 ? CallCharacterBuiltin(r, "CreateOneCharacterFromSet", name, {index})
                 : CallCharacterBuiltin(r, "CreateOneCharacterFromSetWithClass", name, {index, cls});
}

// Life stays within 0..1000 whatever the amount.
void Regenerate(const std::vector<int32_t>& units, int32_t amount) {
    for (const int32_t n : units)
        if (tjednotka* o = ArgObject(n)) {
            // The sum is taken in 64 bits because a script may pass any amount: life 900 plus
            // 2147483647 would overflow 32 bits, but here it is clamped to 1000.
            const int64_t life = static_cast<int64_t>(o->life) + amount;
            o->life = static_cast<int32_t>(std::clamp<int64_t>(life, 0, kMaxLife));
            NoteObjectChange(o);
        }
}

void regenerate_area(tvar&, TBuiltinArgs& a) {
    tlocalvar filter;
    copy_var(filter, a.List(3));
    Regenerate(FilterUnitsInArea(a.Int(2), filter), a.Int(1));
}

void regenerate_units(tvar&, TBuiltinArgs& a) {
    tlocalvar filter;
    copy_var(filter, a.List(2));
    Regenerate(FilterAllUnits(filter), a.Int(1));
}

// Has to pass before buildings[kind] is indexed; kinds count from 1.
bool IsKind(int32_t k) { return k >= 1 && k <= MaxBuildings; }

// One growth step: each offset brings itself and six offsets around it, in
// a fixed order, each once. Growth stops at 65,535 offsets, so that a large
// step count ends within the tick.
void GrowFootprint(std::vector<thexoffset>& shape) {
    // The bounding box below starts from shape[0], so an empty shape must leave here.
    if (shape.empty()) return;
    int32_t x0 = shape[0].x, x1 = x0, y0 = shape[0].y, y1 = y0;
    for (const thexoffset& o : shape) {
        x0 = std::min<int32_t>(x0, o.x), x1 = std::max<int32_t>(x1, o.x);
        y0 = std::min<int32_t>(y0, o.y), y1 = std::max<int32_t>(y1, o.y);
    }
    // Presence over the bounding box grown by one on every side.
    const int32_t w = x1 - x0 + 3, h = y1 - y0 + 3;
    // An x range of 0..2 gives w = 5, and the grown offsets -1..3 fall in columns 0..4. The border
    // keeps every step inside the array without a bounds check.
    std::vector<uint8_t> present(static_cast<size_t>(w) * h, 0);
    std::vector<thexoffset> grown;
    // The zero step comes first, so an offset not yet reached from an earlier one goes in ahead of
    // its surroundings. A single offset grows to seven, in this order.
    static constexpr int8_t kStep[7][2] = {{0, 0}, {-1, 1}, {1, 1}, {-1, 0}, {-1, -1}, {1, -1}, {0, 1}};
    for (const thexoffset& o : shape)
        for (const auto& s : kStep) {
            const int32_t nx = o.x + s[0], ny = o.y + s[1];
            uint8_t& seen = present[static_cast<size_t>(ny - y0 + 1) * w + (nx - x0 + 1)];
            if (seen != 0 || grown.size() >= kMaxFootprint) continue;
            seen = 1;
            grown.push_back({static_cast<int16_t>(nx), static_cast<int16_t>(ny)});
        }
    // The result is built apart and swapped in at the end, since adding to shape while the loop
    // walks it would invalidate the iteration.
    shape = std::move(grown);
}

// The kind's footprint, grown by steps (when grow) and turned to the
// direction; false for a kind outside 1..100.
bool Footprint(int32_t kind, int32_t dir, int32_t steps, bool grow, std::vector<thexoffset>& out) {
    if (!IsKind(kind)) return false;
    const thexlist& base = tdefbuildings.buildings[kind].shape;
    thexlist shape;
    // Works on a copy, so growing never alters the shared building definition. Only the first
    // count hexes are used, or fewer if the list is shorter.
    shape.hexes.assign(base.hexes.begin(), base.hexes.begin() + std::min<size_t>(base.hexes.size(), base.count));
    // Growth asked for with 0 or negative steps still runs once.
    if (grow)
        for (int32_t k = 0; k < std::max(1, steps) && shape.hexes.size() < kMaxFootprint; ++k) GrowFootprint(shape.hexes);
    // Growth changes only the hex list, so count is brought in line before the shape goes to
    // RotateShape.
    shape.count = static_cast<int32_t>(shape.hexes.size());
    // Brings any direction into 0..5; % keeps the sign in C++, so -1 becomes -1 + 6 = 5, and 7
    // becomes 1.
    thexlist* turned = RotateShape(&shape, ((dir % 6) + 6) % 6);
    // The hexes are copied out before FreeShape releases the turned shape. With no turned shape,
    // out is empty and the call still returns true.
    out = turned != nullptr ? turned->hexes : std::vector<thexoffset>{};
    if (turned != nullptr) out.resize(static_cast<size_t>(turned->count));
    FreeShape(turned);
    return true;
}

void SetOffsets(tvar& r, const std::vector<thexoffset>& shape) {
    set_var_empty_list(r);
    for (const thexoffset& o : shape) AppendIntsAsList(r, {o.x, o.y});
}

void get_building_shape(tvar& r, TBuiltinArgs& a) {
    std::vector<thexoffset> s;
    if (Footprint(a.Int(1), a.Int(2), 0, false, s)) SetOffsets(r, s);
}

void get_building_shape_enlarge(tvar& r, TBuiltinArgs& a) {
    std::vector<thexoffset> s;
    if (Footprint(a.Int(1), a.Int(2), a.Int(3), true, s)) SetOffsets(r, s);
}

void remove_building_shape_from_area(tvar&, TBuiltinArgs& a) {
    const int32_t steps = a.Int(3), x = a.Int(4), y = a.Int(5);
    tarea* area = GetArea(var_to_int(a.Value(6)));
    std::vector<thexoffset> s;
    // Here 0 steps means the plain footprint, unlike the enlarge built-in, which grows at least
    // once.
    if (!Footprint(a.Int(1), a.Int(2), steps, steps > 0, s) || area == nullptr || area->bitmap == nullptr) return;
    tareabitmap& g = *area->bitmap;
    for (const thexoffset& o : s) {
        const int32_t hx = x + o.x, hy = y + o.y, cx = hx - g.x0, cy = hy - g.y0;
        // Hexes off the map or outside the bitmap are skipped, so a footprint that only partly
        // overlaps the area clears just the shared part.
        if (IsOutsideMap(hx, hy) || cx < 0 || cy < 0 || cx >= g.width || cy >= g.height) continue;
        // Clears the whole cell byte, not just the low bit that marks membership. Cells are stored
        // row by row.
        g.bytes[static_cast<size_t>(cy) * g.width + cx] = 0;
    }
}

void set_next_mission(tvar&, TBuiltinArgs& a) {
    // The script's number is stored plus one, so 0 becomes 1; the separate flag records that a
    // choice was made.
    ScriptSession.next_mission = a.Int(1) + 1;
    ScriptSession.next_mission_chosen = true;
    tvar& result = ScriptGameState.mission_result; // won, as YouWin asks
    // The result is global and may already hold a value, so that is finalized before the new list
    // [1, ""] is built.
    finalize_var(result);
    set_var_empty_list(result);
    list_append_int(result, 1);
    tlocalvar empty;
    set_var_text(empty, "");
    list_append_var(result, empty);
}

void turn_fog_off(tvar&, TBuiltinArgs&) {
    // Stores 1, where FogOff stores 2, and redraws without comparing the old value.
    ScriptGameHooks().SetShowEverything(1);
    RefreshLocalVisibility();
    SnapshotGroundState();
}

// A plain name: no folder part, no parent step, nothing empty.
bool IsPlainName(const std::string& name) {
    // Only the exact names "." and ".." are refused for their dots, so "clip..1" passes.
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

void minimap_video_play(tvar&, TBuiltinArgs& a) {
    const std::string name = a.Str(1);
    TScriptPresentationHooks& p = ScriptPresentation();
    if (!IsPlainName(name)) {
        runtime_error_text(builtin_caller, "MiniMapVideo_Play: '" + name + "' is not a plain name");
        return;
    }
    // A missing video is passed over silently, while a name that isn't plain raises a runtime
    // error.
    if (p.MinimapVideoExists(name)) p.PlayMinimapVideo(name, a.Bool(2), a.Bool(3));
}

void minimap_video_stop(tvar&, TBuiltinArgs&) { ScriptPresentation().StopMinimapVideo(); }
void minimap_video_is_active(tvar& r, TBuiltinArgs&) { set_var_bool(r, ScriptPresentation().MinimapVideoActive()); }

void get_units_near_unit(tvar& r, TBuiltinArgs& a) {
    tlocalvar filter;
    copy_var(filter, a.Value(1));
    // The filter is read as a plain value and made a list here, so a script may pass something
    // other than a list.
    var_make_list(filter);
    const int32_t unit = a.Int(2), range = a.Int(3);
    set_var_empty_list(r);
    const tjednotka* u = ArgObject(unit);
    if (u == nullptr) return;
    for (const int32_t n : FilterAllUnits(filter)) {
        const tjednotka* o = ArgObject(n);
        const tclovek* h = AsHuman(o);
        if (n == unit || o->placed == 0 || (h != nullptr && h->inside != nullptr)) continue;
        // The range is inclusive: with range 3, a unit 3 hexes away is listed.
        if (HexDistance(o->x, o->y, u->x, u->y) <= range) list_append_int(r, n);
    }
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterMissionShapeBuiltins() {
    Bind("GetHumansKilled", get_humans_killed);
    Bind("ClearHumansKilled", clear_humans_killed);
    Bind("AreaToList", area_to_list);
    Bind("LoadCharacter", load_character);
    Bind("RegenerateArea", regenerate_area);
    Bind("RegenerateUnits", regenerate_units);
    Bind("GetBuildingShape", get_building_shape);
    Bind("GetBuildingShape_Enlarge", get_building_shape_enlarge);
    Bind("RemoveBuildingShapeFromArea", remove_building_shape_from_area);
    Bind("SetNextMission", set_next_mission);
    Bind("TurnFogOff", turn_fog_off);
    Bind("MiniMapVideo_Play", minimap_video_play);
    Bind("MiniMapVideo_Stop", minimap_video_stop);
    Bind("MiniMapVideo_IsActive", minimap_video_is_active);
    Bind("GetUnitsNearUnit", get_units_near_unit);
}

} // namespace korv
