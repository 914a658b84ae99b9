/*
 * Keeps the laser beams in one packed list and draws each as a chain of segment pictures. AddLaser
 * enters a beam at age 0, TickLasers ages the list and hands it to RemoveExpired, and DrawLasers
 * turns the age into reach and width through LaserShape. While the shooter exists, each draw moves
 * the start to its current shot point. Beams show only with their picture sets loaded.
 */
#include "view/effects/lasers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "graphics/picset.h"
#include "graphics/sprite_tables.h"
#include "view/effects/warps.h"
#include "view/game_view.h"
#include "view/object_pictures.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

std::vector<TLaser> g_lasers;
TPicSetSlot g_segments[4], g_ends[4];

const TPicSet* SetOf(const TPicSetSlot& s) { return SlotLoaded(s) ? s.get() : nullptr; }

TShotPoint ShooterPoint(int32_t shooter) {
    const tjednotka* o = shooter > 0 ? GetObjectByNumber(shooter) : nullptr;
    return o != nullptr ? ObjectPictures().ShotPoint(o) : TShotPoint{};
}

} // namespace

void LoadLaserPictures() {
    for (int32_t k = 1; k <= 3; ++k) {
        LoadGma("efects\\lasers\\lasseg_" + std::to_string(k), g_segments[k], false);
        LoadGma("efects\\lasers\\lasseg_end_" + std::to_string(k), g_ends[k], false);
    }
}

void FreeLaserPictures() {
    for (int32_t k = 1; k <= 3; ++k) g_segments[k].reset(), g_ends[k].reset();
}

void AddLaser(int32_t shooter, int32_t end_x, int32_t end_y, int32_t kind, int32_t duration, int32_t strength) {
    // A beam over the limit is dropped; the ones already flying stay.
    if (static_cast<int32_t>(g_lasers.size()) >= kMaxLasers) return;
    const TShotPoint p = ShooterPoint(shooter);
    g_lasers.push_back(TLaser{p.x, p.y, p.z, end_x, end_y, strength, duration, shooter, 0, kind});
}

void TickLasers() {
    for (TLaser& l : g_lasers) ++l.age;
    RemoveExpired(g_lasers);
}

void LaserShape(int32_t duration, int32_t age, int32_t& length, int32_t& width) {
    // At least 1, so a duration of 0 or 1 cannot divide by zero. With duration 20, h is 10: age 5
    // gives length 5 and width 2, age 15 gives length 10 and width 2 again.
    const int32_t h = std::max(duration / 2, 1);
    if (age <= h) length = age, width = 4 * age / h;
    else length = h, width = 4 * std::max(2 * h - age, 0) / h;
    // The formula peaks at 4 when age equals h and falls to 0 at both ends, so it is held within 1
    // to 3.
    width = std::clamp(width, 1, 3);
}

void DrawLasers() {
    for (TLaser& l : g_lasers) {
        const int32_t h = std::max(l.duration / 2, 1);
        int32_t c = 0, w = 1;
        LaserShape(l.duration, l.age, c, w);
        // Once the shooter is gone the beam keeps its last start instead of taking ShooterPoint's
        // default.
        if (l.shooter > 0 && GetObjectByNumber(l.shooter) != nullptr) {
            const TShotPoint p = ShooterPoint(l.shooter);
            l.start_x = p.x, l.start_y = p.y, l.start_z = p.z;
        }
        const int32_t kind = std::clamp(l.kind, 1, 3);
        const TPicSet* seg = SetOf(g_segments[kind]);
        // The beam covers c of h parts of the way: with c 5, h 10 and a target 200 pixels off, dx
        // is 100.
        const int32_t dx = c * (l.end_x - l.start_x) / h, dy = c * (l.end_y - l.start_y) / h;
        if (seg != nullptr)
            ForLaserSegments(l.start_x - ViewLeft, l.start_y - ViewTop, w, dx, dy, [&](const TLaserSegment& s) {
                if (s.frame >= 1 && s.frame <= seg->Count())
                    AddBackPictureZ(s.x, s.y, -l.start_z, nullptr, static_cast<uint16_t>(s.frame), seg);
            });
        if (l.age > h)
            if (const TPicSet* end = SetOf(g_ends[kind]); end != nullptr && end->Count() > 0)
                AddBackPictureZ(l.end_x - ViewLeft, l.end_y - ViewTop, -l.start_z, nullptr,
                                static_cast<uint16_t>(GameTick % end->Count() + 1), end);
    }
}

void ClearLasers() { g_lasers.clear(); }

int32_t LaserCount() { return static_cast<int32_t>(g_lasers.size()); }

const TLaser& GetLaser(int32_t n) { return g_lasers[static_cast<size_t>(n)]; }

// A valid record returns true even when the list is full and it is left out.
bool RestoreLaser(const TLaser& r, std::string& why) {
    if (r.kind < 1 || r.kind > 3) return why = "laser kind " + std::to_string(r.kind) + " is not 1 to 3", false;
    if (r.duration < 0 || r.age < 0) return why = "laser duration or age is negative", false;
    if (static_cast<int32_t>(g_lasers.size()) < kMaxLasers) g_lasers.push_back(r);
    return true;
}

} // namespace korv
