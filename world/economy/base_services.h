#pragma once
// Installs the answers of the bases, marks, extensions, parameters and
// experience into the seams the lower world parts ask through
// (TWorldLinks, TObjMapHooks), and hashes their state. Higher layers that
// install hooks of their own derive from these classes so that the world's
// answers stay in place.
#include <cstdint>

#include "world/objects/objmap_hooks.h"
#include "world/objects/worldlinks.h"

namespace korv {

class TStateHasher;

class TBaseWorldLinks : public TWorldLinks {
public:
    bool BaseHasPower(int32_t base) override;
    int32_t BaseStore(int32_t base, int32_t resource) override;
    bool CanJoinBase(const tjednotka* a, const tjednotka* b) override;
    // An extension's stock: the base holds the resource its supply link delivers.
    bool HasFuelStock(const tjednotka* b) override;
    int32_t MapMarkKindAt(int32_t x, int32_t y, int32_t side) override;
};

class TBaseObjMapHooks : public TObjMapHooks {
public:
    // Link beams and time-lapse fields.
    void MoveTimeLapseField(tjednotka* o) override;
    void DropTimeLapseField(tjednotka* o) override;
    void LinkWeapon10Group(tjednotka* o) override;
    void RefreshTimeLapseField(tjednotka* o) override;
    bool TimeLapseFieldOn(const tjednotka* o) override;
    void ResyncTimeLapseField(tjednotka* o) override;
    void ClearTimeLapseField() override;
    void DropLinkBeams(tjednotka* o) override;
    void RemoveTeleportExitMark(tjednotka* b) override;
    void RemoveMine(int32_t mark) override;
    void RecalcParameters(tjednotka* o) override;
    void DeriveSkillsFromExperience(tclovek* h) override;
    void DeriveExperienceFromSkills(tclovek* h) override;
    void AwardMissionExperience(tclovek* h, int32_t from_mission) override;
    int16_t CreateBaseForDepot(tjednotka* b) override;
    void RecalculateBases() override;
    void DissolveBaseOf(tjednotka* b) override;
    void RelinkExtensions(int32_t side) override;
    int32_t FindExtensionPlace(int32_t kind, int32_t side, int32_t& x, int32_t& y, int32_t& dir) override;
    bool HasResourceSource(int32_t kind, int32_t side, int32_t x, int32_t y) override;
    int32_t DetectResourceSource(int32_t slot, int32_t x, int32_t y, int32_t level) override;
    void UnlinkRemoteVehicle(tjednotka* v) override;
    void UnlinkControlledVehicles(tjednotka* h) override;
    void DropSpecialCrates(int32_t n, int32_t x, int32_t y) override;
    void DropCargo(tjednotka* o) override;
};

// Installs default instances of both (tests, tools); the session installs
// its own derived ones.
void InstallBaseServices();

// Bases, pools, the two switches, the marks and the extension links.
void HashBasesAndMarks(TStateHasher& h);

// A new game: no bases, pools or marks.
void ClearBasesAndMarks();

} // namespace korv
