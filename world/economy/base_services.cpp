/*
 * Adapters that answer the lower world layers' questions about bases, marks, extensions and
 * experience by forwarding to this layer's free functions. The two hook classes keep no state of
 * their own, so a single instance of each serves the whole game and InstallBaseServices can hand
 * out static ones. Objects arrive as plain tjednotka pointers and are narrowed with AsBuilding
 * before building fields are read. The last two functions clear and hash the global lists these
 * answers draw on.
 */
#include "world/economy/base_services.h"

#include "world/economy/bases.h"
#include "world/economy/crates.h"
#include "world/economy/experience.h"
#include "world/economy/extensions.h"
#include "world/economy/mapmarks.h"
#include "world/economy/params.h"
#include "world/economy/remote_links.h"
#include "world/objects/hasher.h"
#include "world/rules/def_buildings.h"
#include "world/units/queries.h"

namespace korv {

bool TBaseWorldLinks::BaseHasPower(int32_t base) {
    const tstore* s = GetBaseStore(base);
    return s != nullptr && s->potential > 0;
}

// Resources are numbered 1 to 3 and map to amount[0] to amount[2]; another number, or a base
// without a store, gives 0.
int32_t TBaseWorldLinks::BaseStore(int32_t base, int32_t resource) {
    const tstore* s = GetBaseStore(base);
    return s != nullptr && resource >= 1 && resource <= 3 ? s->amount[resource - 1] : 0;
}

bool TBaseWorldLinks::CanJoinBase(const tjednotka* a, const tjednotka* b) {
    const tbuilding* ab = AsBuilding(a);
    // The base comes from a and the candidate is b, so swapping them asks a different question.
    // The korv:: prefix is needed because the member of the same name hides the free function.
    return ab != nullptr && korv::CanJoinBase(b, ab->base);
}

int32_t TBaseWorldLinks::MapMarkKindAt(int32_t x, int32_t y, int32_t side) { return korv::MapMarkKindAt(x, y, side); }

bool TBaseWorldLinks::HasFuelStock(const tjednotka* b) { return BaseHasFuelFor(b); }

void TBaseObjMapHooks::RemoveTeleportExitMark(tjednotka* o) {
    if (const tbuilding* b = AsBuilding(o)) RemoveMapMark(b->teleport_x, b->teleport_y, kMarkTeleportExit);
}
void TBaseObjMapHooks::RemoveMine(int32_t mark) { RemoveMapMarkNumber(mark); }
void TBaseObjMapHooks::RecalcParameters(tjednotka* o) { RecalcObjectParams(o); }
void TBaseObjMapHooks::DeriveSkillsFromExperience(tclovek* h) { SetLevelsFromExperience(h); }
void TBaseObjMapHooks::DeriveExperienceFromSkills(tclovek* h) { SyncAllSkillLevels(h); }
void TBaseObjMapHooks::AwardMissionExperience(tclovek* h, int32_t from_mission) {
    const int32_t now = CurrentMission();
    if (h == nullptr || from_mission <= 0 || now <= 0) return;
    // A new record's limits are still zero here (creation sets them after
    // this award); zero limits would swallow the whole catch-up, so the
    // award runs without limits.
    for (auto& l : h->limits) l = -1;
    // Both ends are left out: coming from mission 3 while mission 6 is running awards missions 4
    // and 5.
    for (int32_t k = from_mission + 1; k < now; ++k) GiveMissionExperience(h, k);
}
int16_t TBaseObjMapHooks::CreateBaseForDepot(tjednotka* o) {
    tbuilding* b = AsBuilding(o);
    if (b == nullptr) return 0;
    // Starting from 0 means the number returned was given by this call and is not left over from
    // before.
    b->base = 0;
    korv::CreateBaseForDepot(b);
    return b->base;
}
void TBaseObjMapHooks::RecalculateBases() { RecalcBase(0); }
void TBaseObjMapHooks::DissolveBaseOf(tjednotka* o) { RemoveBaseOfDepot(AsBuilding(o)); }
void TBaseObjMapHooks::RelinkExtensions(int32_t side) { korv::RelinkExtensions(side); }

// Returns 0 for no place, 1 for a place, and 2 for a place at a factory that already carries an
// extension of this kind.
int32_t TBaseObjMapHooks::FindExtensionPlace(int32_t kind, int32_t side, int32_t& x, int32_t& y, int32_t& dir) {
    if (kind < 1 || kind > MaxBuildings) return 0;
    tbuilding* factory = nullptr;
    // The search works on copies, so x, y and dir keep the caller's values when it fails.
    int32_t px = x, py = y, pf = dir;
    if (!korv::FindExtensionPlace(px, py, pf, factory, tdefbuildings.buildings[kind].nation, side)) return 0;
    x = px, y = py, dir = pf;
    for (pjednotka e : factory->ext) {
        const tbuilding* eb = AsBuilding(e);
        if (eb != nullptr && eb->btype == kind) return 2;
    }
    return 1;
}

bool TBaseObjMapHooks::HasResourceSource(int32_t kind, int32_t side, int32_t x, int32_t y) {
    return kind == 1 ? FindNearestOilSource(x, y, side) : FindNearestSiberiumSource(x, y, side);
}

int32_t TBaseObjMapHooks::DetectResourceSource(int32_t slot, int32_t x, int32_t y, int32_t level) {
    return korv::DetectResourceSource(slot, x, y, level);
}

void TBaseObjMapHooks::UnlinkRemoteVehicle(tjednotka* v) { korv::UnlinkRemoteVehicle(v); }
void TBaseObjMapHooks::DropCargo(tjednotka* o) { korv::DropCargo(o); }
void TBaseObjMapHooks::UnlinkControlledVehicles(tjednotka* h) { UnlinkAllRemoteVehicles(h); }
void TBaseObjMapHooks::DropSpecialCrates(int32_t n, int32_t x, int32_t y) {
    if (n > 0) DropSpecialCrate(x, y, n);
}

void InstallBaseServices() {
    // Function-local statics live until the program ends, so the installed pointers stay valid,
    // and a second call installs the same objects again.
    static TBaseWorldLinks links;
    static TBaseObjMapHooks hooks;
    SetWorldLinks(&links);
    SetObjMapHooks(&hooks);
}

void ClearBasesAndMarks() {
    ClearBases();
    ClearMapMarks();
}

void HashBasesAndMarks(TStateHasher& h) {
    h.Add(static_cast<uint8_t>(MultipleBases)), h.Add(static_cast<uint8_t>(SeparateStores));
    h.Add(static_cast<int32_t>(Pools.size()));
    for (const auto& s : Pools) {
        h.Add(s->side);
        h.AddArray(s->amount);
        h.Add(s->demand), h.Add(s->nominal), h.Add(s->supply), h.Add(s->potential), h.Add(s->supply_percent);
    }
    h.Add(static_cast<int32_t>(Bases.size()));
    for (const tbase& b : Bases) {
        h.Add(b.side);
        // The pool goes in by its number, since a pointer would differ between runs with equal
        // state; 0 stands for no store, as pool numbers start at 1.
        h.Add(b.store != nullptr ? GetPoolIndex(b.store) : 0);
        h.AddRef(b.depot);
    }
    h.Add(MapMarkCount);
    for (int32_t i = 0; i < MapMarkCount; ++i) {
        const thexmark& m = MapMarks[i];
        h.Add(m.x), h.Add(m.y), h.Add(m.kind), h.Add(m.owner);
        h.AddArray(m.known);
    }
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tbuilding* b = AsBuilding(ObjectTable[i]);
        if (b == nullptr) continue;
        for (const tjednotka* e : b->ext) h.AddRef(e);
        h.Add(b->low_power);
    }
}

} // namespace korv
