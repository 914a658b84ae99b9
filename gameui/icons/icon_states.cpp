/*
 * Decides which command icons are hidden, enabled, disabled with a reason or done, and which icon
 * group the panel uses. UpdateIconStates copies the old states, fills a TPass with facts about the
 * acting unit and picks the group, then runs the building, vehicle, builder and human rules that
 * fit the input mode. The rules write straight into the icon table through TPass, and a later
 * write replaces an earlier one, so their order is part of the result. Some rules also read states
 * written earlier in the same pass. A final comparison with the copy sets IconStatesChanged.
 */
#include "gameui/icons/icon_states.h"

#include <initializer_list>

#include "behaviour/unit_pass.h"
#include "core/lang.h"
#include "gameui/icons/factory_choices.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/projection.h"
#include "gameui/selection/selection.h"
#include "world/economy/bases.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_vehicles.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

// Has to be written before the rules run, because BuildingRules reads it to recognise groups 23,
// 30 and 31.
uint8_t SelectionIconGroup = 0;
bool IconStatesChanged = false;

namespace {

TIconStateHooks g_default_hooks;
TIconStateHooks* g_hooks = &g_default_hooks;

// Icon codes the rules name.
enum : int32_t {
    kMove = 2, kStop = 3, kFortStop = 4, kAttack = 5, kAttackGround = 6, kAttackPrior = 7, kAttackNo = 8,
    kExitVehicle = 9, kFree = 10, kHold = 11, kStandGround = 12, kSleepOn = 13, kSleepOff = 14, kSpaceOn = 16,
    kTimeOn = 17, kWalk = 18, kCrawl = 19, kPlaceDelayedCharge = 20, kPlaceExp = 21, kFireExp = 22,
    kRecycleVehicle = 24, kTame = 27, kTameAr = 28, kContaminate = 35, kPlaceTeleportExit = 36,
    kPlaceTeleportExit2 = 37, kCraneRepairBuilding = 39, kPlaceHiddenCamera = 41, kUpgradeBuilding = 43,
    kUpgradeArmory = 44, kEverybodyExit = 45, kExitBuilding = 46, kConstructVehicle = 47, kSabreOn = 48,
    kCarabineOn = 49, kSelfDestruction = 50, kCargoUnload = 51, kCargoUnload2 = 52, kPutDown = 53,
    kBDepot = 57, kBuildBehemoth = 71, kRebuildToBunker = 72, kRebuildToTurret = 73, kFirstResearch = 75,
    kLastResearch = 146, kCPSoldier = 148, kCPMechanic = 149, kCPScientist = 150, kCPEngineer = 151,
    kCPAmericanSniper = 152, kCPRussianBazooker = 153, kCPArabianMortarer = 154, kCPKamikaze = 155,
    kCPSoldierF = 156, kCPMechanicF = 157, kCPScientistF = 158, kCPEngineerF = 159, kLabWeapon = 160,
    kFETrack = 166, kFERadar = 170, kFERadio = 172, kTransportStop = 181, kUpgradeLab1 = 182, kUpgradeLab2 = 183,
    kOptoResearch1 = 184, kVehTransport = 197, kDepotTransport = 198, kInfect = 34, kVehBuild = 201,
    kBuildResources = 202, kBuildFortification = 204, kFactoryAddExtension = 205, kLabBasicResearch = 206,
    kReplaceWeapon = 207, kActionPause = 208, kActionResume = 209, kActionCancel = 210, kLinkToCT = 211,
    kUnLink = 212, kCTLink = 213, kCTUnLink = 214, kMakeInvisible = 215, kPlaceWeapon = 216, kPlaceWeapon2 = 217,
    kCancelPlaceWeapon = 218, kUseArtefact1 = 219, kPatrol = 234, kPatrol2 = 235, kLinkToBase = 236, kBury = 237,
    kMaintenance = 238,
};

bool In(int32_t v, std::initializer_list<int32_t> set) {
    for (int32_t x : set)
        if (x == v) return true;
    return false;
}

// Weapon 0, an empty mount, is not listed and gives false, so a caller that needs a real combat
// weapon tests for 0 as well.
bool NonCombatWeapon(int32_t w) { return In(w, {1, 11, 12, 13, 15, 30, 32, 49, 51, 52, 55}); }

// The whole working context of one pass.
struct TPass {
    TIconInfo* icons = nullptr;
    tjednotka* a = nullptr;
    const tjednotka* leader = nullptr;
    // LB and LH describe the leader while H, V and B describe the acting unit. For a person inside
    // a building, B and LH can be true while LB is false; the rules then look at the leader
    // instead of at the occupants.
    bool H = false, V = false, B = false, LB = false, LH = false, BA = false, R = false, W = false;
    int32_t n = 0, s = 0, cls = -1, activity = 0, weapon = 0;

