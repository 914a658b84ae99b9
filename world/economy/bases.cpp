/*
 * Keeps the bases of all sides, the stores they draw on, and the power balance of each store. A
 * building holds only a 1-based base number; GetBase turns it into an entry of Bases, whose store
 * pointer leads into Pools, and several bases may share one pool. Depots create and dissolve
 * bases, after which AssignBuildingBases gives each placed building numbered 0 the base that
 * FindBaseOfBuilding picks. Costs are checked in full before a store is touched. RecalcBase
 * rebuilds demand and supply from the object table and switches plants and factory extensions on
 * the way, so it changes buildings as well as stores.
 */
#include "world/economy/bases.h"

#include <limits>
#include <string>

#include "core/random.h"
#include "platform/error.h"
#include "world/economy/extensions.h"
#include "world/economy/mapmarks.h"
#include "world/economy/params.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/params_math.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

// Base number k is element k - 1, so removing a base shifts all later numbers, and pointers into
// the vector do not outlast a change of its size.
std::vector<tbase> Bases;
// Held by unique_ptr so that the raw store pointers in Bases stay valid while this vector grows or
// loses other entries.
std::vector<std::unique_ptr<tstore>> Pools;
// When off, a side has one base and its further depots join it; when on, each depot founds its
// own.
bool MultipleBases = false;
// When on, a new base gets a store of its own instead of sharing the side's last one.
bool SeparateStores = false;

namespace {

constexpr int32_t kActUnderConstruction = 18;
constexpr int32_t kActWorking = 23;
constexpr int32_t kActResearching = 26;
constexpr int32_t kActPlantProducing = 28;
constexpr int32_t kActNoDemand = 29;
constexpr int32_t kActStandby = 31;

const tdefbuilding* KindOf(int32_t kind) {
    return kind >= 1 && kind <= MaxBuildings ? &tdefbuildings.buildings[kind] : nullptr;
}
int32_t KindPower(const tbuilding* b) {
    const tdefbuilding* k = KindOf(b->btype);
    return k != nullptr ? k->power : 0;
}
bool IsDepotClass(int32_t c) { return c == 0 || c == 1 || c == 35; }
bool IsExtensionClass(int32_t c) { return c >= 16 && c <= 25; }

// Every placed building of the table in number order.
template <typename F> void ForPlacedBuildings(F&& f) {
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tbuilding* b = AsBuilding(ObjectTable[i]);
        if (b != nullptr && b->placed != 0) f(b);
    }
}

int32_t BaseCount() { return static_cast<int32_t>(Bases.size()); }

// a + b for store amounts; the 32-bit range is the store's limit.
int32_t CheckedAdd(int32_t a, int32_t b) {
    // Added in 64 bits, because a signed 32-bit overflow would already be undefined before it
    // could be tested.
    const int64_t s = static_cast<int64_t>(a) + b;
    if (s > std::numeric_limits<int32_t>::max() || s < std::numeric_limits<int32_t>::min())
        throw Error("Store overflow.");
    return static_cast<int32_t>(s);
}

void AddCost(tcost& c, int32_t cans, int32_t oil, int32_t sib) {
    c.r[0] = CheckedAdd(c.r[0], cans);
    c.r[1] = CheckedAdd(c.r[1], oil);
    c.r[2] = CheckedAdd(c.r[2], sib);
}

bool StoreCovers(const tstore* s, const tcost& c) {
    // A missing store covers nothing, not even a cost of zero.
    return s != nullptr && s->amount[0] >= c.r[0] && s->amount[1] >= c.r[1] && s->amount[2] >= c.r[2];
}
bool PayFromStore(int32_t base, const tcost& c) {
    tstore* s = base != 0 ? GetBaseStore(base) : nullptr;
    // All three amounts are checked first, so a payment is made whole or not at all.
    if (!StoreCovers(s, c)) return false;
    for (int i = 0; i < 3; ++i) s->amount[i] -= c.r[i];
    return true;
}

