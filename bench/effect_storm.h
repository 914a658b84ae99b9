#pragma once
// The effect storm of the view benchmarks, over a view already started:
// 300 projectiles, 100 explosions, 100 lasers, 250 link beams (between 24
// vehicles), 50 birds and the time-lapser sparks of every hex in a time
// lapse. The sample effect pictures must be among the data sources.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/fixed_sprites.h"
#include "view/effects/birds.h"
#include "view/effects/explosions.h"
#include "view/effects/lasers.h"
#include "view/effects/link_beams.h"
#include "view/effects/projectiles.h"
#include "view/effects/sparks.h"
#include "view/fog_copy.h"
#include "view/sectors.h"
#include "world/map/mapgrid.h"
#include "world/objects/view_state.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_sounds.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"

namespace korv::bench {

// One explosion definition for every kind, before the pictures are drawn.
inline void DefineStormExplosions() {
    explosion_count = 1;
    explosion_table[1] = tdefexplosion{};
    explosion_table[1].name = "exp_a", explosion_table[1].speed = 1000;
    for (int32_t k = 1; k <= 13; ++k) explosion_table[1].types[k] = true;
}

inline void FillStormExplosions() {
    std::string why;
    for (int32_t i = 0; i < kExplosionSlots; ++i)
        RestoreExplosion(TExplosion{true, 10 + i % 30, 8 + i / 30 * 6, i % 7, 1, 1 + i % 8, i % 3}, why);
}

// The view's origin and size give where the shots, lasers and birds go.
// With every_hex_seen the whole map is made visible for the sparks;
// otherwise they come where the local side sees.
inline void StageEffectStorm(bool every_hex_seen) {
    LoadMiscSprites();
    LoadExplosionSprites();
    LoadMissileSprites();
    LoadLaserPictures();
    GameTick = 1000;
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        TStrela& s = ProjectileSlot(i);
        const int32_t x = 120 + (i * 37) % 980, y = 80 + (i * 53) % 720;
        s.Setup(-1, {x, y, 60}, {x + 300 - (i % 7) * 90, y + 120 - (i % 5) * 60, 60}, true, i % 9,
                i % 9 == 4 ? 1 : 1 + i % 9, 1 << 30, i % 2 == 0 ? 10 : 85);
        s.active = true;
    }
    StepProjectiles();
    FillStormExplosions();
    std::string why;
    for (int32_t i = 0; i < kMaxLasers; ++i)
        RestoreLaser(TLaser{150 + (i * 41) % 900, 100 + (i * 29) % 650, 120, 150 + (i * 67) % 900,
                            100 + (i * 83) % 650, 77, 1 << 30, -1, i % 2 == 0 ? 10 : 1 << 29, 1 + i % 3},
                     why);
    std::vector<tjednotka*> linked;
    for (int32_t i = 0; i < 24; ++i) {
        tvehiclecreate vc;
        vc.placed = 1, vc.x = 12 + (i % 6) * 5, vc.y = 10 + (i / 6) * 6, vc.chassis = 1, vc.life = 1000, vc.side = 1;
        if (tjednotka* v = CreateVehicle(vc)) linked.push_back(v);
    }
    for (size_t a = 0; a < linked.size() && LinkBeamCount() < kMaxLinkBeams; ++a)
        for (size_t b = a + 1; b < linked.size() && LinkBeamCount() < kMaxLinkBeams; ++b) ShowLinkBeam(linked[a], linked[b]);
    InitBirds(TRect{ViewLeft, ViewTop, ViewLeft + ViewWidth, ViewTop + ViewHeight});
    SetBirdSettings(kMaxBirds, 50);
    for (int32_t t = 0; t < 20; ++t) TickBirds();
    const tmapgrid* m = CurrentMap;
    for (int32_t row = m->first_row; row <= m->last_row; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col)
            if (thexcell* h = HexAt(col, row)) {
                h->timelapse = 100;
                if (every_hex_seen) SetHexFogState(col, row, 0x81);
            }
    timelapser_minlimit = 1;
    for (int32_t t = 0; t < 400 && LapserAnimCount() < kMaxSparks; ++t) TickLapserAnims();
}

} // namespace korv::bench