    TIconState& St(int32_t code) { return icons[code].state; }
    void Set(int32_t code, bool f) { St(code) = SetIconState(f); }
    // A class outside the restriction table counts as not allowed. A building without an upgrade
    // reaches this as class -1, which hides the upgrade icons.
    bool Allowed(int32_t c) const { return c >= 0 && c < kRestrictionItems && Restrictions[c][s] != 0; }
    // Taken after the projection, so the research icons can differ from Researched and Available,
    // which do not go through this table. It must be set before ResearchIconRule runs.
    const TResearchWork* work = nullptr; // what the research icons see
    bool Researched(int32_t t) const { return HasResearched(s, t); }
    bool WorkResearched(int32_t t) const { return t >= 1 && t <= kTechCount && work->researched[t] != 0; }
    bool WorkAvailable(int32_t t) const { return t >= 1 && t <= kTechCount && work->available[t] != 0; }
    bool Available(int32_t t) const { return t >= 1 && t <= kTechCount && TechState[t][s].allowed != 0; }

    // GetResearchIcon returns an icon code, which works as an index because the table rows are in
    // code order. Technology 17 gives icon 96 and so text 174; a number outside 1 to 72 gives an
    // empty reason.
    std::u16string RequirementOf(int32_t t) const {
        const int32_t icon = GetResearchIcon(t);
        return icon >= 0 ? TextById(icons[icon].requirement) : std::u16string{};
    }
    void FlagRule(int32_t code, bool applies, bool ok, int32_t text) {
        if (!applies) St(code) = {kIconHidden, {}, 0};
        else if (ok) St(code) = {kIconEnabled, {}, 0};
        else St(code) = {kIconDisabled, text > 0 ? TextById(text) : std::u16string{}, 0};
    }
    // Researched is tested first, so a finished technology enables the icon even if it is no
    // longer allowed. An allowed but unfinished one shows the icon disabled with its requirement;
    // otherwise the icon returns to its default state.
    void TechRule(int32_t code, int32_t t, bool applies) {
        if (!applies) St(code) = {};
        else if (Researched(t)) St(code) = {kIconEnabled, {}, 0};
        else if (Available(t)) St(code) = {kIconDisabled, RequirementOf(t), 0};
        else St(code) = {};
    }
    void TechAllowedRule(int32_t code, int32_t t, bool applies, bool allowed) {
        TechRule(code, t, applies);
        if (applies && !allowed) St(code) = {};
    }
    // Here the extra check outranks the technology: when ok is false its text replaces whatever
    // TechRule chose, and a forbidden class outranks both.
    void TechCheckRule(int32_t code, int32_t t, bool applies, int32_t text, bool ok, bool allowed) {
        TechRule(code, t, applies);
        if (!applies) return;
        if (!allowed) St(code) = {};
        else if (!ok) St(code) = {kIconDisabled, TextById(text), 0};
    }
    // The reason names the first technology still missing. With 22 done, 23 unfinished and both
    // allowed, the icon is disabled with the requirement of 23, text 238.
    void BothTechRule(int32_t code, int32_t t1, int32_t t2, bool applies) {
        St(code) = {};
        if (!applies) return;
        if (Researched(t1) && Researched(t2)) St(code) = {kIconEnabled, {}, 0};
        else if (Available(t1) && Available(t2)) St(code) = {kIconDisabled, RequirementOf(Researched(t1) ? t2 : t1), 0};
    }
    // The tests run in order of precedence: a level replaced by its successor, done, not on offer,
    // a missing prerequisite, a missing artefact, and at last enabled. The first that matches
    // returns, so moving one changes which state wins.
    void ResearchIconRule(int32_t code, int32_t t) {
        St(code) = {};
        if (t < 1 || t > kTechCount || n < 1 || n > 3) return;
        const tdeftech& d = tech_table[t];
        const bool mine = d.nations[n - 1];
        // These are the first two levels of each three-level series. Once level t is done and t +
        // 1 is available, the icon goes and the next level's icon takes over: with 48 done and 49
        // available, icon 126 gives way to 127. Third levels such as 50 are not listed and remain
        // as done.
        if (In(t, {48, 49, 51, 52, 54, 55, 57, 58, 60, 61, 63, 64, 66, 67}) && WorkResearched(t) && WorkAvailable(t + 1))
            return;
        if (WorkResearched(t) && mine) {
            St(code).state = kIconDone;
            return;
        }
        if (!mine || WorkResearched(t) || !WorkAvailable(t)) return;
        for (uint8_t req : d.required) {
            if (req != 0 && !WorkResearched(req)) {
                St(code) = {kIconDisabled, RequirementOf(req), 0};
                return;
            }
        }
        if (t == 24 && LocalSide < kSides && ArtifactResearch[LocalSide] == 0) {
            St(code) = {kIconDisabled, TextById(464), 0};
            return;
        }
        St(code) = {kIconEnabled, {}, 0};
    }
};

int32_t VehicleTypeOf(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    if (v == nullptr || v->chassis == 0 || v->chassis > MaxChassis) return 0;
    return tdefvehicles.chassis[v->chassis].vehicle_type;
}

int32_t WeaponOf(const tjednotka* o) {
    if (const tvehicle* v = AsVehicle(o)) return v->weapon;
    if (const tbuilding* b = AsBuilding(o)) return b->turret_weapon;
    return 0;
}

int32_t UpgradeOf(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    if (b == nullptr || b->btype == 0 || b->btype > MaxBuildings) return 0;
    const int32_t to = tdefbuildings.buildings[b->btype].upgraded_to;
    return to > 0 && to <= MaxBuildings ? to : 0;
}

bool HasOrders(const tjednotka* o) { return o != nullptr && o->orders != nullptr; }
bool FirstOrderRepeats(const tjednotka* o) { return HasOrders(o) && o->orders->repeat != 0; }

// a. The professions the building's people may change to.
void ProfessionRules(TPass& p) {
    // Without anyone who may change, no profession is offered.
    for (int32_t c = kCPSoldier; c <= kCPEngineerF; ++c) p.Set(c, false);
    const tbuilding* b = AsBuilding(p.a);
    if (b == nullptr) return;
    bool P[22] = {};
    bool any = false;
    auto add_from = [&](const tjednotka* h) {
        if (h == nullptr || h->activity == 22) return;
        for (int32_t c = 1; c <= 21; ++c) {
            int32_t cls = c;
            if (CanRetrainIn(h, b, cls) && cls >= 1 && cls <= 21) P[cls] = any = true;
        }
    };
    // With the building itself as leader only its selected occupants count; otherwise the person
    // leading the selection decides alone. The limit of 16 bounds the walk over the occupant list.
    if (p.LB) {
        for (int32_t i = 0; i < b->occupant_count && i < 16; ++i)
            if (b->occupants[i] != nullptr && b->occupants[i]->selected != 0) add_from(b->occupants[i]);
    } else {
        add_from(p.leader);
    }
    if (!any) return;
    // Groups 12 to 20 are building classes 0 to 8 plus 12, so a G of 16 or 17 means class 4 or 5.
    // Group 36 is class 35, and the icons ending in F serve it alone.
    const int32_t G = GetObjectIconGroup(b);
    p.Set(kCPSoldier, (G == 16 || G == 17) && (P[1] || P[15]));
    p.Set(kCPMechanic, (G == 14 || G == 15) && P[3]);
    p.Set(kCPScientist, (G >= 18 && G <= 20) && P[4]);
    p.Set(kCPEngineer, (G == 12 || G == 13) && (P[2] || P[16]));
    p.Set(kCPSoldierF, G == 36 && P[1]);
    p.Set(kCPEngineerF, G == 36 && P[2]);
    p.Set(kCPMechanicF, G == 36 && P[3]);
    p.Set(kCPScientistF, G == 36 && P[4]);
    p.Set(kCPAmericanSniper, G == 17 && P[5]);
    p.Set(kCPArabianMortarer, G == 17 && P[8]);
    p.Set(kCPRussianBazooker, G == 17 && P[9]);
    // Class 17 is offered only while nobody can become class 8, so the two icons do not appear
    // together.
    p.Set(kCPKamikaze, G == 17 && P[17] && !P[8]);
}

// b. Armouries, barracks and breastworks act through their people.
void FortRules(TPass& p) {
    const tbuilding* b = AsBuilding(p.a);
    if (b == nullptr) return;
    bool ground = false, space = false, time = false, sleep = false, fire = false;
    auto add = [&](const tjednotka* h) {
        if (h == nullptr) return;
        const int32_t ct = GetHumanClassType(h);
        if (In(h->attack_kind, {4, 6, 7, 19, 23})) ground = true;
        if (p.Researched(29) && ct == 9) space = true;
        if (p.Researched(28) && ct == 9) time = true;
        if (p.Researched(13) && ct == 5) sleep = true;
        const tclovek* c = AsHuman(h);
        if (p.Researched(18) && c != nullptr && c->charge > 0 && h->nation == 2) fire = true;
    };
    // Unlike in ProfessionRules, occupants count here whether selected or not.
    if (p.LB) {
        for (int32_t i = 0; i < b->occupant_count && i < 16; ++i) add(b->occupants[i]);
    } else {
        add(p.leader);
    }
    const bool occupied = b->occupant_count > 0;
    p.Set(kStop, occupied);
    p.Set(kFortStop, occupied);
    p.Set(kAttack, occupied);
    p.Set(kAttackGround, ground);
    p.Set(kSpaceOn, space);
    p.Set(kTimeOn, time);
    // Sleep gives way to time. The charge icon below gives way to the soldier icon, whose state
    // ProfessionRules has just written, so that function has to run before this one.
    p.Set(kSleepOn, sleep && !time);
    p.Set(kFireExp, fire && p.St(kCPSoldier).state != kIconEnabled);
}

// c. Artefacts of the local side.
void ArtefactRules(TPass& p) {
    const tbuilding* b = AsBuilding(p.a);
    const int32_t side = LocalSide < kSides ? LocalSide : 0;
    for (int32_t j = 1; j <= kArtifactSlots; ++j) {
        // The value says where the artefact works: a positive one is the number of one particular
        // unit, 0 means any building of class 6 to 8, and a negative one names an add-on class.
        // With -10, a class 7 building needs class 10 as its first add-on, while a class 8
        // building may have it as either.
        const int32_t k = ArtifactUse[side][j].mode, place = ArtifactUse[side][j].value;
        bool usable = place > 0 && place == p.a->number;
        if (place == 0 && p.cls >= 6 && p.cls <= 8) usable = true;
        if (place < 0 && b != nullptr) {
            const int32_t a1 = GetBuildingClass(b->addon1), a2 = GetBuildingClass(b->addon2);
            if ((p.cls == 7 || p.cls == 8) && -place == a1) usable = true;
            if (p.cls == 8 && -place == a2) usable = true;
        }
        // Mode 0 hides the icon, mode 1 shows it disabled with text 465 and other modes enable it.
        // Slot 1 is icon 219, slot 3 is icon 221.
        p.FlagRule(kUseArtefact1 + j - 1, usable && k != 0, k != 1, 465);
    }
}

// d. Stand ground, free and hold by the local side's option.
void StandGroundRules(TPass& p) {
    // With the option off, one icon looks pressed while attack_flag is 0. With it on, Free and
    // Hold take its place, and since each also listens to a side flag for the selected units, both
    // can look pressed at once.
    const bool engaged = p.a->attack_flag != 0;
    if (!GetSideGameOption(LocalSide, GO_PermanentStandGround)) {
        p.St(kStandGround) = SetIconStateValue(true, engaged ? 0 : 1);
        p.Set(kFree, false);
        p.Set(kHold, false);
    } else {
        p.Set(kStandGround, false);
        p.St(kFree) = SetIconStateValue(true, g_hooks->SideStateFlag(p.s, 6) || engaged ? 1 : 0);
        p.St(kHold) = SetIconStateValue(true, g_hooks->SideStateFlag(p.s, 5) || !engaged ? 1 : 0);
    }
}

void BuildingRules(TPass& p) {
    const tbuilding* b = AsBuilding(p.a);
    const bool lab_idle = p.BA && !In(p.activity, {18, 26, 30});
    // Has to come before the next statement, which reads these states back: the basic research
    // icon opens group 56 and shows only if one of that group's icons has a state from 1 to 3.
    for (int32_t c = kFirstResearch; c <= kLastResearch; ++c) p.ResearchIconRule(c, p.icons[c].technology);
    p.Set(kLabBasicResearch, lab_idle && IconGroupHasShownIcon(kLabBasicResearch, 1, 3));
    p.St(kUpgradeLab1) = SetIconStateMask(lab_idle && p.cls == 6, p.Allowed(7));
    p.St(kUpgradeLab2) = SetIconStateMask(lab_idle && p.cls == 7, p.Allowed(8));
    const int32_t a1 = b != nullptr ? GetBuildingClass(b->addon1) : 0;
    const int32_t a2 = b != nullptr ? GetBuildingClass(b->addon2) : 0;
    static constexpr int32_t kLabClass[6] = {15, 10, 13, 14, 12, 11}; // opto, weapon, bio, time, comp, sib
    for (int32_t k = 0; k < 6; ++k) {
        p.Set(kOptoResearch1 + 2 * k, lab_idle && b != nullptr && b->addon1 != 0 && a1 == kLabClass[k]);
        p.Set(kOptoResearch1 + 2 * k + 1, lab_idle && b != nullptr && b->addon2 != 0 && a2 == kLabClass[k]);
    }
    ProfessionRules(p);
    if (In(p.cls, {4, 5, 31})) FortRules(p);
    // Holds the class of the add-on a class 7 laboratory already has, so the six icons below do
    // not offer it again. Icon 160 stands for class 10, and so on up to 165 for class 15.
    const int32_t L = p.cls == 7 ? a1 : 0;
    const bool n13 = p.n >= 1 && p.n <= 3;
    p.St(kLabWeapon + 0) = SetIconStateMask(n13 && L != 10, p.Allowed(10));
    p.St(kLabWeapon + 1) = SetIconStateMask(n13 && L != 11, p.Allowed(11));
    p.St(kLabWeapon + 2) = SetIconStateMask((p.n == 1 || p.n == 3) && L != 12, p.Allowed(12));
    p.St(kLabWeapon + 3) = SetIconStateMask(p.n == 2 && L != 13, p.Allowed(13));
    p.St(kLabWeapon + 4) = SetIconStateMask(p.n == 3 && L != 14, p.Allowed(14));
    p.St(kLabWeapon + 5) = SetIconStateMask((p.n == 1 || p.n == 2) && L != 15, p.Allowed(15));
    const int32_t up = UpgradeOf(p.a);
    const bool upgradable = p.BA && p.activity == 0 && up != 0;
    const int32_t up_class = up != 0 ? tdefbuildings.buildings[up].building_class : -1;
    p.St(kUpgradeBuilding) = SetIconStateMask(upgradable, p.Allowed(up_class));
    p.St(kUpgradeArmory) = SetIconStateMask(upgradable, p.Allowed(up_class));
    p.Set(kEverybodyExit, p.LB && b != nullptr && b->occupant_count > 0 && In(p.activity, {0, 23, 24, 25, 26, 60}));
    const int32_t base_group = SelectionIconGroup;
    p.Set(kActionPause, (p.BA && In(p.activity, {23, 26, 60})) || (base_group == 23 && p.activity != 30));
    p.Set(kActionResume, p.BA && p.activity == 30);
    p.Set(kActionCancel, p.BA && base_group != 23 && In(p.activity, {23, 26, 30, 60}));
    if (p.BA && p.activity == 0) {
        const TChosenParts c = ChosenPartsOf(p.a);
        int32_t text = 0;
        if (CheckVehicleDesign(c.part[0], c.part[1], c.part[2], c.part[3], text)) p.Set(kConstructVehicle, true);
        else p.St(kConstructVehicle) = {kIconDisabled, TextById(text), 0};
    } else {
        p.Set(kConstructVehicle, false);
    }
    const bool in_base = FindBaseOfBuilding(p.a) > 0;
    p.FlagRule(kRebuildToBunker, p.Allowed(32), in_base, 459);
    p.TechCheckRule(kRebuildToTurret, 32, p.n == 1 || p.n == 3, 459, in_base, p.Allowed(33));
    const bool transporting = b != nullptr && b->activity == 24;
    p.Set(kDepotTransport, !transporting && SideBaseCount(p.s) > 1);
    p.Set(kTransportStop, transporting);
    p.FlagRule(kCTLink, p.s == LocalSide, FindFreeController(p.a) != nullptr, 469);
    p.Set(kCTUnLink, p.s == LocalSide && FindActiveController(p.a) != nullptr);
    p.TechRule(kPlaceTeleportExit2, 38, p.n == 3);
    p.Set(kLinkToBase, CanRelinkToBase(p.a));
    ArtefactRules(p);
    if (base_group == 30 || base_group == 31) {
        // An empty mount offers placing a weapon and a filled one offers replacing it; during
        // activity 37 both give way to the cancel icon. Placing needs a factory of the same side
        // and nation, while replacing reads side flag 4.
        const int32_t mounted = p.weapon;
        p.Set(kFortStop, p.BA && mounted != 0 && !NonCombatWeapon(mounted));
        p.FlagRule(kPlaceWeapon, p.BA && p.activity != 37 && mounted == 0, SideHasFactoryFor(p.s, p.n), 439);
        p.FlagRule(kReplaceWeapon, p.BA && p.activity != 37 && mounted != 0, g_hooks->SideStateFlag(p.s, 4), 439);
        p.Set(kCancelPlaceWeapon, p.activity == 37);
        p.Set(kPlaceWeapon2, true);
        if (mounted != 0 && mounted == ChosenPartsOf(p.a).part[3]) p.St(kPlaceWeapon2) = {kIconDisabled, TextById(440), 0};
    }
    p.Set(kPatrol2, false);
    // A patrol icon replaces Stop while Shift is held. Classes 2 and 3 use kPatrol2 and also
    // accept a leader in activity 23 without queued orders; the classes listed for kPatrol need
    // orders.
    if (g_hooks->ShiftHeld()) {
        const bool patrol2 = (p.cls == 2 || p.cls == 3) && (HasOrders(p.a) || (p.leader != nullptr && p.leader->activity == 23));
        p.St(kPatrol2) = SetIconStateValue(patrol2, FirstOrderRepeats(p.a) ? 1 : 0);
        if (patrol2) p.Set(kStop, false);
        const bool patrol = In(p.cls, {4, 5, 31, 32, 33}) && HasOrders(p.a);
        p.Set(kPatrol, patrol);
        if (patrol) p.Set(kStop, false);
    }
}

void VehicleRules(TPass& p, bool own) {
    const tvehicle* v = AsVehicle(p.a);
    const int32_t vt = VehicleTypeOf(p.a);
    const bool cargo = In(p.weapon, {12, 32, 51}) && v != nullptr && v->cargo_total > 0;
    if (own) {
        p.Set(kVehTransport, In(p.weapon, {12, 32, 51}));
        p.Set(kVehBuild, In(p.weapon, {13, 52}));
        p.Set(kCraneRepairBuilding, In(p.weapon, {13, 52}));
        p.Set(kRecycleVehicle, vt != 2 && vt != 3 && g_hooks->SideStateFlag(p.s, 4));
        p.Set(kMaintenance, v != nullptr && v->control == 1 && v->driver != nullptr &&
                                GetHumanClassType(v->driver) == 3);
        // Type 2 vehicles go without the stand-ground icons, because UpdateIconStates has already
        // hidden all three.
        if (vt != 2) StandGroundRules(p);
    }
    p.Set(kCargoUnload, own && cargo);
    p.Set(kCargoUnload2, !own && cargo);
    p.FlagRule(kCTLink, own && p.weapon == 31, FindFreeController(p.a) != nullptr, 469);
    p.Set(kCTUnLink, p.weapon == 31 && FindActiveController(p.a) != nullptr);
    p.Set(kLinkToCT, false);
    p.Set(kUnLink, v != nullptr && v->control == 2);
    p.TechRule(kSelfDestruction, 43, p.n == 2);
    // Comes last because it overrides the maintenance state set above: a vehicle that can be
    // unlinked from its active controller does not show maintenance.
    if (p.St(kCTUnLink).state == kIconEnabled) p.Set(kMaintenance, false);
}

// One building or factory extension that a builder may place. A tech of 0 means no research is
// needed; cls is the class looked up in the mission's restrictions and equals what
// GetIconBuildingClass gives for the icon.
struct TBuilderRow {
    int32_t icon, tech;
    std::initializer_list<int32_t> nations; // empty: all
    int32_t cls;
};

void BuilderRules(TPass& p) {
    static const TBuilderRow kRows[] = {
        {166, 0, {1, 2, 3}, 16}, {167, 39, {1, 2, 3}, 17}, {168, 40, {1, 2, 3}, 18}, {169, 0, {1, 3}, 19},
        {171, 21, {1, 2, 3}, 21}, {173, 0, {2}, 23},     {174, 27, {1, 3}, 24},     {175, 10, {1}, 25},
        {63, 35, {1, 2}, 27},      {65, 21, {1, 2, 3}, 28}, {64, 46, {1, 2, 3}, 26}, {66, 0, {}, 29},
        {67, 20, {}, 30},          {61, 15, {1}, 36},      {69, 0, {}, 32},          {70, 32, {1, 3}, 33},
        {68, 0, {}, 31},           {57, 0, {}, 0},         {58, 0, {}, 2},           {59, 0, {}, 4},
        {60, 0, {}, 6},            {62, 38, {3}, 34},
    };
    // For icon 70, nation 2 fails the {1, 3} test and the icon falls back to its default state.
    // For nation 1 with technology 32 allowed but unfinished it is disabled with text 138, unless
    // class 33 is restricted.
    for (const TBuilderRow& r : kRows) {
        const bool nation = r.nations.size() == 0 || In(p.n, r.nations);
        if (r.tech != 0) p.TechAllowedRule(r.icon, r.tech, nation, p.Allowed(r.cls));
        else p.St(r.icon) = SetIconStateMask(nation, p.Allowed(r.cls));
    }
    p.Set(kFERadio, false);
    const bool R1 = p.n == 1 || p.n == 2, R2 = p.n == 2;
    TIconState& radar = p.St(kFERadar);
    radar = {};
    if (R1 || R2) {
        if (p.Researched(6) || p.Researched(15)) radar = {kIconEnabled, {}, 0};
        else if (p.Available(6) || p.Available(15)) radar = {kIconDisabled, p.RequirementOf(6), 0};
        if (!((R1 && p.Allowed(20)) || (R2 && p.Allowed(22)))) radar = {};
    }
    // These three open the groups that hold the icons judged above, so they must follow them; an
    // opener with nothing to show inside stays hidden.
    p.Set(kBuildResources, IconGroupHasShownIcon(kBuildResources, 1, 2));
    p.Set(kBuildFortification, IconGroupHasShownIcon(kBuildFortification, 1, 2));
    p.Set(kFactoryAddExtension, p.Allowed(3) && IconGroupHasShownIcon(kFactoryAddExtension, 1, 2));
}

void HumanRules(TPass& p) {
    const tclovek* h = AsHuman(p.a);
    if (h == nullptr) return;
    const bool inside_building = ContainerOf(h) != nullptr && ContainerOf(h)->kind == kKindBuilding;
    const bool inside = ContainerOf(h) != nullptr;
    const int32_t ct = GetHumanClassType(h);
    StandGroundRules(p);
    p.TechRule(kPlaceHiddenCamera, 17, p.n == 2);
    p.TechRule(kContaminate, 26, p.n == 2);
    p.Set(kPutDown, h->cargo_amount > 0);
    const bool crawling = h->crawl != 0 && h->activity != 16;
    p.St(kWalk) = SetIconStateValue(true, crawling ? 0 : 1);
    p.St(kCrawl) = SetIconStateValue(true, crawling ? 1 : 0);
    p.TechRule(kMakeInvisible, 16, p.n == 1 && !inside && h->activity != 43);
    // Only an enabled icon is downgraded for the missing side flag 0, so a technology reason
    // written by TechRule is kept.
    if (p.St(kMakeInvisible).state == kIconEnabled && !g_hooks->SideStateFlag(p.s, 0))
        p.St(kMakeInvisible) = {kIconDisabled, TextById(437), 0};
    p.TechRule(kPlaceTeleportExit, 38, p.n == 3);
    p.BothTechRule(kBuildBehemoth, 22, 23, p.n == 3);
    p.TechRule(kInfect, 33, p.n == 3);
    p.TechRule(kPlaceDelayedCharge, 42, p.n == 2 && !inside_building);
    p.TechRule(kPlaceExp, 18, h->charge == 0 && p.n == 2 && !inside_building);
    p.TechRule(kFireExp, 18, h->charge != 0 && p.n == 2 && !inside_building);
    p.TechRule(kSpaceOn, 29, ct == 9);
    p.TechRule(kTimeOn, 28, ct == 9);
    p.TechRule(kSleepOn, 13, ct == 5);
    p.Set(kSleepOff, false);
    p.TechRule(kTame, 1, !inside_building && ct == 4);
    // The current aim mode hides its own icon. For other classes these three icons keep their
    // starting state, but only group 11 contains them.
    if (ct == 11) {
        p.Set(kTameAr, true);
        p.Set(kSabreOn, h->aim_mode != 1);
        p.Set(kCarabineOn, h->aim_mode != 2);
    }
}

} // namespace

