/*
 * Runs a fixed list of searches on the current map and records for each one the driver's return
 * value, the best score, the expansions used and a hash of the order in which nodes were expanded.
 * RunCases builds a fresh unit for a case, calls its driver with the observer installed, copies
 * the figures out of the shared work record and frees the unit before the next case starts. The
 * hash travels through one variable of this namespace, so two runs must not overlap.
 * SearchTableDigest then folds the finished rows into one number.
 */
#include "behaviour/search/search_table.h"

#include "behaviour/orders.h"
#include "behaviour/search/search_drivers.h"
#include "behaviour/search/search_engine.h"
#include "behaviour/search/search_work.h"
#include "behaviour/unit_pass.h"
#include "world/objects/objects.h"

namespace korv {

namespace {

// The observer is a bare function pointer without a context argument, so its running hash has to
// live outside it.
uint64_t order_hash = 0;

// Mixes v into h one byte at a time, lowest byte first. The bytes come from shifts, not from
// memory, so the byte order of the machine does not matter. A negative v is sign-extended: -1
// gives eight bytes of 0xFF. Because each xor is followed by a multiplication, the same values in
// another order give another hash.
void Fold(uint64_t& h, int64_t v) {
    for (int32_t i = 0; i < 8; ++i) {
        h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
    }
}

void Observe(const tjednotka*, int32_t x, int32_t y, int32_t facing, int32_t gear, int32_t cost) {
    Fold(order_hash, x);
    Fold(order_hash, y);
    // Gear is 0 to 2, below the factor 4, so no two pairs share a value: facing 6 in gear 2 gives
    // 26, facing 6 without a gear 24.
    Fold(order_hash, facing * 4 + gear);
    Fold(order_hash, cost);
}

enum class TDriver { Order, Move, Quick };

// One row of the table. The last two fields have defaults, so a row names them only when it needs
// them; movement, vtype, close_search and out_of_fuel reach the unit only if it is a vehicle.
struct tcase {
    const char* name;
    uint8_t kind;        // human or vehicle
    uint8_t size;
    uint8_t movement;    // vehicles
    uint8_t vtype;
    int32_t x, y, dir;
    char code;
    int32_t p1, p2, p4;
    TDriver driver;
    uint8_t close_search;
    uint8_t attack_kind = 0; // 12: runs over environment elements, searched in close mode
    uint8_t out_of_fuel = 0;
};

// Hexes of the scenario map: the river runs near column 24 + (r + 1) div 2
// of row r with a ford in rows 18..21; the island is closed in at 19..23 x
// 30..34.
constexpr tcase kCases[] = {
    {"human across the ford", kKindHuman, 1, 0, 0, 8, 12, 1, 'M', 40, 22, 0, TDriver::Order, 0},
    {"human to the island", kKindHuman, 1, 0, 0, 17, 26, 0, 'M', 21, 32, 0, TDriver::Order, 0},
    {"human firing positions", kKindHuman, 1, 0, 0, 12, 12, 1, 'A', 22, 14, 0, TDriver::Order, 0},
    {"wheeled far", kKindVehicle, 3, 1, 0, 14, 20, 1, 'M', 40, 20, 0, TDriver::Order, 0},
    {"tracked far", kKindVehicle, 3, 2, 0, 14, 20, 1, 'M', 40, 20, 0, TDriver::Order, 0},
    {"halftracked far", kKindVehicle, 3, 3, 0, 14, 20, 1, 'M', 40, 20, 0, TDriver::Order, 0},
    {"foot vehicle far", kKindVehicle, 3, 4, 0, 14, 20, 1, 'M', 40, 20, 0, TDriver::Order, 0},
    {"hover far", kKindVehicle, 3, 7, 0, 14, 20, 1, 'M', 40, 20, 0, TDriver::Order, 0},
    {"clearing vehicle close", kKindVehicle, 3, 1, 0, 14, 20, 4, 'M', 22, 22, 0, TDriver::Order, 0, 12},
    {"collect far at 22 hexes", kKindVehicle, 3, 2, 0, 14, 20, 1, 'C', 36, 20, 0, TDriver::Order, 0},
    {"collect close at 22 hexes (hysteresis)", kKindVehicle, 3, 2, 0, 14, 20, 1, 'C', 36, 20, 0, TDriver::Order, 1},
    {"two-hex vehicle far", kKindVehicle, 4, 2, 0, 16, 24, 0, 'M', 40, 24, 0, TDriver::Order, 0},
    {"dual drive far", kKindVehicle, 3, 5, 0, 14, 20, 1, 'M', 40, 20, 0, TDriver::Order, 0},
    {"dual drive close", kKindVehicle, 3, 6, 0, 14, 20, 1, 'M', 20, 18, 0, TDriver::Order, 0},
    {"behemoth", kKindVehicle, 3, 2, 2, 14, 20, 1, 'M', 20, 20, 0, TDriver::Order, 0},
    {"vehicle to the island", kKindVehicle, 3, 7, 0, 17, 26, 0, 'M', 21, 32, 0, TDriver::Order, 0},
    {"retreat", kKindHuman, 1, 0, 0, 14, 14, 0, '{', 12, 14, 0, TDriver::Order, 0},
    {"flee rings", kKindHuman, 1, 0, 0, 14, 14, 0, '+', 14, 14, 3, TDriver::Order, 0},
    {"serve request", kKindHuman, 1, 0, 0, 15, 16, 0, '>', 0, 0, 0, TDriver::Quick, 0},
    {"vehicle serve request", kKindVehicle, 3, 1, 0, 15, 16, 0, '>', 0, 0, 0, TDriver::Quick, 0},
};

// Vehicles that turn away from the target: a two-hex vehicle that reverses
// over both its hexes, and one out of fuel that may not reverse.
constexpr tcase kReverseCases[] = {
    {"two-hex vehicle close, target behind", kKindVehicle, 4, 2, 0, 16, 24, 4, 'M', 21, 24, 0, TDriver::Order, 0, 12},
    {"out of fuel close, target behind", kKindVehicle, 3, 1, 0, 16, 24, 4, 'M', 21, 24, 0, TDriver::Order, 0, 12, 1},
};

// Builds the searching unit with its single order. The caller owns the record and must free it.
pjednotka MakeUnit(const tcase& c) {
    pjednotka u = NewObjectRecord(c.kind);
    u->number = 0;
    u->side = 1;
    u->placed = 1;
    u->x = c.x;
    u->y = c.y;
    u->dir = static_cast<uint8_t>(c.dir);
    u->size = c.size;
    u->life = 1000;
    u->max_life = 1000;
    u->nervousness = 10;
    u->state = 1;
    u->attack_kind = c.attack_kind;
    // Comes after the general assignment because it replaces the attack kind of the case.
    if (c.code == 'A') {
        u->range = 6;
        u->attack_kind = 1;
    }
    if (tvehicle* v = AsVehicle(u)) {
        v->movement = c.movement;
        v->vtype = c.vtype;
        v->close_search = c.close_search;
        v->fuel = 100;
        v->out_of_fuel = c.out_of_fuel;
    }
    torder* o = AppendOrder(u, 0);
    o->code = c.code;
    o->p1 = c.p1;
    o->p2 = c.p2;
    o->p4 = c.p4;
    return u;
}

template <size_t N> std::vector<tsearchtablerow> RunCases(const tcase (&cases)[N]) {
    std::vector<tsearchtablerow> rows;
    // The searches pay from this budget and it is not refilled between cases, so the value is kept
    // here and put back at the end.
    const int32_t credits = Searchcredits;
    SetExpansionObserver(Observe);
    for (const tcase& c : cases) {
        pjednotka u = MakeUnit(c);
        pjednotka requester = nullptr;
        tmakeway* request = nullptr;
        if (c.driver == TDriver::Quick) {
            // A wide vehicle passing to the east asks for room
            // on its hex and the three hexes of its next moves.
            requester = NewObjectRecord(kKindVehicle);
            requester->size = 5;
            request = new tmakeway;
            request->requester = requester;
            request->obeying = 1;
            request->length = 3;
            // Four hexes go with a length of 3, as the first is where the requester stands. For a
            // unit at (15, 16) they run from (14, 16) to (17, 16), which puts the unit on entry 1.
            for (int32_t i = 0; i < 4; ++i) {
                request->path[i][0] = c.x - 1 + i;
                request->path[i][1] = c.y;
            }
            u->serve_request = request;
        }
        // Restarting here keeps the nodes of earlier cases out of this row's hash; a search that
        // expands nothing leaves exactly this value.
        order_hash = 1469598103934665603ull;
        int32_t r = 0;
        switch (c.driver) {
        case TDriver::Order: r = SearchPathForOrder(u, 32000); break;
        case TDriver::Move: r = SearchPathForMove(u, 1800); break;
        case TDriver::Quick: r = SearchPathQuick(u, 250); break;
        }
        // The record is shared by all searches, so its figures are copied into the row before the
        // next case overwrites them.
        const tsearchwork& w = SearchWork();
        rows.push_back({c.name, r, w.best_score, w.expansions, order_hash});
        // Cleared first, so that the unit holds no pointer to the deleted request while it is
        // being freed.
        u->serve_request = nullptr;
        delete request;
        FreeObjectRecord(requester);
        FreeObjectRecord(u);
    }
    // The observer is global: left in place, it would go on hashing the nodes of every later
    // search.
    SetExpansionObserver(nullptr);
    Searchcredits = credits;
    return rows;
}

} // namespace

std::vector<tsearchtablerow> RunSearchTable() { return RunCases(kCases); }

std::vector<tsearchtablerow> RunReverseSearchTable() { return RunCases(kReverseCases); }

// Row order counts, but names are left out, so renaming a case keeps the digest.
uint64_t SearchTableDigest(const std::vector<tsearchtablerow>& rows) {
    uint64_t h = 1469598103934665603ull;
    for (const tsearchtablerow& r : rows) {
        Fold(h, r.result);
        Fold(h, r.best_score);
        Fold(h, r.expansions);
        Fold(h, static_cast<int64_t>(r.order_hash));
    }
    return h;
}

} // namespace korv