// Power demand of a factory of class 3. During a recalculation the
// extensions are switched on or off by what the vehicle in production needs.
int32_t FactoryDemand(tbuilding* b, bool recalculating) {
    int32_t demand = KindPower(b);
    // The extension class each of the four planned parts is made in; an extension is needed when
    // its class is among them.
    const int32_t part_class[4] = {ChassisProducedIn(b->construct[0]), EngineProducedIn(b->construct[1]),
                                   ControlProducedIn(b->construct[2]), WeaponProducedIn(b->construct[3])};
    for (pjednotka p : b->ext) {
        tbuilding* e = AsBuilding(p);
        if (e == nullptr) continue;
        // Outside a recalculation this only reads: extensions that are already working are counted
        // and none is switched.
        if (!recalculating) {
            if (e->activity == kActWorking) demand = CheckedAdd(demand, KindPower(e));
            continue;
        }
        if (!IsReady(e)) continue;
        const int32_t ec = KindClass(e);
        bool needed = false;
        for (int32_t pc : part_class) needed = needed || (pc == ec);
        if (needed) {
            // An extension already at work keeps its progress; only one being switched on starts
            // at step 5 of 10.
            if (e->activity != kActWorking) {
                e->activity = kActWorking;
                e->act_progress = 5;
                e->act_duration = 10;
                e->act_flag = 1;
            }
            demand = CheckedAdd(demand, KindPower(e));
        } else if (e->activity != 0) {
            e->activity = 0;
            e->act_flag = 1;
        }
    }
    return demand;
}

void ReleaseExtensions(tbuilding* b) {
    for (pjednotka p : b->ext) {
        tbuilding* e = AsBuilding(p);
        if (e != nullptr && e->activity == kActWorking) {
            e->activity = 0;
            e->act_flag = 1;
        }
    }
}

int32_t PowerDemand(tbuilding* b, bool recalculating) {
    const int32_t cls = KindClass(b);
    switch (cls) {
    case 3:
        if (b->activity == kActWorking && CanBuildingWork(b)) return FactoryDemand(b, recalculating);
        // A factory that is not producing lets its extensions go idle, but only during a
        // recalculation, so a plain query leaves them running.
        if (recalculating) ReleaseExtensions(b);
        return 0;
    case 6: case 7: case 8:
        if (b->activity != kActResearching || !CanBuildingWork(b)) return 0;
        // A technology number outside the table has no lab to look up, so a flat 50 is charged.
        if (b->research < 1 || b->research > MaxTechs) return 50;
        {
            // The power comes from the lab kind the technology belongs to, in this building's
            // nation, not from the building's own kind.
            const tdefbuilding* k = KindOf(GetNationBuildingKind(tech_table[b->research].lab, b->nation));
            return k != nullptr ? k->power : 0;
        }
    case 32: case 33:
        // These weapon buildings draw power only while manned and while the weapon is busy.
        if (HasQualifiedWorker(b) == 0) return 0;
        return b->weapon_busy != 0 ? KindPower(b) : 0;
    case 36: return HasQualifiedWorker(b) != 0 ? KindPower(b) : 0;
    default: return b->activity == kActWorking ? KindPower(b) : 0;
    }
}

void RefreshOperatorsOf(tbuilding* b) {
    for (pjednotka p : b->occupants) {
        tclovek* h = AsHuman(p);
        if (h != nullptr && h->remote_count > 0) RefreshControlledVehicles(h);
    }
}

bool IsTower(const tbuilding* b) {
    const int32_t c = KindClass(b);
    return c == 32 || c == 33;
}