// The facts the unit pass gathers for each side: 0 an opto add-on to make
// people invisible, 4 a factory (to recycle or replace a weapon), 5 and 6 a
// selected unit holding or free.
bool TIconStateHooks::SideStateFlag(int32_t side, int32_t flag) { return SideFactFlag(side, flag); }

TIconStateHooks& IconStateHooks() { return *g_hooks; }
// Keeps the pointer and takes no ownership, so the object has to live until it is replaced. Null
// brings back the defaults.
void SetIconStateHooks(TIconStateHooks* hooks) { g_hooks = hooks != nullptr ? hooks : &g_default_hooks; }

tjednotka* IconActingUnit() {
    tjednotka* lead = SelectionLeader();
    if (tjednotka* c = ContainerOf(lead)) return c;
    if (tjednotka* f = ExtensionFactoryOf(lead)) return f;
    return lead;
}

// Reads the states as they stand now, so the caller must have judged the group's icons first. The
// scan starts at 2 to leave out the cancel icons 0 and 1, which are not content. An icon with
// opens 0 finds the real group 0, so the answer is meaningful only for icons that open a group.
bool IconGroupHasShownIcon(int32_t icon, uint8_t low, uint8_t high) {
    const TIconInfo* t = IconTable();
    const int32_t gi = FindIconGroup(t[icon].opens);
    if (gi < 0) return false;
    const TIconSet& set = IconGroupTable()[gi].shared;
    for (int32_t c = 2; c < kIconCount; ++c)
        if (set.test(static_cast<size_t>(c)) && t[c].state.state >= low && t[c].state.state <= high) return true;
    return false;
}

