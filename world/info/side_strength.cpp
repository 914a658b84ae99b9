/*
 * Walks the object table once and adds up what the living, placed units of one side are worth, in
 * separate sums for humans, vehicles and buildings. A unit's share is its worth times a defence
 * figure times its life above an offset, so badly damaged units count little or nothing. Worths
 * come through a replaceable set of figures, which by default reads the definitions and combat
 * values. Each sum is scaled down at the end and packed into 16 bits.
 */
#include "world/info/side_strength.h"

#include <cmath>

#include "world/economy/bases.h"
#include "world/info/info_values.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_vehicles.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// The world model's own figures: the combat values of the object hints, the
// chassis and building definitions, the tamer and the base's store.
class TWorldStrengthFigures final : public TStrengthFigures {
public:
    int32_t ClassWorth(const tclovek* h, int32_t human_class) override {
        // The level is the human's first skill, even when a class other than his own is asked for.
        return GetClassCombatValue(human_class, h->skill[0]);
    }
    int32_t VehicleWeaponCost(const tvehicle* v) override { return GetVehicleCombatValue(v); }
    int32_t BuildingWeaponCost(const tbuilding* b) override { return GetBuildingCombatValue(b); }
    int32_t ChassisDefend(int32_t chassis) override {
        return chassis >= 1 && chassis <= MaxChassis ? tdefvehicles.chassis[chassis].defend : 0;
    }
    int32_t BuildingKindTime(int32_t kind) override {
        return kind >= 1 && kind <= MaxBuildings ? tdefbuildings.buildings[kind].time : 0;
    }
    int32_t MasterSide(const tclovek* h) override { return h->tamer != nullptr ? h->tamer->side : -1; }
    int32_t BuildingClass(const tbuilding* b) override { return GetBuildingClass(b->btype); }
    int32_t BaseSupplyPercent(const tbuilding* b) override {
        // A turret outside a base has no store and reports -1, which the strength count takes as
        // no turret worth at all.
        const tstore* store = GetBaseStore(b->base);
        return store != nullptr ? store->supply_percent : -1;
    }
};

TWorldStrengthFigures g_world;
TStrengthFigures* g_figures = &g_world;

constexpr int32_t kNationArabian = 2, kNationRussian = 3;
constexpr int32_t kWeaponShared = 10;

bool Placed(const tjednotka* o) { return o != nullptr && o->placed != 0; }
bool ArtilleryClass(int32_t c) { return c == 4 || c == 5 || c == 31 || c == 35; }
} // namespace

// The object is not owned and must outlive its use here; nil restores the default, so the pointer
// is never nil.
void SetStrengthFigures(TStrengthFigures* figures) { g_figures = figures != nullptr ? figures : &g_world; }
TStrengthFigures& StrengthFigures() { return *g_figures; }

int16_t StrengthWord(int64_t figure) {
    if (figure >= 65536) return static_cast<int16_t>(-1);
    // Keeps the low 16 bits, so a reader must take the word as unsigned: 40000 is stored as
    // -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(figure) & 0xFFFF));
}

tsidestrength ComputeSideStrength(int32_t s) {
    TStrengthFigures& f = StrengthFigures();
    // The life threshold and offset of the side's nation, from its research.
    int64_t threshold[4] = {250, 250, 250, 250}, offset[4] = {240, 240, 240, 240};
    if (HasResearched(s, 5)) threshold[kNationArabian] = 1, offset[kNationArabian] = -5;
    if (HasResearched(s, 30)) offset[kNationRussian] = 230;
    const int64_t a1 = HasResearched(s, 18) ? 115 : HasResearched(s, 42) ? 110 : 100;
    const int64_t a5 = HasResearched(s, 13) ? 115 : 100;
    const int64_t bonus = HasResearched(s, 43) ? 195 : 0;
    // Products of 64 bits: a large side never overflows.
    int64_t H = 0, V = 0, B = 0;
    bool shared_skipped = false;
    // True only for the first weapon 10 met in the call, which is then left out of the sums; later
    // ones count. Vehicles and turrets share the flag. Callers test it last, so a unit that adds
    // nothing anyway does not use it up.
    const auto take_shared = [&](int32_t weapon) {
        if (weapon != kWeaponShared || shared_skipped) return false;
        shared_skipped = true;
        return true;
    };
    for (int32_t i = 0; i < ObjectCount && i < kMaxObjects; ++i) {
        const tjednotka* o = ObjectTable[i];
        if (!Placed(o)) continue;
        const int64_t life = o->life, defence = o->defence;
        // Nations beyond the tables are treated as nation 0.
        const int32_t n = o->nation < 4 ? o->nation : 0;
        if (const tclovek* h = AsHuman(o)) {
            if (h->side == s && life > threshold[n]) {
                const int64_t w = f.ClassWorth(h, h->class_);
                const int64_t rest = life - offset[n];
                // Class 11 has a smaller divisor and so weighs about 1.3 times as much. In the
                // plain case a worth of 64, defence 20 and life 1000 give 64 * 20 * 760 / 256 =
                // 3800; a bonus of 115 percent makes that 4370, as 25600 also removes the
                // percentage.
                if (h->class_ == 11) H += w * defence * rest / 196;
                else if (h->class_ == 1 && n == kNationArabian && a1 != 100) H += a1 * w * defence * rest / 25600;
                else if (h->class_ == 5 && a5 != 100) H += a5 * w * defence * rest / 25600;
                else H += w * defence * rest / 256;
            } else if (h->side == 0 && h->class_ == 14 && f.MasterSide(h) == s && life > threshold[n]) {
                // A tamed creature belongs to side 0 but counts for its master's side, at a
                // reduced weight through the larger divisor.
                H += f.ClassWorth(h, 14) * defence * (life - offset[n]) / 365;
            }
        } else if (const tvehicle* v = AsVehicle(o)) {
            if (v->side != s || life <= 250 || v->out_of_fuel != 0) continue;
            const int64_t c = f.VehicleWeaponCost(v);
            // Uses the chassis definition's defence, not the vehicle's current one.
            if (c > 0 && !take_shared(v->weapon)) V += f.ChassisDefend(v->chassis) * c * (life - 240) / 256;
            // A flat bonus for each fuelled vehicle of nation 2, armed or not. After the final
            // division four of them are worth 780 / 260 = 3.
            if (bonus > 0 && v->nation == kNationArabian) V += bonus;
        } else if (const tbuilding* b = AsBuilding(o)) {
            if (b->side != s || life <= 250) continue;
            const int32_t cls = f.BuildingClass(b);
            if (cls == 32 || cls == 33) {
                int64_t supply = f.BaseSupplyPercent(b);
                if (supply >= 0) {
                    // Short supply is softened by a square root cut to whole tens: 24 gives 50, 50
                    // gives 70 and 99 gives 100.
                    if (supply < 100) supply = static_cast<int64_t>(std::sqrt(static_cast<double>(supply + 1))) * 10;
                    const int64_t g = supply * f.BuildingWeaponCost(b) / 100;
                    if (g > 0 && !take_shared(b->turret_weapon)) B += defence * g * (life - 235) / 256;
                }
            }
            // The added 1 lets a building kind with a time of 0 still count.
            if (ArtilleryClass(cls)) B += (f.BuildingKindTime(b->btype) + 1) * 10 * defence * (life - 235) / 256;
        }
    }
    return {StrengthWord(H / 200), StrengthWord(V / 260), StrengthWord(B / 330)};
}

} // namespace korv