// Works in passes over the object table: the first sums demand and puts plants on standby, the
// second starts standby plants until demand is met, and the later ones tell dependent buildings.
// Results depend on table order, which is fixed by object number.
void RecalcStorePower(tstore* s) {
    const int32_t old_potential = s->potential;
    s->demand = s->nominal = s->supply = s->potential = 0;
    // Output of the class 27 plants put on standby; it is set against the demand before class 26
    // plants are called on.
    int32_t reserve = 0;
    bool saw_class36 = false, saw_time_lapse = false;
    ForPlacedBuildings([&](tbuilding* b) {
        if (b->life <= 250 || b->base <= 0 || GetBaseStore(b->base) != s) return;
        const int32_t power = KindPower(b);
        const int32_t cls = KindClass(b);
        // Negative power in the rules marks a plant, positive power a consumer.
        if (power < 0) {
            if (b->activity == 0) {
                b->activity = kActPlantProducing;
                b->act_flag = 1;
                b->act_progress = 1;
                // A plant of level 3 gets a duration of (3 + 10) * 4 = 52.
                b->act_duration = (b->level + 10) * 4;
            }
            // A plant in another activity, such as one under construction, adds neither potential
            // nor supply.
            if (b->activity != kActPlantProducing && b->activity != kActStandby) return;
            const int32_t o = GetPowerPlantOutput(b);
            // Potential counts what the plants could give, running or standing by, so it can be
            // above zero while supply is still zero.
            s->potential = CheckedAdd(s->potential, o);
            if (cls == 28) {
                s->supply = CheckedAdd(s->supply, o);
            } else if (cls == 27) {
                // Even a running plant goes back to standby here, so that the second pass decides
                // afresh which plants are needed.
                b->activity = kActStandby;
                b->act_flag = 1;
                reserve = CheckedAdd(reserve, o);
            } else if (cls == 26) {
                b->activity = kActStandby;
                b->act_flag = 1;
            }
        } else if (power > 0 && b->activity != kActUnderConstruction && b->activity != kActNoDemand &&
                   !IsExtensionClass(cls)) {
            // Extensions are skipped above because their factory's nominal and current demand
            // already include them.
            s->nominal = CheckedAdd(s->nominal, GetBuildingNominalPower(b));
            s->demand = CheckedAdd(s->demand, PowerDemand(b, true));
            if (cls == 36) saw_class36 = true;
            if (b->turret_weapon == 49) saw_time_lapse = true;
        }
    });
    // What class 26 plants must cover. With demand 100, supply 30 and reserve 50 it is 20; plants
    // giving 15 each bring it to 5 and then -10, so two start and a third stays on standby.
    int32_t deficit = static_cast<int32_t>(
        std::max<int64_t>(0, static_cast<int64_t>(s->demand) - reserve - s->supply));
    ForPlacedBuildings([&](tbuilding* b) {
        // Tested for each building, as every plant started raises the supply; once demand is met
        // the rest stay on standby.
        if (s->supply >= s->demand) return;
        // A standing-by plant is switched on whatever its life: a damaged
        // plant that stood by before its damage still covers the deficit.
        if (b->activity != kActStandby || b->base <= 0 || GetBaseStore(b->base) != s || KindPower(b) >= 0) return;
        const int32_t cls = KindClass(b);
        if (cls == 27) {
            b->activity = kActPlantProducing;
            s->supply = CheckedAdd(s->supply, GetUpgradeValue(50, b->side));
        } else if (cls == 28) {
            b->activity = kActPlantProducing;
            s->supply = CheckedAdd(s->supply, GetUpgradeValue(23, b->side));
        } else if (cls == 26 && deficit > 0) {
            b->activity = kActPlantProducing;
            const int32_t o = GetPowerPlantOutput(b);
            s->supply = CheckedAdd(s->supply, o);
            deficit -= o;
        }
    });
    // A negative output from the rules would give a negative share; the
    // share is held as 0..100.
    if (s->supply < s->demand && s->demand > 0)
        s->supply_percent =
            static_cast<uint8_t>(std::max<int64_t>(0, static_cast<int64_t>(s->supply) * 100 / s->demand));
    else
        s->supply_percent = 100;
    // The time-lapse fields of the store's towers follow its power going
    // on or off.
    if (saw_time_lapse && (old_potential == 0) != (s->potential == 0)) {
        // Runs only when potential passes between zero and above zero; a change in its size alone
        // does not touch the fields.
        ForPlacedBuildings([&](tbuilding* b) {
            if (IsTower(b) && b->turret_weapon == 49 && b->base > 0 && GetBaseStore(b->base) == s)
                ObjMapHooks().ResyncTimeLapseField(b);
        });
    }
    // Unlike the fields above, the vehicles controlled from these buildings are refreshed at each
    // recalculation, whether or not the power changed.
    if (saw_class36) {
        ForPlacedBuildings([&](tbuilding* b) {
            if (KindClass(b) == 36 && b->base > 0 && GetBaseStore(b->base) == s) RefreshOperatorsOf(b);
        });
    }
}

} // namespace

int32_t KindClass(const tbuilding* b) {
    // -1 matches none of the class tests, so callers can pass a null or unknown building without
    // checking first.
    if (b == nullptr) return -1;
    const tdefbuilding* k = KindOf(b->btype);
    return k != nullptr ? k->building_class : -1;
}

