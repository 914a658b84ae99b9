// Environment built-ins.
#include "script/builtins/environment_builtins.h"

#include <vector>

#include "core/random.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/unit_args.h"
#include "script/random_hexes.h"
#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/map/movecost.h"
#include "world/map/preprocess.h"
#include "world/rules/def_terrain.h"
#include "world/units/environment.h"
#include "world/units/visibility.h"

namespace korv {

namespace {

// Places, lists and removes environment elements on the map for scripts. Single and bulk
// operations go through the same helpers: Place checks a request before creating anything, and
// StandsIn decides whether an element lies in an area. A handler changes the elements first and
// then calls Rebuild with the parts of the map state to recompute, once per call even for a whole
// list or area. Random choices of an element draw from stream 15, so the number and order of draws
// matter to whatever else uses that stream.
constexpr int32_t kMaxTreeSets = 30;
constexpr int32_t kTreeDraws = 100;
// The starting value of the search for the least crowded hex; a hex that scores this much or more
// is not taken.
constexpr int32_t kNoScore = 10000;
constexpr int32_t kRingWeight = 120;

// What a change asks to rebuild afterwards.
enum TRebuild : uint8_t { kFlags = 1, kSlopes = 2, kTerrain = 4, kVisibility = 8 };

// The terrain first, so that sight is recomputed over the new terrain.
void Rebuild(uint8_t what) {
    if ((what & kFlags) != 0) InitHexTerrainFlags();
    if ((what & kSlopes) != 0) ComputeHexSlopes();
    if ((what & kTerrain) != 0) PrepareTerrainState();
    if ((what & kVisibility) != 0) RecomputeAllVisibility();
}

// Sets count from 1. The range is tested first because the number indexes the table of sets.
bool SetDefined(int32_t set) { return set >= 1 && set <= MaxEnviroments && tdefenviroments.sets[set].defined; }
int32_t ElementCount(int32_t set) { return set >= 1 && set <= MaxEnviroments ? tdefenviroments.sets[set].count : 0; }

// A random element of the set (stream 15).
int32_t RandomElement(int32_t set) { return 1 + StreamRandom15(ElementCount(set)); }

// Checks the request and creates the element; false when it is refused.
// Numbers beyond the record's bytes are refused before they are narrowed.
bool Place(int32_t x, int32_t y, int32_t set, int32_t element) {
    // Without this test an element of 300 would be narrowed to 44 and quietly name a different
    // one.
    if (set < 0 || set > MaxEnviroments || element < 0 || element > 255) return false;
    tenvcreate p;
    p.x = x, p.y = y;
    p.set = static_cast<uint8_t>(set);
    p.element = static_cast<uint8_t>(element);
    return CanPlaceEnvironment(p) && CreateEnvironmentElement(p) != nullptr;
}

bool HasElement(int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    return h != nullptr && h->env != nullptr;
}

// Destroys the element on the hex; false when there is none.
bool Remove(int32_t x, int32_t y) {
    thexcell* h = HexAt(x, y);
    if (h == nullptr || h->env == nullptr) return false;
    tenvelement* e = h->env;
    DestroyEnvironmentElement(e);
    return true;
}

// Null covers both an unknown area and an area without a bitmap, so callers need a single test.
const tareabitmap* AreaMask(int32_t area) {
    const tarea* a = GetArea(area);
    return a != nullptr ? a->bitmap.get() : nullptr;
}

// The bitmap covers only a rectangle starting at x0, y0: with x0 at 10, an element at x 12 is in
// column 2. Positions outside it are rejected before the lookup, and bit 0 marks a hex as part of
// the area.
bool StandsIn(const tareabitmap& g, const tenvelement* e) {
    const int32_t cx = e->x - g.x0, cy = e->y - g.y0;
    return cx >= 0 && cy >= 0 && cx < g.width && cy < g.height && (g.At(cx, cy) & 1) != 0;
}

// The answer tells only whether the hex is on the map. The old element goes first to free the hex,
// and it stays gone even if the new one is then refused.
void replace_environment(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    set_var_bool(r, !IsOutsideMap(x, y));
    if (IsOutsideMap(x, y)) return;
    Remove(x, y);
    Place(x, y, a.Int(3), a.Int(4));
    Rebuild(kTerrain);
}

void remove_environment(tvar& r, TBuiltinArgs& a) {
    const bool removed = Remove(a.Int(1), a.Int(2));
    set_var_bool(r, removed);
    // Also runs when there was nothing to remove.
    Rebuild(kFlags | kSlopes | kVisibility);
}

// Meant for runs of removals: it asks for no rebuild itself, so the script needs a later call that
// rebuilds the flags, slopes and visibility.
void remove_environment_without_rebuild(tvar& r, TBuiltinArgs& a) { set_var_bool(r, Remove(a.Int(1), a.Int(2))); }

// True means that the hex is on the map, even if the element was refused. The rebuild is done only
// when something was created.
void PlaceOne(tvar& r, int32_t x, int32_t y, int32_t set, bool random, int32_t element) {
    set_var_bool(r, !IsOutsideMap(x, y));
    if (IsOutsideMap(x, y)) return;
    // Drawn after the map test, so a call off the map takes no number from the stream.
    if (random) element = RandomElement(set);
    if (Place(x, y, set, element)) Rebuild(kVisibility | kTerrain);
}

void place_environment(tvar& r, TBuiltinArgs& a) { PlaceOne(r, a.Int(1), a.Int(2), a.Int(3), false, a.Int(4)); }
void place_rand_environment(tvar& r, TBuiltinArgs& a) { PlaceOne(r, a.Int(1), a.Int(2), a.Int(3), true, 0); }

void is_environment(tvar& r, TBuiltinArgs& a) { set_var_bool(r, HasElement(a.Int(1), a.Int(2))); }

// The crowding of a hex: every element on ring j = 1..radius around it adds
// 120 / j. Each ring starts one step in direction 4 from where the last one
// ended and walks j steps in each direction 0..5.
int32_t Crowding(int32_t x, int32_t y, int32_t radius) {
    int32_t score = 0, cx = x, cy = y;
    // An element on ring 1 adds 120, on ring 2 60 and on ring 3 40. Ring j has 6 x j hexes, so a
    // full ring adds about 720 at any distance.
    for (int32_t j = 1; j <= radius; ++j) {
        cx += HexDirX[4], cy += HexDirY[4];
        for (int32_t d = 0; d < 6; ++d)
            for (int32_t k = 0; k < j; ++k) {
                if (HasElement(cx, cy)) score += kRingWeight / j;
                cx += HexDirX[d], cy += HexDirY[d];
            }
    }
    return score;
}

// One try of a tree: a free passable hex of the area, or false.
bool DrawTreeHex(int32_t area, int32_t& x, int32_t& y) {
    // Blocked hexes are drawn again, up to 100 times. The first passable hex settles the try: if
    // it already holds an element, the try fails instead of drawing on.
    for (int32_t n = 0; n < kTreeDraws; ++n) {
        RandomHexInArea(area, x, y);
        if (!IsBlockedOrOutside(x, y)) return !HasElement(x, y);
    }
    return false;
}

// For each tree, draws up to the given number of candidate hexes and plants on the least crowded
// one. The result is the number really created, which can be lower than the count asked for.
void place_trees_to_area(tvar& r, TBuiltinArgs& a) {
    set_var_int(r, 0);
    const int32_t area = a.Int(1), count = a.Int(3), tries = a.Int(4), radius = a.Int(5);
    if (count == 0 || AreaMask(area) == nullptr) return;
    std::vector<int32_t> sets;
    const tvar& list = a.List(2);
    const tvar* items = list_items(list);
    // Entries that are not integers or name no defined set are dropped, and at most 30 are kept. A
    // set listed twice takes two places in the later draw.
    for (int32_t i = 0; i < list.small && static_cast<int32_t>(sets.size()) < kMaxTreeSets; ++i) {
        if (items[i].kind != vk_int) continue;
        const int32_t d = items[i].small;
        if (d > 0 && d < 100 && SetDefined(d)) sets.push_back(d);
    }
    if (sets.empty()) return;
    int32_t created = 0;
    for (int32_t tree = 0; tree < count; ++tree) {
        int32_t best = kNoScore, bx = 0, by = 0;
        // A score of 0 cannot be beaten, so the search stops there.
        for (int32_t t = 0; t < tries && best != 0; ++t) {
            int32_t x = 0, y = 0;
            if (!DrawTreeHex(area, x, y)) continue;
            const int32_t score = Crowding(x, y, radius);
            // The strict comparison keeps the first of several equally crowded hexes.
            if (score < best) best = score, bx = x, by = y;
        }
        // No try gave a usable hex; this tree is given up and the next one still gets its tries.
        if (best >= kNoScore) continue;
        // The set is drawn before its element; swapping the two draws would change the outcome for
        // the same random stream.
        const int32_t set = sets[static_cast<size_t>(StreamRandom15(static_cast<int32_t>(sets.size())))];
        if (Place(bx, by, set, RandomElement(set))) ++created;
    }
    Rebuild(kVisibility | kTerrain);
    set_var_int(r, created);
}

// Each entry is x, y, set, element, the form that PlaceEnvironmentList reads, so a script can list
// an area and put its elements back later.
void list_environment_area(tvar& r, TBuiltinArgs& a) {
    set_var_empty_list(r);
    const tareabitmap* g = AreaMask(a.Int(1));
    if (g == nullptr) return;
    for (int32_t i = 0; i < EnvElementCount; ++i) {
        const tenvelement* e = EnvElements[i];
        if (!StandsIn(*g, e)) continue;
        tlocalvar entry;
        set_var_empty_list(entry);
        for (const int32_t v : {e->x, e->y, static_cast<int32_t>(e->set), static_cast<int32_t>(e->element)})
            list_append_int(entry, v);
        list_append_var(r, entry);
    }
}

// Malformed entries are skipped and reported once at the end. Of five entries, one with only two
// values and one off the map, four are well formed and three can be created: both errors are
// raised and the result is 3.
void place_environment_list(tvar& r, TBuiltinArgs& a) {
    const tvar& list = a.List(1);
    const tvar* entries = list_items(list);
    int32_t read = 0, well_formed = 0, created = 0;
    for (int32_t i = 0; i < list.small; ++i) {
        ++read;
        const tvar& entry = entries[i];
        // An entry that is not a list counts as one value and so fails the length test below,
        // before its items are read.
        const int32_t n = entry.kind == vk_list ? entry.small : 1;
        if (n < 3) continue;
        ++well_formed;
        const tvar* v = list_items(entry);
        const int32_t x = var_to_int(v[0]), y = var_to_int(v[1]), set = var_to_int(v[2]);
        if (IsOutsideMap(x, y)) continue;
        // The fourth value is optional; without it a random element of the set is used.
        if (Place(x, y, set, n >= 4 ? var_to_int(v[3]) : RandomElement(set))) ++created;
    }
    Rebuild(kVisibility | kTerrain);
    if (well_formed != read) runtime_error_text(builtin_caller, "PlaceEnvironmentList: list format error.");
    if (created != well_formed) runtime_error_text(builtin_caller, "PlaceEnvironmentList: creating environment error.");
    set_var_int(r, created);
}

void remove_environment_area(tvar& r, TBuiltinArgs& a) {
    const tareabitmap* g = AreaMask(a.Int(1));
    set_var_bool(r, g != nullptr);
    if (g == nullptr) return;
    // A destroyed element's slot takes the last element: look at it again.
    for (int32_t i = 0; i < EnvElementCount;) {
        tenvelement* e = EnvElements[i];
        if (StandsIn(*g, e))
            DestroyEnvironmentElement(e);
        else
            ++i;
    }
    // One rebuild after the loop serves all the removed elements.
    Rebuild(kFlags | kSlopes | kVisibility);
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterEnvironmentBuiltins() {
    Bind("ReplaceEnvironment", replace_environment);
    Bind("RemoveEnvironment", remove_environment);
    Bind("RemoveEnvironmentWithoutRebuild", remove_environment_without_rebuild);
    Bind("PlaceEnvironment", place_environment);
    Bind("PlaceRandEnvironment", place_rand_environment);
    Bind("IsEnvironment", is_environment);
    Bind("PlaceTreesToArea", place_trees_to_area);
    Bind("ListEnvironmentArea", list_environment_area);
    Bind("PlaceEnvironmentList", place_environment_list);
    Bind("RemoveEnvironmentArea", remove_environment_area);
}

} // namespace korv
