/*
 * Moves one shared wind a tick at a time towards a random target, picks a new target when the span
 * has run out, and derives the drift and the scatter from the new strength.
 */
#include "view/effects/wind.h"

#include <algorithm>

#include "view/effects/effect_view.h"
#include "view/presentation_random.h"

namespace korv {

namespace {

TWind g_wind;

} // namespace

void UpdateWind() {
    TWind& w = g_wind;
    const double before = w.strength;
    ++w.current;
    if (w.current > w.end) {
        w.start = w.end;
        w.previous = w.target;
        int32_t c = 100;
        for (int32_t i = 0; i < 4; ++i) c = std::min(c, PresentationRandom5(100));
        w.target = (c + w.previous) / 2;
        w.end = RoundEven((PresentationRandom5(90) + 10) * (1 - w.target / 100) + w.start);
        // A span of zero ticks would divide by zero below.
        if (w.end == w.start) ++w.end;
    }
    // The weights are the squared shares of the span still left and already gone: halfway both are
    // 0.25, which gives the mean of previous and target, and at the end the target alone counts.
    const double span = w.end - w.start;
    const double a = (w.end - w.current) / span * ((w.end - w.current) / span);
    const double b = (w.current - w.start) / span * ((w.current - w.start) / span);
    w.strength = a + b > 0 ? RoundEven((w.previous * a + w.target * b) / (a + b)) : w.target;
    w.drift = RoundEven(w.strength);
    const double g = w.strength > before ? (w.strength - w.previous) + 0.2 * w.strength : 0.2 * w.strength;
    w.scatter = std::max(w.scatter - 0.3, (w.scatter + g) / 2);
}

void ResetWind() { g_wind = TWind{}; }
const TWind& Wind() { return g_wind; }

void RestoreWind(const TWind& w) {
    g_wind = w;
    g_wind.drift = RoundEven(w.strength);
}

int32_t WindDrift() { return g_wind.drift; }

} // namespace korv