bool SideHasFactoryFor(int32_t side, int32_t nation) {
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr || o->kind != kKindBuilding || o->placed == 0 || o->side != side || o->nation != nation)
            continue;
        const int32_t c = BuildingClassOf(o);
        if (c == 2 || c == 3) return true;
    }
    return false;
}

int32_t SideBaseCount(int32_t side) {
    int32_t count = 0;
    for (const tbase& b : Bases)
        if (b.side == side) ++count;
    return count;
}

void UpdateIconStates() {
    TIconInfo* icons = IconTable();
    // Taken before the first write, so a state that changes and changes back within the pass does
    // not count as a change.
    TIconState before[kIconCount];
    for (int32_t i = 0; i < kIconCount; ++i) before[i] = icons[i].state;

    TPass p;
    p.icons = icons;
    p.leader = SelectionLeader();
    // While Shift is held the icons act with the leader as its queued orders leave it.
    const TIconActing acting = ProjectIconActingUnit(g_hooks->ShiftHeld());
    p.work = &ResearchWorkTable();
    p.a = acting.unit;
    tjednotka* a = p.a;
    if (a != nullptr) {
        p.H = a->kind == kKindHuman;
        p.V = a->kind == kKindVehicle;
        p.B = a->kind == kKindBuilding;
        p.LB = p.leader != nullptr && p.leader->kind == kKindBuilding;
        p.LH = p.leader != nullptr && p.leader->kind == kKindHuman &&
               (ContainerOf(p.leader) == nullptr || ContainerOf(p.leader)->kind != kKindVehicle);
        p.BA = p.B;
        p.R = acting.ready >= 0 ? acting.ready != 0 : IsReady(a);
        p.W = HasAttackValues(a);
        p.n = a->nation;
        p.s = a->side;
        p.cls = BuildingClassOf(a);
        p.activity = a->activity;
        p.weapon = WeaponOf(a);
        SelectionIconGroup = static_cast<uint8_t>(
            GetIconGroupForClass(p.V, p.H, p.B, p.cls, p.H ? GetHumanClassType(a) : 0));
    } else {
        SelectionIconGroup = 0;
    }
    const bool driver = p.V && VehicleHasDriver(a);
    const uint8_t mode = OrderInput().mode;
    // While an order is pending only the two stop icons are raised here, whatever the unit is. In
    // a mode that is neither of the two tested, the icons keep the previous pass's states, apart
    // from what the common part below writes.
    if (mode == kInputPending) {
        for (int32_t i = 0; i < kIconCount; ++i) icons[i].state = {};
        p.Set(kStop, true);
        p.Set(kFortStop, true);
    } else if (mode == kInputSelect) {
        const bool own = a != nullptr && a->side == LocalSide && p.R;
        // The starting point for the rules: for a ready unit of the local side every icon begins
        // enabled, and the rules take away what does not fit. Icons without a rule, such as Move,
        // remain enabled, and the group decides whether the panel holds them.
        for (int32_t i = 0; i < kIconCount; ++i) icons[i].state = SetIconState(own);
        // The weapon test applies to vehicles and buildings only. An armed unit of attack kind 23
        // gets kAttackGround but not kAttack, while kinds 4, 6, 7 and 19 get both.
        const bool armed = own && p.W && !((p.V || p.B) && NonCombatWeapon(p.weapon));
        const bool shiftq = g_hooks->ShiftHeld() && (p.V || p.H) && HasOrders(a);
        p.Set(kAttack, armed && a->attack_kind != 23);
        p.Set(kAttackGround, armed && In(a->attack_kind, {4, 6, 7, 19, 23}));
        p.Set(kFree, false);
        p.Set(kHold, false);
        p.Set(kStandGround, false);
        p.Set(kExitVehicle, SelectionIconGroup == 9 && driver);
        p.Set(kExitBuilding, p.LH && p.B);
        // With Shift held and orders queued, Patrol replaces Stop for people and vehicles. These
        // lines come before the rule functions because BuildingRules and FortRules write some of
        // the same icons again.
        p.St(kPatrol) = SetIconStateValue(shiftq, FirstOrderRepeats(a) ? 1 : 0);
        p.Set(kStop, !shiftq && (p.V || p.H));
        if (p.B && own) BuildingRules(p);
        if (p.V && own) VehicleRules(p, true);
        else if (p.V) VehicleRules(p, false);
        const tvehicle* v = AsVehicle(a);
        if (own && (p.H || (v != nullptr && In(v->weapon, {13, 52})))) BuilderRules(p);
        if (p.H && own) HumanRules(p);
    }
    // Every mode: a foreign object selected alone, a vehicle in the info panel, a body to bury.
    const tjednotka* single = SingleSelection();
    const bool foreign = a == nullptr && single != nullptr && GetAttitude(LocalSide, single->side) != kFriend &&
                         single->side != LocalSide;
    p.Set(kAttackPrior, foreign);
    p.Set(kAttackNo, foreign);
    if (foreign) {
        SelectionIconGroup = single->kind == kKindVehicle ? 9 : single->kind == kKindBuilding ? 10 : 1;
    } else if (a == nullptr && single != nullptr && single->kind == kKindVehicle) {
        SelectionIconGroup = 9;
        const tvehicle* v = AsVehicle(single);
        if (single->side == LocalSide && mode != kInputPending) {
            if (v->control == 2) p.Set(kUnLink, true);
            if (v->control == 1) p.Set(kExitVehicle, v->driver != nullptr);
            // TechRule looks up research by p.s, which is still 0 without an acting unit, so the
            // side has to be filled in first.
            p.s = single->side;
            p.TechRule(kSelfDestruction, 43, single->nation == 2);
            p.Set(kCargoUnload2, In(v->weapon, {12, 32, 51}) && v->cargo_total > 0);
        }
    }
    p.Set(kBury, single != nullptr && single->dead_unit != 0);
    ReleaseIconProjection();

    IconStatesChanged = false;
    for (int32_t i = 0; i < kIconCount; ++i)
        if (!(before[i] == icons[i].state)) IconStatesChanged = true;
}

} // namespace korv
