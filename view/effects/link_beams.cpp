/*
 * Keeps one beam per ordered pair of object numbers and draws five dots that swing along it.
 * ShowLinkBeam creates or refreshes a beam and rebuilds its points from the two objects,
 * TickLinkBeams moves the pulse, and DrawLinkBeams asks StepPoint where each dot lies. The points
 * change only in ShowLinkBeam, so it has to be called again when an object moves.
 */
#include "view/effects/link_beams.h"

#include <algorithm>
#include <cmath>

#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "view/game_view.h"
#include "view/hex_geometry.h"
#include "view/object_pictures.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

std::vector<TLinkBeam> g_beams;

// The order counts: a beam from a to b is not found as b to a.
int32_t Find(int32_t a, int32_t b) {
    for (size_t i = 0; i < g_beams.size(); ++i)
        if (g_beams[i].a == a && g_beams[i].b == b) return static_cast<int32_t>(i);
    return -1;
}

// Moves the last beam into the gap, so indices and order change after a removal. A negative index
// does nothing, which lets callers pass Find's result straight in.
void RemoveAt(int32_t i) {
    if (i < 0) return;
    g_beams[static_cast<size_t>(i)] = g_beams.back();
    g_beams.pop_back();
}

// An object's shot point, or its hex 20 pixels higher when it has none.
TPoint32 BeamEnd(const tjednotka* o) {
    const TShotPoint s = ObjectPictures().ShotPoint(o);
    if (s.x != 0 || s.y != 0) return {s.x, s.y};
    const TPoint32 h = HexToScreen(o->x, o->y);
    return {h.x, h.y - 20};
}

} // namespace

// Keeps running lengths, so StepPoint can search by distance. For (0,0) then (30,40) the segment
// and length are 50, and steps is 50 / 15 = 3. At the point limit the newest point is replaced.
void TLinkBeam::AddPoint(int32_t x, int32_t y) {
    if (static_cast<int32_t>(points.size()) >= kMaxBeamPoints) points.pop_back();
    TBeamPoint p;
    p.x = static_cast<int16_t>(x), p.y = static_cast<int16_t>(y);
    if (!points.empty()) {
        const TBeamPoint& q = points.back();
        p.segment = static_cast<int16_t>(std::nearbyint(std::hypot(static_cast<double>(x - q.x), static_cast<double>(y - q.y))));
        p.length = static_cast<int16_t>(q.length + p.segment);
    }
    points.push_back(p);
    steps = points.back().length / step_pixels;
}

// Turns step k into a distance and interpolates in the segment holding it. With length 50 and 3
// steps, k 1 gives d 16, or 0.32 of a segment to (30,40): pixel (9,12). Returns false, with x and
// y untouched, when the beam is shorter than one step.
bool TLinkBeam::StepPoint(int32_t k, int32_t& x, int32_t& y) const {
    if (steps <= 0 || points.empty()) return false;
    k = std::clamp(k, 0, steps - 1);
    const int32_t total = points.back().length;
    const int32_t d = k * total / steps;
    for (size_t i = 1; i < points.size(); ++i) {
        const TBeamPoint& e = points[i];
        if (e.length < d) continue;
        const TBeamPoint& s = points[i - 1];
        const double f = e.segment > 0 ? static_cast<double>(d - s.length) / e.segment : 0.0;
        x = static_cast<int32_t>(s.x + (e.x - s.x) * f);
        y = static_cast<int32_t>(s.y + (e.y - s.y) * f);
        return true;
    }
    x = points.front().x, y = points.front().y;
    return true;
}

void ShowLinkBeam(const tjednotka* a, const tjednotka* b) {
    if (a == nullptr || b == nullptr) return;
    int32_t i = Find(a->number, b->number);
    // A beam shown earlier also goes when its first object is no longer a friend of the local
    // side.
    if (!IsFriendOfLocalSide(a)) {
        RemoveAt(i);
        return;
    }
    if (i < 0) {
        if (static_cast<int32_t>(g_beams.size()) >= kMaxLinkBeams) return;
        g_beams.push_back(TLinkBeam{});
        g_beams.back().a = a->number, g_beams.back().b = b->number;
        i = static_cast<int32_t>(g_beams.size()) - 1;
    }
    TLinkBeam& beam = g_beams[static_cast<size_t>(i)];
    // Only the points are rebuilt; pulse and direction carry on, so a refresh does not restart the
    // swing.
    beam.points.clear();
    const TPoint32 pa = BeamEnd(a), pb = BeamEnd(b);
    beam.AddPoint(pa.x, pa.y);
    beam.AddPoint(pb.x, pb.y);
}

void RemoveLinkBeam(const tjednotka* a, const tjednotka* b) {
    if (a != nullptr && b != nullptr) RemoveAt(Find(a->number, b->number));
}

void TickLinkBeams() {
    for (TLinkBeam& b : g_beams) {
        b.pulse += b.direction;
        // Also pulls the pulse back when a refresh made the beam shorter. With 0 steps this gives
        // -1, which the next test turns into 0, so the order matters.
        if (b.pulse >= b.steps) b.pulse = b.steps - 1, b.direction = -1;
        if (b.pulse < 0) b.pulse = 0, b.direction = 1;
    }
}

void DrawLinkBeams() {
    const TPicSet* dots = SlotLoaded(LaserSet) ? LaserSet.get() : nullptr;
    if (dots == nullptr) return;
    static const int32_t offsets[5] = {-2, -1, 0, 1, 2};
    static const uint16_t frames[5] = {1, 2, 3, 2, 1};
    for (const TLinkBeam& b : g_beams)
        for (int32_t j = 0; j < 5; ++j) {
            int32_t x, y;
            // Steps past an end are clamped by StepPoint, so the dots bunch up there.
            if (frames[j] > dots->Count() || !b.StepPoint(b.pulse + offsets[j], x, y)) continue;
            AddBackPicture(x - ViewLeft, y - ViewTop, dots, nullptr, frames[j]);
        }
}

void ClearLinkBeams() { g_beams.clear(); }
int32_t LinkBeamCount() { return static_cast<int32_t>(g_beams.size()); }
const TLinkBeam& GetLinkBeam(int32_t n) { return g_beams[static_cast<size_t>(n)]; }

} // namespace korv
