/*
 * Multiplies integers by real factors or percentages and brings the results back into int32 by
 * saturating instead of wrapping. ApplyPowerCurve joins the two halves: FactorCurve supplies a
 * factor from a table filled on first use, and RoundProduct applies it.
 */
#include "world/rules/params_math.h"

#include <cmath>
#include <limits>

namespace korv {

namespace {

int32_t Saturate(long double v) {
    // The limits are tested before the cast, since converting an out-of-range floating value to an
    // integer is undefined.
    if (v >= static_cast<long double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<long double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

double g_curves[kFactorCurves][kCurveMaxExp - kCurveMinExp + 1];
bool g_curves_ready = false;

} // namespace

int32_t RoundProduct(int32_t x, long double f) {
    const long double p = static_cast<long double>(x) * f;
    // A NaN would fail both comparisons in Saturate and reach the cast, so it becomes 0 here.
    if (std::isnan(p)) return 0;
    return Saturate(std::nearbyint(p));
}

int32_t UpgradeProduct(int32_t x, int32_t u) {
    // Multiplying before dividing keeps the fraction: 7 * 50 / 100 gives 3, and -7 gives -3.
    const int64_t p = static_cast<int64_t>(x) * u / 100;
    if (p > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (p < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(p);
}

void InitFactorCurves() {
    for (int32_t c = 0; c < kFactorCurves; ++c) {
        const double base = 1.0 + 0.02 * c;
        for (int32_t j = kCurveMinExp; j <= kCurveMaxExp; ++j)
            g_curves[c][j - kCurveMinExp] = c == 0 ? 0.0 : std::exp(j * std::log(base));
    }
    g_curves_ready = true;
}

double FactorCurve(int32_t curve, int32_t j) {
    if (!g_curves_ready) InitFactorCurves();
    if (curve < 0) curve = 0;
    if (curve > kFactorCurves - 1) curve = kFactorCurves - 1;
    if (j < kCurveMinExp) j = kCurveMinExp;
    if (j > kCurveMaxExp) j = kCurveMaxExp;
    return g_curves[curve][j - kCurveMinExp];
}

int32_t ApplyPowerCurve(int32_t x, int32_t curve, int32_t j) { return RoundProduct(x, FactorCurve(curve, j)); }

} // namespace korv
