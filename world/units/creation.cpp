/*
 * Checks whether a human, vehicle, building or crate can stand at a place, and creates it. The
 * checks for humans, vehicles and buildings write what they find into the parameter record: the
 * vehicle a human enters, the driver a vehicle gets, the turned footprint. The creators read it
 * from there, so a check has to run first where these are wanted. CreateHuman, CreateVehicle,
 * CreateBuilding and CreateCrate do not call the checks themselves; they fill a record from
 * AllocObject and put it on the map late, when its fields are set. While LoadingGameState is set,
 * several placement rules and side effects are skipped.
 */
#include "world/units/creation.h"

#include <string>

#include "core/cp1252.h"
#include "core/random.h"
#include "platform/error.h"
#include "world/faces/person_names.h"
#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/map/ground.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/face_human.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/worldlinks.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_people.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/rulelinks.h"
#include "world/sides/sides.h"
#include "world/units/allegiance.h"
#include "world/units/destruction.h"
#include "world/units/placement.h"
#include "world/units/queries.h"
#include "world/units/visibility.h"

namespace korv {

bool MissionRunning = false;

namespace {

// Numbers count from 1. Null for a number out of range lets the callers fall back: CanPlaceVehicle
// takes size 0, and CreateVehicle leaves size, movement and type as AllocObject made them.
const tdefchassis* Chassis(int32_t n) {
    return n >= 1 && n <= MaxChassis ? &tdefvehicles.chassis[n] : nullptr;
}
const tdefweapon* Weapon(int32_t n) { return n >= 1 && n <= MaxWeapons ? &tdefvehicles.weapons[n] : nullptr; }
const tdefbuilding* BuildingKind(int32_t n) {
    return n >= 1 && n <= MaxBuildings ? &tdefbuildings.buildings[n] : nullptr;
}

// Keeps the creating flag set for the life of a creator (nested creators
// leave it as they found it).
class TCreating {
public:
    TCreating() : was_(CreatingObject) { CreatingObject = true; }
    ~TCreating() { CreatingObject = was_; }
    TCreating(const TCreating&) = delete;
    TCreating& operator=(const TCreating&) = delete;

private:
    bool was_;
};

// Set while a behemoth makes its parts: a part is never a behemoth of its own,
// even when the rules give its chassis that vehicle type, or each part would
// make nine more until the object table is full.
bool MakingBehemothParts = false;

// CanPlaceBuilding refuses a class of 3 or more, so a slope of 23 (class 2) passes and 24 (class
// 3) fails. The 99 makes a closed hex fail the same limit.
int32_t SlopeClass(const thexcell& h) { return h.closed != 0 ? 99 : h.slope / 8; }

} // namespace

// The new identifier is cut to 12 characters and compared without regard to case, so two that
// differ only from the 13th character on count as the same. Objects without an identifier do not
// clash.
bool CheckUniqueIdentifier(const tcreateparams& p) {
    if (p.ident.empty()) return true;
    const std::string id = AsciiUpper(p.ident.substr(0, 12));
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (ObjectTable[i] != nullptr && AsciiUpper(ObjectTable[i]->ident) == id) return false;
    return true;
}

// Fills p.inside for CreateHuman: the vehicle on the hex if the human is to become its driver,
// otherwise null. It is reset before the hex is looked at, so no older value survives.
bool CanPlaceHuman(thumancreate& p) {
    if (!CheckUniqueIdentifier(p)) return false;
    if (p.placed == 0) {
        p.inside = nullptr;
        if (!LoadingGameState) p.crawl = 0;
        return true;
    }
    if (IsBlockedOrOutside(p.x, p.y)) return false;
    p.inside = nullptr;
    const pjednotka o = Hex(p.x, p.y).unit;
    if (o == nullptr) return true;
    const tvehicle* v = AsVehicle(o);
    // The one kind of object a human may share a hex with is a vehicle that can take a driver now.
    if (v == nullptr || !CanTakeDriverNow(v)) return false;
    // Control 4 takes a driver of class 11 and no other; CanPlaceVehicle applies the same rule
    // from the vehicle's side.
    if (v->control == 4 && p.class_ != 11) return false;
    if (v->driver == nullptr) p.inside = o;
    return true;
}

// Tests the centre, the six hexes around it and, for sizes 4 and 5, hexes further out. A human
// standing there may become the driver and is left in p.driver.
bool CanPlaceVehicle(tvehiclecreate& p) {
    if (!CheckUniqueIdentifier(p)) return false;
    if (p.placed == 0) {
        p.driver = nullptr;
        return true;
    }
    if (IsBlockedOrOutside(p.x, p.y)) return false;
    // Whatever the size, all six neighbours must lie on the map and be unblocked. The lambda below
    // accepts hexes outside the map, so this loop is what keeps the vehicle off the edge.
    for (int32_t d = 0; d < 6; ++d)
        if (IsBlockedOrOutside(p.x + HexDirX[d], p.y + HexDirY[d])) return false;
    p.driver = nullptr;
    const tdefchassis* c = Chassis(p.chassis);
    const int32_t size = c != nullptr ? c->unit_size : 0;
    const int32_t rings = size == 4 ? 3 : (size == 5 ? 2 : 1);
    const int32_t f = ((p.dir & 0xFF) % 6 + 6) % 6;
    // Tests one hex; false ends the check with failure.
    auto test = [&](int32_t x, int32_t y) {
        const thexcell* h = HexAt(x, y);
        if (h == nullptr) return true;
        if (h->env != nullptr) return false;
        const pjednotka o = h->unit;
        if (o == nullptr) return true;
        const tclovek* human = AsHuman(o);
        if (human == nullptr) return false;
        if (p.control != 1 && p.control != 4) return false;
        if (p.control == 4 && human->class_ != 11) return false;
        if (p.driver != nullptr && p.driver != o) return false;
        p.driver = o;
        return true;
    };
    if (!test(p.x, p.y)) return false;
    for (int32_t d = 0; d < 6; ++d)
        if (!test(p.x + HexDirX[d], p.y + HexDirY[d])) return false;
    if (rings >= 2) {
        // Each step tests two outer hexes reached from the centre by two direction steps. With f =
        // 1 and k = 0 the indices are a = 1, b = 3 and e = 4. The step k = 6 repeats k = 0.
        for (int32_t k = 0; k <= 6; ++k) {
            const int32_t a = (f + k) % 6, b = (f + k + 2) % 6, e = (f + k + 3) % 6;
            if (!test(p.x - HexDirX[a] + HexDirX[b], p.y - HexDirY[a] + HexDirY[b])) return false;
            if (!test(p.x - HexDirX[a] + HexDirX[e], p.y - HexDirY[a] + HexDirY[e])) return false;
            // Size 4 needs just the four outer hexes of the first two steps, counted from its
            // facing; size 5 goes on round the whole ring.
            if (rings == 3 && k == 1) return true;
        }
    }
    return true;
}

bool CanPlaceBuilding(tbuildingcreate& p, bool keep_footprint, int32_t& out_code, bool test_explored) {
    return CanPlaceBuilding(p, keep_footprint, out_code, test_explored, nullptr, GetVisionSlot(p.side & 0xFF));
}

bool CanPlaceBuilding(tbuildingcreate& p, bool keep_footprint, int32_t& out_code, bool test_explored,
                      const tjednotka* self_object, int32_t explored_slot) {
    out_code = 0;
    // Set again once the footprint has been turned, so after a failure the caller can tell a
    // refusal by the ground from one that came before the shape was known.
    p.shape_valid = false;
    if (!CheckUniqueIdentifier(p)) return false;
    const tdefbuilding* kind = BuildingKind(p.kind);
    const int32_t facing = ((p.dir & 0xFF) % 6 + 6) % 6;
    // A building that is not to be placed needs no ground. Its footprint is made if the caller
    // wants to keep it and the kind exists.
    if (p.placed == 0) {
        if (keep_footprint && kind != nullptr) p.footprint.reset(RotateShape(&kind->shape, facing));
        return true;
    }
    if (kind == nullptr || kind->bad_shape) return false;
    const int32_t cls = kind->building_class;
    const int32_t side = p.side & 0xFF;
    if (!LoadingGameState) {
        if (cls >= 16 && cls <= 25 && !PlacementSkipsLinkTest) {
            int32_t x = p.x, y = p.y, dir = p.dir;
            // The search may move and turn the extension. The place it found goes back into p even
            // when the result is 2 and the check fails.
            const int32_t found = ObjMapHooks().FindExtensionPlace(p.kind, side, x, y, dir);
            if (found == 0) return false;
            p.x = x;
            p.y = y;
            p.dir = dir;
            if (found == 2) {
                out_code = 444;
                return false;
            }
        }
        if (cls == 29 || cls == 30) {
            // Class 29 needs a source of resource 1, class 30 one of resource 2. With both add-ons
            // at 255 the search is made for -1 instead of the placing side.
            const int32_t res = cls == 29 ? 1 : 2;
            const int32_t who = (p.addon1 == 255 && p.addon2 == 255) ? -1 : side;
            if (!ObjMapHooks().HasResourceSource(res, who, p.x, p.y)) return false;
        }
    }
    // Worked out again, because the extension search above may have changed p.dir since facing was
    // taken.
    const int32_t f2 = ((p.dir & 0xFF) % 6 + 6) % 6;
    std::unique_ptr<thexlist> turned(RotateShape(&kind->shape, f2));
    p.shape_valid = true;
    const tjednotka* self = keep_footprint ? nullptr : self_object;
    bool occupied = false;
    int32_t largest_slope = 0;
    const auto n = static_cast<int32_t>(turned->hexes.size());
    for (int32_t i = 0; i < turned->count && i < n; ++i) {
        const int32_t x = p.x + (*turned)[i].x, y = p.y + (*turned)[i].y;
        if (IsBlockedOrOutside(x, y)) return false;
        const thexcell& h = Hex(x, y);
        const pjednotka o = h.unit;
        // A crate other than type 4 does not stand in the way here; CreateBuilding destroys
        // whatever is still on the footprint.
        if (o != nullptr && o != self && (o->kind != kKindCrate || o->crate_type == 4)) {
            occupied = true;
            if (o->kind == kKindCrate || o->kind == kKindBuilding || o->state == 4 || (o->side == 0 && o->nation == 0))
                return false;
            if (keep_footprint && (!IsReady(o) || GetAttitude(side, o->side) != kFriend)) return false;
        }
        if (!keep_footprint && test_explored && explored_slot >= 1 && explored_slot <= 8) {
            // Slot 8 uses bit 0, since a shift by 8 would fall outside the byte; slot 3 gives the
            // mask 8. Slots outside 1 to 8, such as -1, skip the test altogether.
            const uint8_t bit = explored_slot == 8 ? 1 : static_cast<uint8_t>(1u << explored_slot);
            if ((h.explored & bit) == 0) return false;
        }
        if (h.env != nullptr) return false;
        if (h.ground == 4 || h.ground == 5) return false;
        // Grounds 3 and 6 stop a new building but not one from a loaded game; 4 and 5 stop both.
        if ((h.ground == 3 || h.ground == 6) && !LoadingGameState) return false;
        const int32_t s = SlopeClass(h);
        if (s > largest_slope) largest_slope = s;
    }
    if (!LoadingGameState) {
        if (largest_slope >= 3) return false;
        std::unique_ptr<thexlist> entrances(RotateShape(&kind->entrances, f2));
        // At least one entrance must lie on the map with move flags that do not read 10 under the
        // mask, or nothing could use the building. The loop ends at the first such hex.
        bool usable = false;
        const auto en = static_cast<int32_t>(entrances->hexes.size());
        for (int32_t i = 0; i < entrances->count && i < en && !usable; ++i) {
            const thexcell* h = HexAt(p.x + (*entrances)[i].x, p.y + (*entrances)[i].y);
            usable = h != nullptr && (h->move_flags & MoveBlockMask) != 10;
        }
        if (!usable) return false;
    }
    if (occupied) return false;
    // Handed over in p, so that CreateBuilding takes this shape instead of turning the kind's own
    // again.
    if (keep_footprint) p.footprint = std::move(turned);
    return true;
}

bool CanPlaceCrate(const tcratecreate& p) { return !IsBlockedOrOutside(p.x, p.y) && CanPlaceCrateAt(p.x, p.y); }

// Changes the caller's record too: a drawn face seed is written back, and a given portrait is
// taken out of it. Returns null when the place is off the map or AllocObject gives no record.
tclovek* CreateHuman(thumancreate& p, bool dead_unit) {
    // A human put on the map needs a hex of the map to stand on.
    if (p.placed != 0 && p.inside == nullptr && HexAt(p.x, p.y) == nullptr) return nullptr;
    TCreating creating;
    tclovek* h = AsHuman(AllocObject(p, kKindHuman, p.number));
    if (h == nullptr) return nullptr;
    TObjMapHooks& hooks = ObjMapHooks();
    h->name = p.name.substr(0, 30);
    h->sex = p.sex;
    h->class_ = p.class_;
    h->dead_unit = dead_unit ? 1 : 0;
    const int32_t class_type = RuleClassType(h->class_);
    if (class_type < 1 || class_type > 4) h->sex = 1;
    h->importance = p.importance;
    int32_t aggr = p.aggressivity;
    // The -99 must be caught before the limits of -50 to 50 are applied, or it would just become
    // -50.
    if (aggr == -99) aggr = StreamRandom16(100) - 50;
    h->aggressivity = aggr < -50 ? -50 : (aggr > 50 ? 50 : aggr);
    h->active_attack = 1;
    for (int32_t i = 0; i < 2; ++i) h->attr[i] = static_cast<int16_t>(p.attr[i]);
    for (int32_t i = 0; i < 4; ++i) h->base_skill[i] = static_cast<uint8_t>(p.base_skill[i]);
    // Skills and experience are two views of the same thing. Whichever the caller gives is stored
    // first, and the hook works out the other from it.
    if (p.experience_given != 0) {
        for (int32_t i = 0; i < 4; ++i) h->experience[i] = p.skill_values[i];
        hooks.DeriveSkillsFromExperience(h);
    } else {
        for (int32_t i = 0; i < 4; ++i) {
            int32_t s = p.skill_values[i] + h->base_skill[i];
            // A given skill of 8 with a base of 4 makes 12, which is cut to 10 unless high skills
            // are allowed.
            if (s > 10 && p.allow_high_skills == 0) s = 10;
            h->skill[i] = static_cast<uint8_t>(s);
        }
        hooks.DeriveExperienceFromSkills(h);
    }
    // Portrait: a random face comes from stream 13, seeded by the face seed.
    h->gallery = (p.gallery == 2 && p.portrait == nullptr) ? 0 : p.gallery;
    if (h->gallery == 0) {
        int32_t seed = p.face_seed;
        if (seed == 0) {
            seed = StreamSeed(13);
            // A seed of 0 means that none was given, so 1 is stored instead. Writing it into p
            // lets the caller make the same face again later.
            if (seed == 0) seed = 1;
            p.face_seed = seed;
            h->face_seed = seed;
            ChooseHumanFace(h);
            hooks.BuildPortrait(h);
        } else {
            // With a given seed the face is made from that seed, and then stream 13 gets its old
            // state back. The later draws from the stream thus stay the same as without this
            // human.
            const int32_t old = StreamSeed(13);
            SetStreamSeed(13, seed);
            h->face_seed = seed;
            ChooseHumanFace(h);
            hooks.BuildPortrait(h);
            SetStreamSeed(13, old);
        }
    } else {
        h->face_seed = p.face_seed;
        if (h->gallery == 1) {
            h->gallery_name = p.gallery_name;
            h->face = p.face;
        } else {
            h->portrait = p.portrait;
            // The human holds the portrait from here on; clearing the pointer keeps the caller
            // from using it as its own.
            p.portrait = nullptr;
        }
        ChooseHumanFace(h);
        hooks.BuildPortrait(h);
    }
    // A stored character keeps its voice; a new human draws one.
    h->voice = p.voice;
    // Sex 1 gets odd voices and the other even ones: a draw of 1 gives 3 or 4, and nation 3 adds
    // 10, making 13 or 14.
    if (h->voice == 0) {
        const int32_t a = StreamRandom6(3);
        h->voice = static_cast<uint8_t>(h->sex == 1 ? 2 * a + 1 : 2 * a + 2);
        if (h->nation == 3) h->voice = static_cast<uint8_t>(h->voice + 10);
    }
    // Comes after the draw, so class type 6 still takes its number from stream 6 when no voice was
    // given.
    if (class_type == 6) h->voice = 255;
    h->inside = p.inside;
    h->crawl = p.crawl;
    h->anim_flags[0] = 1;
    h->legs = 1;
    h->size = (h->crawl != 0 || h->class_ == 14 || h->class_ == 21) ? 2 : 1;
    h->max_life = 1000;
    h->aim_dir = 0;
    h->speaker = p.speaker;
    hooks.LoadObjectSprites(h);
    hooks.RecalcParameters(h);
    if (h->name.empty()) {
        if (h->nation >= 1 && h->nation <= 3) h->name = MakeUpName(h->nation, h->sex).substr(0, 30);
        else if (h->side == 0 && class_type == 6) h->name = MakeUpAnimalName().substr(0, 30);
    }
    const int32_t mission = hooks.CurrentMission();
    // The award is worked out from the last mission in p; the human then records the current one.
    hooks.AwardMissionExperience(h, p.last_mission);
    h->last_mission = static_cast<uint8_t>(mission);
    // A limit of -1 stands unless a single-player mission is running, when the limit comes from
    // the mission.
    for (auto& l : h->limits) l = -1;
    if (MultiplayerGame == 0 && mission > 0)
        for (auto& l : h->limits) l = 30 * hooks.MissionLimitValue();
    if (h->inside != nullptr && !LoadingGameState) {
        // With goal_x at -1 the goal is no map position, and goal_y holds the number of the object
        // the human is in.
        h->goal_x = -1;
        h->goal_y = h->inside->number;
    }
    // A human inside something is not put on the map. A vehicle takes it as driver and changes to
    // its side; a building adds it to its occupants while fewer than 16 are listed.
    if (h->placed != 0) {
        if (h->inside == nullptr) {
            PlaceUnitOnMap(h, true);
        } else if (tvehicle* v = AsVehicle(h->inside)) {
            v->driver = h;
            SetObjectSide(v, h->side);
            hooks.LoadObjectSprites(v);
            RefreshLocalVisibility();
        } else if (tbuilding* b = AsBuilding(h->inside); b != nullptr && b->occupant_count < 16) {
            b->occupants[b->occupant_count++] = h;
        }
    }
    return h;
}

tvehicle* CreateVehicle(tvehiclecreate& p) {
    TCreating creating;
    tvehicle* v = AsVehicle(AllocObject(p, kKindVehicle, p.number));
    if (v == nullptr) return nullptr;
    TObjMapHooks& hooks = ObjMapHooks();
    // Chassis 15 is stored as 31, and the size, movement and type below are read for 31.
    v->chassis = static_cast<uint8_t>(p.chassis == 15 ? 31 : p.chassis);
    if (const tdefchassis* c = Chassis(v->chassis)) {
        v->size = c->unit_size;
        v->movement = c->movement_type;
        v->vtype = c->vehicle_type;
    }
    // Types 2 and 3 have fixed engine, control and weapon, so what p says about them is ignored;
    // type 3 also loses its nation.
    switch (v->vtype) {
    case 2: v->engine = 3, v->control = 3, v->weapon = 59; break;
    case 3: v->nation = 0, v->engine = 3, v->control = 4, v->weapon = 61; break;
    default:
        v->engine = static_cast<uint8_t>(p.engine);
        v->control = static_cast<uint8_t>(p.control);
        v->weapon = static_cast<uint8_t>(p.weapon);
        break;
    }
    const tdefweapon* w = Weapon(v->weapon);
    v->rotate_type = w != nullptr ? w->rotate_type : 0;
    v->turn_ticks = v->movement == 4 ? 24 : (v->vtype == 2 ? 36 : 16);
    v->spare16 = -1;
    v->spare32 = 1;
    v->max_life = 1000;
    v->entry_lock = 0;
    v->driver = p.driver;
    if (v->engine == 1 || v->engine == 2) {
        v->fuel_max = v->engine == 1 ? 100000 : 10000;
        // A negative value is the fuel itself, a positive one a percentage: with engine 2, -500
        // gives 500 and 50 gives 50 * 10000 / 100 = 5000.
        v->fuel = p.fuel < 0 ? -p.fuel : p.fuel * v->fuel_max / 100;
    } else if (v->engine == 3) {
        v->fuel_max = 0;
        // Engine 3 has no tank, but its fuel must not be 0, or the next step would mark the
        // vehicle as out of fuel.
        v->fuel = 1;
    }
    v->out_of_fuel = v->fuel == 0 ? 1 : 0;
    const bool turret = v->rotate_type == 1 || v->rotate_type == 3 || v->rotate_type == 4 || v->vtype == 2;
    // Aim directions have 36 steps and hex directions 6, so a turret starts in line with the hull:
    // direction 2 becomes 12.
    v->aim_dir = static_cast<int8_t>(turret ? 6 * v->dir : 0);
    v->aim_goal = v->aim_dir;
    hooks.StartSmokeTrail(v);
    v->anim_flag = 1;
    if (tclovek* d = AsHuman(v->driver)) {
        // A driver found standing under the new vehicle leaves the map first,
        // so that the vehicle's hexes are not written over the human's.
        if (d->inside == nullptr && d->placed != 0 && HexAt(d->x, d->y) != nullptr && Hex(d->x, d->y).unit == d)
            RemoveUnitWithTarget(d, true);
        // The vehicle joins the driver's side before its sprites and parameters are made and
        // before it goes on the map.
        SetObjectSide(v, d->side);
        d->inside = v;
    }
    hooks.LoadObjectSprites(v);
    hooks.RecalcParameters(v);
    if (v->placed != 0) PlaceUnitOnMap(v, true);
    // Parts are made by calling CreateVehicle again, so the flag stops a part from making parts;
    // TDone clears it however the block is left.
    if (v->vtype == 2 && !LoadingGameState && !MakingBehemothParts) {
        MakingBehemothParts = true;
        struct TDone {
            ~TDone() { MakingBehemothParts = false; }
        } done;
        // The nine parts of a behemoth: (weapon, a, value, b).
        static constexpr int8_t kParts[9][4] = {{56, 1, 4, -1},  {56, 1, 14, 2}, {56, -1, 22, 1},
                                                {56, -1, 32, -2}, {57, 2, 8, 1},  {57, -2, 26, -1},
                                                {58, 0, 0, 0},    {58, 0, 12, 0}, {58, 0, 24, 0}};
        const int32_t d = v->dir % 6;
        for (int32_t i = 0; i < 9; ++i) {
            tvehiclecreate pp;
            const int32_t a = kParts[i][1], b = kParts[i][3];
            pp.chassis = 26;
            pp.engine = 3;
            pp.control = 3;
            pp.weapon = kParts[i][0];
            pp.nation = 3;
            pp.life = 1000;
            pp.fuel = 100;
            // Parts are not placed on the map themselves; the position below is the behemoth's,
            // shifted by a and b along the two axes for its direction.
            pp.placed = 0;
            pp.dir = v->dir;
            pp.side = v->side;
            pp.x = v->x + a * RotA[d][0] + b * RotA[d][1];
            pp.y = v->y + a * RotB[d][0] + b * RotB[d][1];
            tvehicle* part = CreateVehicle(pp);
            // When the object table gives no more records, the behemoth stays with the parts made
            // so far.
            if (part == nullptr) break;
            part->specs[0] = kParts[i][2];
            part->specs[1] = static_cast<int8_t>(a);
            part->specs[2] = static_cast<int8_t>(b);
            // Part and behemoth point at each other: the part holds the whole in its first entry,
            // the whole holds part i in entry i.
            part->parts[0] = v;
            part->aim_goal = static_cast<int16_t>(6 * v->dir);
            v->parts[i] = part;
        }
    }
    return v;
}

// Control stays 0 here, so CanPlaceVehicle refuses a place where a human stands, and the new
// vehicle has no driver. The ground is marked once the vehicle exists.
tvehicle* CreateChassis25Vehicle(int32_t x, int32_t y, int32_t dir, int32_t side) {
    tvehiclecreate p;
    p.chassis = 25;
    p.placed = 1;
    p.x = x;
    p.y = y;
    p.dir = dir;
    p.side = side;
    p.nation = 3;
    p.life = 1000;
    p.fuel = 100;
    if (!CanPlaceVehicle(p)) return nullptr;
    tvehicle* v = CreateVehicle(p);
    if (v != nullptr) MarkObjectGround(v, v->x, v->y, v->dir);
    return v;
}

// Shared by CreateBuilding and NewBuildingFromDef, which both check the kind before the call.
// Start and target position are the same, as a building does not move.
void SetBuildingFromKind(tbuilding* b, const tbuildingcreate& p) {
    const tdefbuilding& kind = tdefbuildings.buildings[p.kind];
    b->from_x = b->to_x = static_cast<int16_t>(p.x);
    b->from_y = b->to_y = static_cast<int16_t>(p.y);
    b->state = 4;
    b->unitmode = 0;
    b->max_life = 1000;
    b->life = p.life;
    b->btype = static_cast<uint8_t>(p.kind);
    NoteSightTerrainChange();
    b->level = static_cast<uint8_t>(p.level);
    b->size = kind.size;
}

// Takes the footprint out of p, so the record cannot lend it to a second building. Null means that
// AllocObject gave no record; a wrong kind throws.
tbuilding* CreateBuilding(tbuildingcreate& p) {
    TCreating creating;
    // The kind is checked before a number is taken, so that a wrong kind
    // leaves nothing behind in the table.
    if (p.kind <= 0 || p.kind > max_building || p.kind > MaxBuildings)
        throw Error("Building definition error: druh=" + std::to_string(p.kind));
    tbuilding* b = AsBuilding(AllocObject(p, kKindBuilding, p.number));
    if (b == nullptr) return nullptr;
    TObjMapHooks& hooks = ObjMapHooks();
    const tdefbuilding& kind = tdefbuildings.buildings[p.kind];
    SetBuildingFromKind(b, p);
    const int32_t facing = b->dir % 6;
    b->shape = p.footprint != nullptr ? p.footprint.release() : RotateShape(&kind.shape, facing);
    b->entrances = RotateShape(&kind.entrances, facing);
    b->footprint_ring = ShapeOutline(b->shape);
    b->base = b->placed != 0 ? p.base : 0;
    // A negative base asks for a new one. A building that is not placed has base 0 and so does not
    // reach this.
    if (b->base < 0) b->base = hooks.CreateBaseForDepot(b);
    b->speed = 0;
    b->attack_kind = 0;
    b->turret_weapon = 0;
    b->aim_dir = static_cast<int8_t>(((b->dir + 3) * 6) % 36);
    b->mason = p.mason;
    b->occupant_count = 0;
    b->redraw = 1;
    const int32_t cls = kind.building_class;
    if (!LoadingGameState && (cls == 2 || cls == 3 || (cls >= 16 && cls <= 25))) hooks.RelinkExtensions(b->side);
    for (auto& u : b->ui_values) u = 1;
    b->has_extensions = (cls >= 6 && cls <= 8) ? 1 : 0;
    if (b->has_extensions != 0) {
        b->addon1 = static_cast<uint8_t>(FindBuildingKind(p.addon1, b->nation));
        b->addon2 = static_cast<uint8_t>(FindBuildingKind(p.addon2, b->nation));
        const int32_t d = facing;
        // Each wing gets its hex and its facing from the direction of the main building.
        LabWingHex(b->x, b->y, d, 0, b->addon1_x, b->addon1_y);
        LabWingHex(b->x, b->y, d, 1, b->addon2_x, b->addon2_y);
        b->addon1_dir = static_cast<uint8_t>(LabWingFacing(d, 0));
        b->addon2_dir = static_cast<uint8_t>(LabWingFacing(d, 1));
    }
    hooks.LoadObjectSprites(b);
    hooks.RecalcParameters(b);
    // Whatever stands on the footprint is destroyed.
    std::vector<tmaphex> hexes;
    GetShapeHexes(b, b->x, b->y, facing, hexes);
    for (const tmaphex& m : hexes) {
        const thexcell* h = HexAt(m.x, m.y);
        // Must happen before the building is placed, as its hexes are to hold the building itself.
        // Each hex is read afresh, since an earlier destruction may have emptied it.
        if (h != nullptr && h->unit != nullptr && h->unit != b) destroy_unit(h->unit, true);
    }
    if (b->placed != 0) PlaceUnitAndRefresh(b, true);
    b->teleport_x = b->teleport_y = 0;
    b->dismantle = 0;
    b->dismantle_life = b->life;
    return b;
}

// Works on a copy of the common parameters with the identifier removed, so a crate carries none
// and p stays as it was.
tcrate* CreateCrate(const tcratecreate& p) {
    tcreateparams head = p;
    head.ident.clear();
    auto* c = static_cast<tcrate*>(AllocObject(head, kKindCrate, p.number));
    if (c == nullptr) return nullptr;
    c->state = 4;
    c->size = 1;
    c->anim2 = p.amount;
    // A crate belongs to no side, whatever side p named.
    SetObjectSide(c, 0);
    c->speed = 0;
    c->defence = 5;
    c->range = 0;
    c->stealth = 0;
    c->life = c->max_life = 200;
    c->crate_type = p.crate_type;
    int32_t a = StreamRandom16(11) - 10;
    int32_t b = StreamRandom16(11) - 10;
    // If the point shifted by both offsets lies off the map, both are turned round: -4 and -7
    // become 4 and 7.
    if (IsOutsideMap(c->x + a, c->y + b)) a = -a, b = -b;
    c->crater1 = static_cast<int8_t>(a);
    c->crater2 = static_cast<int8_t>(b);
    // An oil crate explodes when hit; what one item does is a game setting.
    if (c->crate_type == 2)
        for (int32_t i = 0; i < 3; ++i) c->damage[i] = contamination_explosiondamage[i];
    c->placed = 1;
    // anim3 is -1 without delay, otherwise a tick. At tick 1000 a delayed crate gets 1065 and
    // stands on the map at once; a late one gets 1525 and is not placed here.
    if (p.delayed == 0) {
        c->anim3 = -1;
    } else if (p.late != 0) {
        c->anim3 = GameTick + 525;
        c->placed = 0;
    } else {
        c->anim3 = GameTick + 65;
    }
    if (c->placed != 0) PlaceUnitOnMap(c, false);
    return c;
}

} // namespace korv
