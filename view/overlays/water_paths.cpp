/*
 * Turns the path block of a tile file into the list that the water animations travel on.
 * LoadWaterPaths parses it into g_paths and empties the ripple list; ParseWaterPaths touches no
 * shared state and fills out only after all the counted paths have passed.
 */
#include "view/overlays/water_paths.h"

#include <cstring>

#include "core/log.h"
#include "view/overlays/water_anims.h"

namespace korv {

namespace {

std::vector<TWaterPath> g_paths;

bool ReadInt(const uint8_t* bytes, size_t size, size_t& at, int32_t& v) {
    // at > size is tested first because size - at is unsigned and would wrap. A failed read leaves
    // at and v unchanged.
    if (at > size || size - at < 4) return false;
    uint32_t u;
    std::memcpy(&u, bytes + at, 4);
    v = static_cast<int32_t>(u);
    at += 4;
    return true;
}

} // namespace

// Directions 8 to 15 do not move, though the step still counts. Byte 0x53 moves one right and one
// down, at speed 5.
void WaterStepMove(uint8_t step, int32_t& dx, int32_t& dy) {
    static constexpr int8_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int8_t kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int32_t d = step & 15;
    dx = d < 8 ? kDx[d] : 0;
    dy = d < 8 ? kDy[d] : 0;
}

bool ParseWaterPaths(const uint8_t* bytes, size_t size, std::vector<TWaterPath>& out, std::string& error) {
    out.clear();
    size_t at = 0;
    int32_t count = 0;
    if (size == 0) return true; // an older file without paths
    if (!ReadInt(bytes, size, at, count)) {
        error = "the path count is cut short";
        return false;
    }
    if (count > kMaxWaterPaths) return true;
    if (count < 0) {
        error = "negative path count " + std::to_string(count);
        return false;
    }
    std::vector<TWaterPath> paths;
    for (int32_t i = 0; i < count; ++i) {
        TWaterPath p;
        int32_t n = 0;
        if (!ReadInt(bytes, size, at, p.x) || !ReadInt(bytes, size, at, p.y) || !ReadInt(bytes, size, at, n) ||
            !ReadInt(bytes, size, at, p.ripple_set)) {
            error = "path " + std::to_string(i + 1) + " is cut short";
            return false;
        }
        if (n < 0 || static_cast<size_t>(n) > size - at) {
            error = "path " + std::to_string(i + 1) + " has " + std::to_string(n) + " steps, more than the file holds";
            return false;
        }
        if (p.ripple_set < 0 || p.ripple_set >= kWaterRippleSets) {
            error = "path " + std::to_string(i + 1) + " names ripple set " + std::to_string(p.ripple_set);
            return false;
        }
        p.steps.assign(bytes + at, bytes + at + n);
        // Short paths are still read past, so that the next one starts in the right place. The
        // shortest kept has 42 steps: indexes 0 and 41 are just over 40 apart.
        at += static_cast<size_t>(n);
        if (n > kMinWaterStretch + 1) paths.push_back(std::move(p));
    }
    out = std::move(paths);
    return true;
}

void LoadWaterPaths(const std::vector<uint8_t>& data, const std::string& name) {
    std::string error;
    if (!ParseWaterPaths(data.data(), data.size(), g_paths, error)) {
        DebugLog(13, "Water paths of " + name + " refused: " + error + "; no water animations");
        g_paths.clear();
    }
    // Old ripples hold path numbers into the replaced list, so they go even when the new block is
    // refused.
    ClearWaterAnims();
}

void FreeWaterPaths() { g_paths.clear(); }
const std::vector<TWaterPath>& WaterPaths() { return g_paths; }
bool HaveWaterPaths() { return !g_paths.empty(); }

} // namespace korv
