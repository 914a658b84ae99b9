// The silent default of the combat rules' presentation hooks.
#include "world/combat/combat_hooks.h"

#include <cmath>

#include "world/geometry/hex.h"
#include "world/objects/object_sound_hooks.h"

namespace korv {

namespace {
TCombatHooks silent;
TCombatHooks* installed = &silent;
// A flat hex is 28 pixels wide, rows are 18 pixels apart and each row sits
// 14 pixels left of the one above.
constexpr int32_t kHexWidth = 28, kRowHeight = 18;
} // namespace

void TCombatHooks::HexToScreen(int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
    sx = kHexWidth * x - kHexWidth / 2 * y;
    sy = kRowHeight * y;
}

void TCombatHooks::HexSpotAtScreenPoint(int32_t sx, int32_t sy, int32_t& x, int32_t& y, int32_t& spot) {
    // The nearest hex centre among the candidates around the rounded row.
    const auto row = static_cast<int32_t>(std::floor(static_cast<double>(sy) / kRowHeight + 0.5));
    int64_t best = -1;
    for (int32_t r = row - 1; r <= row + 1; ++r) {
        const auto col = static_cast<int32_t>(std::floor(static_cast<double>(sx + kHexWidth / 2 * r) / kHexWidth + 0.5));
        for (int32_t c = col - 1; c <= col + 1; ++c) {
            int32_t cx = 0, cy = 0;
            HexToScreen(c, r, cx, cy);
            const int64_t dx = sx - cx, dy = sy - cy;
            const int64_t d = dx * dx + dy * dy;
            if (best < 0 || d < best) best = d, x = c, y = r;
        }
    }
    // Spot 0 near the centre, else the corner spot 1..6 of the direction the
    // point lies in.
    int32_t cx = 0, cy = 0;
    HexToScreen(x, y, cx, cy);
    const int32_t dx = sx - cx, dy = sy - cy;
    if (dx * dx + dy * dy * 2 <= 25) {
        spot = 0;
        return;
    }
    int32_t best_dir = 0;
    int64_t best_dot = 0;
    for (int32_t d = 0; d < 6; ++d) {
        int32_t nx = 0, ny = 0;
        HexToScreen(x + HexDirX[d], y + HexDirY[d], nx, ny);
        const int64_t dot = static_cast<int64_t>(nx - cx) * dx + static_cast<int64_t>(ny - cy) * dy;
        if (d == 0 || dot > best_dot) best_dot = dot, best_dir = d;
    }
    spot = best_dir + 1;
}

void TCombatHooks::PlayExclamation(const tjednotka* o, int32_t exclamation, int32_t event) {
    ObjectSoundHooks().PlayExclamation(exclamation, o, event, 0, false);
}
void TCombatHooks::PlayUnitSpecialSound(const tjednotka* o, int32_t sound) {
    ObjectSoundHooks().PlayUnitSpecialSound(o, sound);
}
bool TCombatHooks::HitSoundPlaying(const tjednotka* o) { return ObjectSoundHooks().HitSoundPlaying(o); }
void TCombatHooks::RefreshStateSound(const tjednotka* o) { ObjectSoundHooks().RestartBuildingSound(o); }

TCombatHooks& CombatHooks() { return *installed; }
void SetCombatHooks(TCombatHooks* hooks) { installed = hooks != nullptr ? hooks : &silent; }

} // namespace korv
