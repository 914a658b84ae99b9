#pragma once
// What the view hands to the game-state stream and takes back from it: its
// map settings (animated ground, the terrain tile file, birds, ripples and
// water colours), the wind, every vehicle's smoke ring, the fog objects and
// the effect tables (projectiles, explosions, ground spots, time-lapser
// sparks, laser beams). The answers are layered over a lower hook class so
// that the layers above can add theirs (objectives, groups, debriefing).
//
// Records read from a saved game are checked by the effect tables; a bad
// record fails the load with an error naming the table and the field.
#include <array>
#include <cstdint>
#include <vector>

#include "session/stream/stream_hooks.h"

namespace korv {

// The view's side of each record; the Set functions replace the whole list.
session::TStreamViewSettings ViewStreamSettings();
void ApplyViewStreamSettings(const session::TStreamViewSettings& s);
session::TStreamWind ViewStreamWind();
void SetViewStreamWind(const session::TStreamWind& w);
std::array<int32_t, 3> ViewSmokeIntensity(const tvehicle* v);
std::vector<session::TStreamSmokeElement> ViewSmokeRing(const tvehicle* v);
void SetViewSmokeRing(tvehicle* v, const std::vector<session::TStreamSmokeElement>& ring);
std::vector<session::TStreamFogObject> ViewFogObjects();
void RestoreViewFogObject(const session::TStreamFogObject& o);
void ClearViewFogObjects();
std::vector<session::TStreamMissile> ViewMissiles();
void SetViewMissiles(const std::vector<session::TStreamMissile>& list);
std::vector<std::array<int32_t, 6>> ViewExplosions();
void SetViewExplosions(const std::vector<std::array<int32_t, 6>>& list);
std::vector<std::array<int32_t, 7>> ViewGroundSpots();
void SetViewGroundSpots(const std::vector<std::array<int32_t, 7>>& list);
std::vector<std::array<int32_t, 4>> ViewLapserAnims();
void SetViewLapserAnims(const std::vector<std::array<int32_t, 4>>& list);
std::vector<std::array<int32_t, 10>> ViewLasers();
void SetViewLasers(const std::vector<std::array<int32_t, 10>>& list);

template <typename Base> class TViewStreamHooksOver : public Base {
public:
    session::TStreamViewSettings GetViewSettings() override { return ViewStreamSettings(); }
    void ApplyViewSettings(const session::TStreamViewSettings& s) override { ApplyViewStreamSettings(s); }
    session::TStreamWind GetWind() override { return ViewStreamWind(); }
    void SetWind(const session::TStreamWind& w) override { SetViewStreamWind(w); }
    std::array<int32_t, 3> GetSmokeIntensity(const tvehicle* v) override { return ViewSmokeIntensity(v); }
    std::vector<session::TStreamSmokeElement> GetSmokeRing(const tvehicle* v) override { return ViewSmokeRing(v); }
    void SetSmokeRing(tvehicle* v, const std::vector<session::TStreamSmokeElement>& r) override {
        SetViewSmokeRing(v, r);
    }
    std::vector<session::TStreamFogObject> GetFogObjects() override { return ViewFogObjects(); }
    void ClearFogObjects() override { ClearViewFogObjects(); }
    void RestoreFogObject(const session::TStreamFogObject& o) override { RestoreViewFogObject(o); }
    std::vector<session::TStreamMissile> GetMissiles() override { return ViewMissiles(); }
    void SetMissiles(const std::vector<session::TStreamMissile>& l) override { SetViewMissiles(l); }
    std::vector<std::array<int32_t, 6>> GetExplosions() override { return ViewExplosions(); }
    void SetExplosions(const std::vector<std::array<int32_t, 6>>& l) override { SetViewExplosions(l); }
    std::vector<std::array<int32_t, 7>> GetGroundSpots() override { return ViewGroundSpots(); }
    void SetGroundSpots(const std::vector<std::array<int32_t, 7>>& l) override { SetViewGroundSpots(l); }
    std::vector<std::array<int32_t, 4>> GetLapserAnims() override { return ViewLapserAnims(); }
    void SetLapserAnims(const std::vector<std::array<int32_t, 4>>& l) override { SetViewLapserAnims(l); }
    std::vector<std::array<int32_t, 10>> GetLasers() override { return ViewLasers(); }
    void SetLasers(const std::vector<std::array<int32_t, 10>>& l) override { SetViewLasers(l); }
};

using TViewStreamHooks = TViewStreamHooksOver<session::TStreamHooks>;

} // namespace korv
