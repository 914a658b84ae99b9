#pragma once
// What an impact does when it lands, by type: the hexes and objects it
// reaches and with what share of its triple, what it does to terrain, trees
// and sight; the hazards that stay for many ticks (radiation, time shift,
// blast wave, fallout); and the timed charges that count up to zero and
// explode.
#include <cstdint>

namespace korv {

struct tjednotka;
struct tpendingimpact;

void ResolveImpact(tpendingimpact& node);
// Once per game tick after the unit pass (nothing while the action is stopped).
void CountDownMines();
// Ground wear and damage around a destroyed object, or around (x, y).
void ScorchAroundObject(tjednotka* o, int32_t x, int32_t y);
// Damage ring r and terrain ring r of the blast wave.
void BlastRingStep(tpendingimpact& node, int32_t r);
// A destroyable environment element turns into its damaged form.
void TransformTreeAt(int32_t x, int32_t y);
// Adds 1 to (takes 1 from) the time-shift source count of every hex within r.
void AddTimeLapseArea(int32_t x, int32_t y, int32_t r);
void RemoveTimeLapseArea(int32_t x, int32_t y, int32_t r);
// The triple of a charge laid by the owner (1000 each, scaled for a human).
int32_t GetChargeDamage(const tjednotka* owner);

} // namespace korv
