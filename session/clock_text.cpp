/*
 * Turns tick counts into clock text and game speeds into timer intervals, without keeping state.
 */
#include "session/clock_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korv::session {

std::string TicksToClockText(int32_t ticks) {
    // Widened first, since the lowest int32_t has no positive counterpart; part seconds are
    // dropped, so 69 ticks give 1.
    const int64_t s = std::llabs(static_cast<int64_t>(ticks)) / kTicksPerSecond;
    const int64_t seconds = s % 60, minutes = (s / 60) % 60, hours = s / 3600;
    char buffer[48];
    if (hours > 0)
        std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld:%02lld", ticks < 0 ? "-" : "", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(seconds));
    else
        std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld", ticks < 0 ? "-" : "", static_cast<long long>(minutes),
                      static_cast<long long>(seconds));
    return buffer;
}

int32_t TickIntervalMs(int32_t speed) {
    if (speed < 0 || speed > 7) speed = 4;
    // Normal speed gives 1000 / 35 = 28.57, so 29 ms.
    return static_cast<int32_t>(std::nearbyint(1000.0 / kGameSpeedTable[speed]));
}

} // namespace korv::session