// Base numbers stored in buildings are left as they are; with the list empty, GetBase answers null
// for all of them.
void ClearBases() {
    Bases.clear();
    Pools.clear();
}

// Number 0, meaning no base, and numbers past the end both give null, so a stored number can be
// looked up unchecked.
tbase* GetBase(int32_t k) { return k >= 1 && k <= BaseCount() ? &Bases[static_cast<size_t>(k - 1)] : nullptr; }
tstore* GetBaseStore(int32_t k) {
    tbase* b = GetBase(k);
    return b != nullptr ? b->store : nullptr;
}

// --- Bases and pools ---

void CreateBaseForDepot(tbuilding* d) {
    if (d == nullptr) return;
    if (!IsDepotClass(KindClass(d)) || (!MultipleBases && FindLastBaseOfSide(d->side) != 0)) {
        // Set to 0 so that AssignBuildingBases takes this building up like any other and finds it
        // an existing base.
        d->base = 0;
        AssignBuildingBases();
        return;
    }
    const int32_t count = BaseCount() + 1;
    if (count < 1 || count > 100) throw Error("Fatal error in bases!");
    if (count > kMaxBases) throw Error("Too many bases!");
    tbase nb;
    nb.side = d->side;
    nb.depot = d;
    const int32_t pool = FindLastPoolOfSide(d->side);
    // A side's first base always needs a new store; a later one shares the side's last pool unless
    // stores are separate.
    if (SeparateStores || pool == 0) {
        auto s = std::make_unique<tstore>();
        s->side = d->side;
        nb.store = s.get();
        Pools.push_back(std::move(s));
    } else {
        nb.store = Pools[static_cast<size_t>(pool - 1)].get();
    }
    Bases.push_back(nb);
    // Must be set before the call below: with several bases allowed, a placed depot still numbered
    // 0 makes AssignBuildingBases throw.
    d->base = static_cast<int16_t>(count);
    AssignBuildingBases();
}

