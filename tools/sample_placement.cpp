/*
 * Draws buildings pixel by pixel as grey blocks and returns the encoded sets by file name, leaving
 * the writing to the caller. The building rules must be loaded first, since the names and block
 * sizes come from tdefbuildings. Pixel values are shades that index straight into the palette, so
 * one palette serves every set.
 */
#include "tools/sample_placement.h"

#include <algorithm>
#include <cmath>

#include "tools/sprite_encode.h"
#include "world/rules/def_buildings.h"

namespace korv::tools {

namespace {

namespace enc = korv::spriteenc;

constexpr double kPi = 3.14159265358979323846;

// Grey shade 1..31 of the block's parts.
constexpr int16_t kWall = 14, kWallLit = 20, kRoof = 26, kDoor = 5, kEdge = 3;

enc::TFrame BlockFrame(int32_t direction, int32_t hexes) {
    const double r = 14 * std::sqrt(static_cast<double>(std::max(hexes, 1))); // footprint radius
    const int32_t wall = 14 + 2 * std::min(hexes, 6);
    // One hex gives r 14 and wall 16, so a 32 x 34 frame with base at 25 and two clear rows above
    // the roof and below the footprint.
    const int32_t w = static_cast<int32_t>(2 * r) + 4, h = static_cast<int32_t>(r) + wall + 4;
    const double cx = w / 2.0, base = h - r / 2 - 2; // the hex centre in the frame
    std::vector<int16_t> px(static_cast<size_t>(w * h), -1);
    // Screen y grows downward, so direction 0 points straight up and each step turns 60 degrees
    // clockwise.
    const double door = (60.0 * direction - 90.0) * kPi / 180.0; // screen angle of the facing
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx;
            // The footprint is an ellipse of half height; the walls rise from its front rim.
            const double ground_dy = (y + 0.5 - base) * 2, roof_dy = (y + 0.5 - (base - wall)) * 2;
            const bool on_roof = dx * dx + roof_dy * roof_dy <= r * r;
            const bool below_roof = y + 0.5 > base - wall && dx * dx + ground_dy * ground_dy <= r * r;
            const bool between = std::abs(dx) <= r && y + 0.5 >= base - wall && y + 0.5 <= base &&
                                 (ground_dy <= 0 || dx * dx + ground_dy * ground_dy <= r * r);
            int16_t v = -1;
            // The roof is tested first because the wall areas overlap its lower half.
            if (on_roof) {
                v = dx * dx + roof_dy * roof_dy >= (r - 1.5) * (r - 1.5) ? kEdge : kRoof;
            } else if (below_roof || between) {
                // The wall in front; the part turned to the facing holds the door.
                const double a = std::atan2(std::max(ground_dy, 0.0) + 0.01, dx);
                // The angle a stays between 0 and pi, so only directions 2, 3 and 4 (30, 90 and
                // 150 degrees) show a door; for the others it is on the hidden far side.
                double off = std::remainder(a - door, 2 * kPi);
                const bool door_here = std::abs(off) < 0.35 && y + 0.5 > base - wall * 0.6;
                v = door_here ? kDoor : dx < 0 ? kWallLit : kWall;
            }
            px[static_cast<size_t>(y * w + x)] = v;
        }
    enc::TFrame f;
    f.width = static_cast<uint16_t>(w), f.height = static_cast<uint16_t>(h);
    f.ox = static_cast<int16_t>(-w / 2), f.oy = static_cast<int16_t>(-std::lround(base));
    f.data = enc::EncodeX(px);
    return f;
}

} // namespace

std::map<std::string, std::vector<uint8_t>> SamplePlacementFiles() {
    std::map<std::string, std::vector<uint8_t>> out;
    std::vector<uint16_t> grey(256, 0);
    // Green has six bits against five for red and blue, hence the doubling: shade 31 gives 31, 62,
    // 31.
    for (int32_t k = 1; k < 32; ++k) grey[static_cast<size_t>(k)] = static_cast<uint16_t>(k << 11 | (k * 2) << 5 | k);
    const std::vector<uint8_t> palette = enc::WriteP16(grey);
    for (int32_t kind = 1; kind <= MaxBuildings; ++kind) {
        const tdefbuilding& b = tdefbuildings.buildings[kind];
        if (b.ident.empty()) continue;
        const std::string name = "buildings\\place\\b-" + b.ident;
        // Kinds with the same ident share a file name, and the first one's shape is kept.
        if (out.count(name + ".gmx") != 0) continue;
        std::vector<enc::TFrame> frames;
        for (int32_t d = 0; d < 6; ++d) frames.push_back(BlockFrame(d, b.shape.count));
        out[name + ".gmx"] = enc::WritePicSet('X', frames);
        out[name + ".p16"] = palette;
    }
    return out;
}

} // namespace korv::tools
