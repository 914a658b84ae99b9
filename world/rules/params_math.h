#pragma once
// The arithmetic every derived value of the economy, the object parameters
// and experience goes through, so that all machines of a game agree to the
// last bit: an integer times a real factor is formed in 80-bit floating
// point and rounded to the nearest integer with halves to the even
// neighbour; an upgrade product x * u / 100 truncates toward zero. The
// factor curves are the powers (1 + 0.02 c)^j of the parameter formulas.
#include <cstdint>

namespace korv {

// Nearest(x * f) in long double, halves to even; saturated to int32.
int32_t RoundProduct(int32_t x, long double f);
// x * u / 100 truncated toward zero, formed in 64 bits; saturated to int32.
int32_t UpgradeProduct(int32_t x, int32_t u);

constexpr int32_t kFactorCurves = 7;
constexpr int32_t kCurveMinExp = -10;
constexpr int32_t kCurveMaxExp = 50;

// Fills curves 1..6 with (1 + 0.02 c)^j as exp(j ln base); curve 0 stays 0.
// Runs once on first use as well.
void InitFactorCurves();
// The curve value; the curve is clamped to 0..6 and the exponent to -10..50
// so that no value from the rules reads outside the table.
double FactorCurve(int32_t curve, int32_t j);
inline double F2(int32_t j) { return FactorCurve(1, j); }
inline double F4(int32_t j) { return FactorCurve(2, j); }
inline double F6(int32_t j) { return FactorCurve(3, j); }
inline double F8(int32_t j) { return FactorCurve(4, j); }
// RoundProduct(x, curve table[clamp(curve)][clamp(j)]).
int32_t ApplyPowerCurve(int32_t x, int32_t curve, int32_t j);

} // namespace korv
