/*
 * Derives what the info panel shows from an object's current state, changing nothing in the
 * object. For icons, a helper for the object's kind fills two candidates, a and b, and
 * GetStatusIcons then places them. For the lists, the work in hand comes first and the matching
 * queued orders follow in queue order.
 */
#include "world/info/info_lists.h"

#include <algorithm>
#include <initializer_list>

#include "world/units/queries.h"

namespace korv {

namespace {

constexpr int32_t kProducing = 23, kResearching = 26, kPaused = 30, kBeingBuilt = 18;

bool OneOf(int32_t v, std::initializer_list<int32_t> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// Life above 250 is required unless IgnoresWounds exempts the object.
bool Able(const tjednotka* o) { return o->life > 250 || IgnoresWounds(o); }

bool WorkerClass(int32_t cls) { return OneOf(cls, {2, 3, 6, 7, 8}); }

void HumanIcons(const tclovek* h, int32_t& a, int32_t& b) {
    const int32_t idle = GetIdleMark(h);
    const bool in_building = AsBuilding(h->inside) != nullptr;
    // The order sets the priority: the idle marks come before the plain wait of more than 50 ticks
    // inside a building.
    if (Able(h) && idle == 1) a = 0;
    else if (IsReady(h) && idle == 2) a = 1;
    else if (h->idle_ticks > 50 && in_building) a = 0;
    if (in_building) b = 2;
    else if (AsVehicle(h->inside) != nullptr) b = 3;
}

void VehicleIcons(const tvehicle* v, int32_t& a, int32_t& b) {
    const int32_t idle = GetIdleMark(v);
    const bool ready = IsReady(v);
    // Missing fuel hides both idle marks. Mark 1 counts only for the listed weapons.
    if (v->out_of_fuel != 0) a = 7;
    else if (ready && idle == 1 && OneOf(v->weapon, {1, 11, 12, 13, 15, 30, 32, 49, 51, 52, 55})) a = 0;
    else if (ready && idle == 2) a = 1;
    // An empty driver's place shows icon 4 only while the vehicle is able; the missing controller
    // below has no such condition.
    if (Able(v) && v->control == 1 && v->driver == nullptr) b = 4;
    else if (v->control == 1 && v->driver != nullptr) b = 3;
    else if (v->control == 2 && v->controller == nullptr) b = 8;
    else if (v->control == 2) b = 9;
}

void BuildingIcons(const tbuilding* o, int32_t& a, int32_t& b) {
    const int32_t cls = BuildingClassOf(o);
    const bool able = Able(o);
    // Paused work comes before a missing turret weapon, and that before idleness. Activities 0 and
    // 24 both count as idle here.
    if (able && o->activity == kPaused) a = 10;
    else if ((cls == 32 || cls == 33) && o->turret_weapon <= 1) a = 5;
    else if (able && (o->activity == 0 || o->activity == 24) && WorkerClass(cls)) a = 0;
    if (able && o->low_power != 0) b = 6;
    else if (able && o->idle_ticks > 50 && !OneOf(o->activity, {0, 24, kPaused}) && WorkerClass(cls)) b = 4;
    else if (able && cls == 32 && o->occupant_count == 0) b = 4;
}

} // namespace

tstatusicons GetStatusIcons(const tjednotka* o) {
    // -1 means no icon. An object of none of the three kinds, or a building under construction,
    // keeps both and gets the empty result.
    int32_t a = -1, b = -1;
    if (const tclovek* h = AsHuman(o)) HumanIcons(h, a, b);
    else if (const tvehicle* v = AsVehicle(o)) VehicleIcons(v, a, b);
    else if (const tbuilding* k = AsBuilding(o); k != nullptr && k->activity != kBeingBuilt) BuildingIcons(k, a, b);
    tstatusicons r;
    // With b set, a may still be -1, which leaves the first place empty.
    if (b != -1) r.first = a, r.second = b;
    else if (a != -1) r.second = a;
    return r;
}

tproductionlist GetProductionParts(const tbuilding* b) {
    tproductionlist l;
    if (b == nullptr) return l;
    if (b->activity == kProducing || b->activity == kPaused)
        l.parts[l.count++] = {b->construct[0], b->construct[1], b->construct[2], b->construct[3]};
    // The item in hand uses up one of the ten places, and the count is tested before each write to
    // stay inside the array.
    for (const torder* o = b->orders; o != nullptr && l.count < kInfoListMax; o = o->next)
        if (o->code == 'j') l.parts[l.count++] = {o->p4 % 256, o->p4 / 256, o->p5 % 256, o->p5 / 256};
    return l;
}

tresearchlist GetResearchList(const tbuilding* b) {
    tresearchlist l;
    if (b == nullptr) return l;
    if (b->activity == kResearching || b->activity == kPaused) l.techs[l.count++] = b->research;
    // Same limit as for production, but here p4 is the technology number as a whole.
    for (const torder* o = b->orders; o != nullptr && l.count < kInfoListMax; o = o->next)
        if (o->code == 'i') l.techs[l.count++] = o->p4;
    return l;
}

} // namespace korv
