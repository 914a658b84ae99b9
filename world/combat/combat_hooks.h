#pragma once
// What the combat rules ask of the parts above the world model that only
// show and sound: barks, special sounds, projectiles and explosions, the
// player's active unit, the blast flag and centring of the view, hints, and
// the screen geometry the scatter of a shell spread is measured in. With
// nothing installed the calls do nothing and the geometry is the flat one.
// None of the answers may change simulation state (the game speed that the
// blast changes is the simulation's: blast_speed.h).
#include <cstdint>

namespace korv {

struct tjednotka;

class TCombatHooks {
public:
    virtual ~TCombatHooks() = default;
    // The sound questions go to the object sound hooks by default.
    virtual void PlayExclamation(const tjednotka* o, int32_t exclamation, int32_t event);
    virtual void PlayUnitSpecialSound(const tjednotka* o, int32_t sound);
    virtual bool HitSoundPlaying(const tjednotka* o);
    // A shot flying for `ticks` to corner `corner` (0-5) of hex (x, y); its
    // impact there clears the ground, so the corner is the simulation's.
    virtual void LaunchProjectile(const tjednotka* /*source*/, int32_t /*x*/, int32_t /*y*/, int32_t /*ticks*/,
                                  int32_t /*picture*/, int32_t /*corner*/) {}
    virtual void AddExplosion(int32_t /*kind*/, int32_t /*x*/, int32_t /*y*/) {}
    virtual void DropActiveUnit(const tjednotka* /*o*/) {}
    // The interface's history records an object the blast wave destroyed.
    virtual void RecordBlastVictim(const tjednotka* /*o*/) {}
    virtual void SetBlastFlag(bool /*on*/) {}
    virtual void CentreViewOn(int32_t /*x*/, int32_t /*y*/) {}
    virtual void ShowHexHint(int32_t /*text*/, int32_t /*x*/, int32_t /*y*/, int32_t /*ms*/, int32_t /*kind*/) {}
    virtual void RefreshStateSound(const tjednotka* o);
    virtual void InfoPanelDirty() {}
    // The object was hit: the interface stamps its hit flash with the wall
    // clock (never read by the simulation).
    virtual void HitShown(tjednotka* /*o*/) {}
    // Pictures of remains and battle flags (presentation only).
    virtual void MakeRemainsPictures(void* /*record*/) {}
    virtual void FreeRemainsPictures(void* /*record*/) {}
    virtual void MakeBattleFlagPictures(int32_t /*k*/) {}
    virtual void FreeBattleFlagPictures(int32_t /*k*/) {}
    // Map pixels of a hex centre, and the hex and spot (0 centre, 1..6 the
    // corners of directions 0..5) under a map pixel.
    virtual void HexToScreen(int32_t x, int32_t y, int32_t& sx, int32_t& sy);
    virtual void HexSpotAtScreenPoint(int32_t sx, int32_t sy, int32_t& x, int32_t& y, int32_t& spot);
};

TCombatHooks& CombatHooks();
void SetCombatHooks(TCombatHooks* hooks);

} // namespace korv