void RemoveBaseOfDepot(tbuilding* d) {
    if (d == nullptr || d->base <= 0 || d->base > BaseCount()) return;
    const int32_t k = d->base;
    tbase& base = Bases[static_cast<size_t>(k - 1)];
    // Only the depot that holds the base can dissolve it; one that merely joined it changes
    // nothing.
    if (base.depot != d) return;
    // With a single base per side, another depot in the same base takes over, and the base, its
    // store and all numbers stay.
    if (!MultipleBases) {
        tbuilding* next = nullptr;
        ForPlacedBuildings([&](tbuilding* b) {
            if (next == nullptr && b != d && b->base == k && IsDepotClass(KindClass(b))) next = b;
        });
        if (next != nullptr) {
            base.depot = next;
            return;
        }
    }
    // A store still used by another base must outlive this one.
    bool shared = false;
    for (int32_t i = 0; i < BaseCount(); ++i)
        if (i != k - 1 && Bases[static_cast<size_t>(i)].store == base.store) shared = true;
    if (!shared) {
        for (size_t i = 0; i < Pools.size(); ++i) {
            if (Pools[i].get() == base.store) {
                Pools.erase(Pools.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    // Walks unplaced buildings too, since their numbers must follow the shift. When base 2 goes,
    // its placed members drop to 0 and those of base 3 become 2.
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tbuilding* b = AsBuilding(ObjectTable[i]);
        if (b == nullptr || b == d) continue;
        if (b->base == k && b->placed != 0) b->base = 0;
        else if (b->base > k) b->base = static_cast<int16_t>(b->base - 1);
    }
    Bases.erase(Bases.begin() + (k - 1));
    // One past the last base: GetBase finds nothing there, yet it is not 0, so AssignBuildingBases
    // neither gives the departing depot a new base nor throws over it. With two bases left it is
    // 3.
    d->base = static_cast<int16_t>(BaseCount() + 1);
    AssignBuildingBases();
}

void AssignBuildingBases() {
    ForPlacedBuildings([&](tbuilding* b) {
        if (b->base != 0) return;
        // Depots get their number from CreateBaseForDepot, so a placed one without a number here
        // means the bases are inconsistent.
        if (MultipleBases && IsDepotClass(KindClass(b))) throw Error("Depot with no base.");
        b->base = static_cast<int16_t>(FindBaseOfBuilding(b));
        // Operators inside such a building depend on its base's power, so their vehicles are
        // refreshed once it has a base.
        if (KindClass(b) == 36 && b->base != 0) RefreshOperatorsOf(b);
    });
}

void RecountBaseMembers(int32_t k) {
    const tbase* base = GetBase(k);
    if (base == nullptr) return;
    const uint8_t side = base->side;
    // Draws in buildings of other bases that now fit base k best; none is taken out of k here.
    ForPlacedBuildings([&](tbuilding* b) {
        if (b->side == side && !IsDepotClass(KindClass(b)) && FindBaseOfBuilding(b) == k)
            b->base = static_cast<int16_t>(k);
    });
    // All stores are recalculated, because the members gained may have left a different store.
    RecalcBase(0);
}

void DetachBaseMembers(int32_t k) {
    const tbase* base = GetBase(k);
    const tbuilding* depot = base != nullptr ? base->depot : nullptr;
    // The base's own depot keeps its number. The others are assigned anew and may well return to
    // this same base.
    ForPlacedBuildings([&](tbuilding* b) {
        if (b->base == k && b != depot) b->base = 0;
    });
    AssignBuildingBases();
    RecalcBase(0);
}

int32_t FindBaseOfBuilding(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    if (b == nullptr) return 0;
    // Row comes before column in this call, hence y before x.
    return GetBaseForNewBuilding(b->btype, b->dir, b->side, b->y, b->x);
}

int32_t GetBaseForNewBuilding(int32_t kind, int32_t facing, int32_t side, int32_t row, int32_t column) {
    const tdefbuilding* k = KindOf(kind);
    if (k != nullptr && IsExtensionClass(k->building_class)) {
        // Brings any facing into 0 to 5, negative ones included: -1 gives ((-1) + 6) % 6 = 5.
        const int32_t f = ((facing % 6) + 6) % 6;
        // An extension belongs to the building whose centre lies two hexes ahead of it and takes
        // that building's base, whatever the distance to a depot.
        const thexcell* h = HexAt(column + 2 * HexDirX[f], row + 2 * HexDirY[f]);
        const tbuilding* b = h != nullptr ? AsBuilding(h->unit) : nullptr;
        return b != nullptr ? b->base : 0;
    }
    return FindBaseForPosition(side, column, row);
}

int16_t GetBaseReach(const tbuilding* d, int32_t column, int32_t row) {
    const tdefbuilding* k = KindOf(d->btype);
    int32_t g;
    // Such a depot reaches nothing, as 999 is beyond every limit. A depot being upgraded from
    // another kind still serves; one being built from nothing does not.
    if (d->life <= 250 || (d->activity == kActUnderConstruction && (k == nullptr || k->upgraded_from == -1)))
        g = 999;
    else
        g = HexDistance(column, row, d->x, d->y);
    // A bonus of 8: against the limit of 26, a class 1 depot serves up to a distance of 34.
    if (KindClass(d) == 1 && d->activity != kActUnderConstruction) g -= 8;
    return static_cast<int16_t>(g);
}

int32_t FindBaseForPosition(int32_t side, int32_t column, int32_t row) {
    int32_t best = 0, best_dist = 0;
    for (int32_t i = 1; i <= BaseCount(); ++i) {
        const tbase& b = Bases[static_cast<size_t>(i - 1)];
        if (b.side != side || b.depot == nullptr) continue;
        const int32_t g = GetBaseReach(b.depot, column, row);
        // The side's first base is the starting candidate. While that candidate is within 26, a
        // nearer base replaces it only if it holds at least as much of the first resource: at
        // distance 20 with 500 it beats one at 10 with 300. Beyond 26, distance alone decides.
        if (best == 0) {
            best = i;
            best_dist = g;
        } else if (g < best_dist &&
                   (best_dist > 26 || b.store->amount[0] >= Bases[static_cast<size_t>(best - 1)].store->amount[0])) {
            best = i;
            best_dist = g;
        }
    }
    // The limit applies only when several bases are allowed; otherwise the side's one base serves
    // buildings at any distance.
    if (MultipleBases && best != 0 && best_dist > 26) return 0;
    return best;
}

bool CanJoinBase(const tjednotka* o, int32_t base) {
    const tbuilding* b = AsBuilding(o);
    if (b == nullptr || b->placed == 0) return false;
    const tbase* k = GetBase(base);
    if (k == nullptr || k->side != b->side || b->base == base || k->depot == nullptr) return false;
    const int32_t cls = KindClass(b);
    // A depot is tied to its own base and an extension follows its factory, so neither can be
    // moved alone.
    if (IsDepotClass(cls) || IsExtensionClass(cls)) return false;
    // The same limit as in FindBaseForPosition, here applied even when a side has only one base.
    return GetBaseReach(k->depot, b->x, b->y) < 27;
}

bool CanRelinkToBase(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    if (b == nullptr) return false;
    const tbase* own = GetBase(b->base);
    // The depot that holds the base cannot leave it.
    if (own != nullptr && own->depot == b) return false;
    bool other = false;
    for (int32_t i = 1; i <= BaseCount(); ++i)
        if (i != b->base && Bases[static_cast<size_t>(i - 1)].side == b->side) other = true;
    // With no second base of the side there is nowhere to take a building from, so the object
    // table need not be searched.
    if (!other) return false;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* x = ObjectTable[i];
        if (x != nullptr && x->side == b->side && CanJoinBase(x, b->base)) return true;
    }
    return false;
}

int32_t GetNearestBaseDistance(int32_t side, int32_t column, int32_t row) {
    // Stays at 9999 when the side has no depot. This is the plain distance, without the class
    // bonus or the damage rule of GetBaseReach.
    int32_t best = 9999;
    for (const tbase& b : Bases)
        if (b.side == side && b.depot != nullptr) best = std::min(best, HexDistance(column, row, b.depot->x, b.depot->y));
    return best;
}

int32_t FindLastBaseOfSide(int32_t side) {
    for (int32_t i = BaseCount(); i >= 1; --i)
        if (Bases[static_cast<size_t>(i - 1)].side == side) return i;
    return 0;
}

int32_t FindLastPoolOfSide(int32_t side) {
    for (auto i = static_cast<int32_t>(Pools.size()); i >= 1; --i)
        if (Pools[static_cast<size_t>(i - 1)]->side == side) return i;
    return 0;
}

// Numbers start at 1. A store that is not in Pools throws, null included, so callers test for null
// first.
int32_t GetPoolIndex(const tstore* store) {
    for (size_t i = 0; i < Pools.size(); ++i)
        if (Pools[i].get() == store) return static_cast<int32_t>(i + 1);
    throw Error("Pool error.");
}

// --- Costs ---

tcost GetVehicleCost(int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
    // A part number of 0 or outside its table adds nothing, which lets PayWeaponCost price a
    // weapon alone by passing zeros.
    tcost c;
    if (chassis > 0 && chassis <= MaxChassis) {
        const tdefchassis& p = tdefvehicles.chassis[chassis];
        AddCost(c, p.cans, p.oil, p.siberium);
    }
    if (engine > 0 && engine <= MaxEngines) {
        const tdefengine& p = tdefvehicles.engines[engine];
        AddCost(c, p.cans, p.oil, p.siberium);
    }
    if (control > 0 && control <= MaxControls) {
        const tdefcontrol& p = tdefvehicles.controls[control];
        AddCost(c, p.cans, p.oil, p.siberium);
    }
    if (weapon > 0 && weapon <= MaxWeapons) {
        const tdefweapon& p = tdefvehicles.weapons[weapon];
        AddCost(c, p.cans, p.oil, p.siberium);
    }
    return c;
}

// The base comes before the weapon here, unlike in GetVehicleCost; all are int32_t, so the
// compiler will not notice a mix-up.
bool CanAffordVehicle(int32_t chassis, int32_t engine, int32_t control, int32_t base, int32_t weapon) {
    return base != 0 && StoreCovers(GetBaseStore(base), GetVehicleCost(chassis, engine, control, weapon));
}

bool PayVehicleCost(int32_t chassis, int32_t engine, int32_t control, int32_t base, int32_t weapon) {
    return PayFromStore(base, GetVehicleCost(chassis, engine, control, weapon));
}

bool PayWeaponCost(int32_t weapon, int32_t base) { return PayFromStore(base, GetVehicleCost(0, 0, 0, weapon)); }

tcost GetBuildingKindCost(int32_t kind) {
    tcost c;
    if (const tdefbuilding* k = KindOf(kind)) AddCost(c, k->cans, k->oil, k->siberium);
    return c;
}

bool PayBuildingCost(int32_t kind, int32_t base, int32_t held[3], bool pay) {
    const tcost c = GetBuildingKindCost(kind);
    // Something free needs no base, and an unknown kind counts as free because its cost is all
    // zero.
    if (static_cast<int64_t>(c.r[0]) + c.r[1] + c.r[2] == 0) return true;
    if (base == 0) return false;
    tstore* s = GetBaseStore(base);
    if (s == nullptr) return false;
    // What is held counts together with the store, and all three resources must suffice before any
    // is taken.
    for (int i = 0; i < 3; ++i)
        if (static_cast<int64_t>(s->amount[i]) + held[i] < c.r[i]) return false;
    if (pay) {
        // Held resources go first. A cost of 50 with 20 held and 40 in store leaves 0 held and 10
        // in store.
        for (int i = 0; i < 3; ++i) {
            if (held[i] >= c.r[i]) {
                held[i] -= c.r[i];
            } else {
                s->amount[i] -= c.r[i] - held[i];
                held[i] = 0;
            }
        }
    }
    return true;
}

bool PayBuildingCostNow(int32_t kind, int32_t base, int32_t held[3]) { return PayBuildingCost(kind, base, held, true); }

void GetBuildingRefund(const tjednotka* o, int32_t out[5], long double factor) {
    for (int i = 0; i < 5; ++i) out[i] = 0;
    const tbuilding* b = AsBuilding(o);
    if (b == nullptr) return;
    tcost c = GetBuildingKindCost(b->btype);
    const int32_t cls = KindClass(b);
    const tdefbuilding* k = KindOf(b->btype);
    // Labs return the first resource of their fitted add-ons as well; an add-on slot with no kind
    // of class above 9 adds nothing.
    if (cls >= 6 && cls <= 8) {
        for (int32_t addon : {b->addon1, b->addon2}) {
            const tdefbuilding* a = KindOf(addon);
            if (a != nullptr && a->building_class > 9) c.r[0] = CheckedAdd(c.r[0], a->cans);
        }
    } else if (k != nullptr && k->upgraded_from != -1) {
        // An upgraded building also returns the first resource of the kind it was upgraded from,
        // looked up for its nation.
        const tdefbuilding* from = KindOf(GetNationBuildingKind(k->upgraded_from, b->nation));
        if (from != nullptr) c.r[0] = CheckedAdd(c.r[0], from->cans);
    }
    for (int i = 1; i <= 3; ++i) out[i] = RoundProduct(c.r[i - 1], factor);
    // Summed before the other two are cleared, so out[0] keeps the value of all three. Amounts of
    // 50, 20 and 0 give 70 there, while only the 50 stays as a resource.
    out[0] = CheckedAdd(CheckedAdd(out[1], out[2]), out[3]);
    out[2] = 0;
    out[3] = 0;
}

void GetVehicleCostScaled(int32_t chassis, int32_t engine, int32_t control, int32_t out[5], long double factor,
                          int32_t weapon) {
    const tcost c = GetVehicleCost(chassis, engine, control, weapon);
    out[1] = c.r[0];
    out[2] = c.r[1];
    out[3] = c.r[2];
    // The total is taken from the amounts before the factor is applied, so it does not shrink with
    // them.
    out[0] = CheckedAdd(CheckedAdd(out[1], out[2]), out[3]);
    out[4] = 0;
    out[1] = RoundProduct(out[1], factor);
    out[3] = RoundProduct(out[3], factor);
}

void AddToBaseStore(int32_t base, const int32_t values[5]) {
    if (base == 0) return;
    tstore* s = GetBaseStore(base);
    if (s == nullptr) return;
    int32_t next[3];
    // The new amounts are worked out before any is stored, so an overflow throws with the store
    // unchanged. Index 0 of values is skipped, as it holds the total in the arrays filled above.
    for (int i = 0; i < 3; ++i) next[i] = CheckedAdd(s->amount[i], values[i + 1]);
    for (int i = 0; i < 3; ++i) s->amount[i] = next[i];
}

// --- Power ---

int32_t GetBuildingPowerDemand(tbuilding* b) { return b != nullptr ? PowerDemand(b, false) : 0; }

int32_t GetBuildingNominalPower(const tbuilding* b) {
    if (b == nullptr || KindPower(b) < 1) return 0;
    const int32_t cls = KindClass(b);
    if (cls == 3) {
        int32_t sum = KindPower(b), smallest = std::numeric_limits<int32_t>::max(), attached = 0;
        for (pjednotka p : b->ext) {
            const tbuilding* e = AsBuilding(p);
            if (e == nullptr) continue;
            ++attached;
            sum = CheckedAdd(sum, KindPower(e));
            smallest = std::min(smallest, KindPower(e));
        }
        // With all five places taken, the weakest extension is left out: a factory of 10 with 5,
        // 5, 5, 5 and 2 counts as 30.
        if (attached == 5) sum -= smallest;
        return sum;
    }
    if (cls >= 6 && cls <= 8) {
        const tdefbuilding* a1 = KindOf(b->addon1);
        const tdefbuilding* a2 = KindOf(b->addon2);
        // A lab is rated by the stronger of its two add-ons, not by its own kind, and at 0 without
        // any.
        return std::max(a1 != nullptr ? a1->power : 0, a2 != nullptr ? a2->power : 0);
    }
    return KindPower(b);
}

int32_t GetPowerPlantOutput(const tbuilding* b) {
    if (b == nullptr || KindPower(b) >= 0) return 0;
    const int32_t cls = KindClass(b);
    // These two classes take their output from the side's upgrades; other plants give the negated
    // power of their kind, so -20 yields 20.
    if (cls == 28) return GetUpgradeValue(23, b->side);
    if (cls == 27) return GetUpgradeValue(50, b->side);
    return -KindPower(b);
}

int32_t GetBuildingPowerOutput(const tbuilding* b) {
    // What the plant gives now: 0 on standby, where GetPowerPlantOutput still reports what it
    // could give.
    return b != nullptr && b->activity == kActPlantProducing ? GetPowerPlantOutput(b) : 0;
}

void RecalcBase(int32_t k) {
    // Nothing is recalculated while a saved state is being loaded, so activities are not switched
    // in a half-filled world.
    if (LoadingGameState || k > BaseCount() || k < 0) return;
    if (k > 0) {
        RecalcStorePower(Bases[static_cast<size_t>(k - 1)].store);
    } else {
        // Number 0 goes through the pools and not the bases, so a store shared by several bases is
        // worked out once.
        for (auto& s : Pools) RecalcStorePower(s.get());
    }
    // Every time-lapse tower whose field disagrees with its base's power
    // puts it right.
    TObjMapHooks& hooks = ObjMapHooks();
    ForPlacedBuildings([&](tbuilding* b) {
        if (!IsTower(b) || b->turret_weapon != 49) return;
        const bool on = hooks.TimeLapseFieldOn(b);
        const tstore* s = b->base > 0 ? GetBaseStore(b->base) : nullptr;
        // Resyncs in three cases: a field on without a store, on with no potential, or off
        // although there is potential.
        if ((s == nullptr && on) || (s != nullptr && (s->potential == 0) == on)) hooks.ResyncTimeLapseField(b);
    });
    RebuildStatusMarks();
}

bool RollPowerSupply(int32_t base) {
    const tstore* s = base != 0 ? GetBaseStore(base) : nullptr;
    if (s == nullptr || s->supply_percent == 0) return false;
    // Full and zero supply are answered without a draw, so the random stream advances only for a
    // partial one. At 75 percent, draws below 75 succeed.
    if (s->supply_percent >= 100) return true;
    return StreamRandom7(100) < s->supply_percent;
}

bool BaseLacksPower(int32_t base) {
    const tstore* s = GetBaseStore(base);
    // The share is truncated: a supply of 1 against a demand of 200 gives 0 percent and counts as
    // lacking power.
    return s == nullptr || s->supply_percent == 0;
}

bool HasBasePower(const tjednotka* o) {
    if (o == nullptr) return false;
    const tbuilding* b = AsBuilding(o);
    // Humans and vehicles do not depend on a base and always count as powered.
    if (b == nullptr) return true;
    const tstore* s = b->base > 0 ? GetBaseStore(b->base) : nullptr;
    // Asks whether plants exist that could give power, not whether supply meets demand;
    // RollPowerSupply deals with shortage.
    return s != nullptr && s->potential > 0;
}

} // namespace korv
