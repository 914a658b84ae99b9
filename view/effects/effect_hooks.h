#pragma once
// The effect lists' answers to the calls of the lower libraries: the combat
// rules' projectiles and explosions, the world's ground spots, warps, smoke
// trails and link beams, the unit update's small explosions and smoke, and
// the game tick's wind. Each is layered over a lower hook class so that its
// other answers stay in place. The answers only show: they read the world
// and never write it.
#include <cstdint>

#include "view/effects/explosions.h"
#include "view/effects/ground_spots.h"
#include "view/effects/link_beams.h"
#include "view/effects/projectiles.h"
#include "view/effects/smoke.h"
#include "view/effects/warps.h"
#include "view/effects/wind.h"

namespace korv {

template <typename Base> class TEffectCombatHooksOver : public Base {
public:
    void LaunchProjectile(const tjednotka* source, int32_t x, int32_t y, int32_t ticks, int32_t picture,
                          int32_t corner) override {
        korv::LaunchProjectile(const_cast<tjednotka*>(source), ticks, x, picture, corner, y);
    }
    void AddExplosion(int32_t kind, int32_t x, int32_t y) override { korv::AddExplosion(x, y, 6, false, 0, 0, kind); }
};

template <typename Base> class TEffectObjMapHooksOver : public Base {
public:
    void RefreshGroundSpots(int32_t x, int32_t y) override { UpdateSpotFogAt(x, y); }
    void ClearGroundSpots() override { korv::ClearGroundSpots(); }
    void AddWarpEffect(int32_t /*kind*/, int32_t x, int32_t y) override { korv::AddWarpEffect(x, y); }
    void StartSmokeTrail(tjednotka* v) override { StartSmoke(v, 0, 12); }
    void ShowLinkBeam(const tjednotka* a, const tjednotka* b) override { korv::ShowLinkBeam(a, b); }
    void HideLinkBeam(const tjednotka* a, const tjednotka* b) override { RemoveLinkBeam(a, b); }
};

// Over the unit behaviour's interface hooks (TUnitInterfaceHooks).
template <typename Base> class TEffectUnitHooksOver : public Base {
public:
    void AddSmallExplosion(int32_t x, int32_t y, bool audible) override { korv::AddSmallExplosion(x, y, audible); }
    void SetVehicleSmoke(tjednotka* v, int32_t setting) override { SetSmokeStrength(v, setting); }
    void AdvanceSmoke(tjednotka* v) override { StepSmoke(v); }
};

// Over the session's game-tick hooks (TGameTickHooks).
template <typename Base> class TEffectGameTickOver : public Base {
public:
    void UpdateWind() override { korv::UpdateWind(); }
};

} // namespace korv
