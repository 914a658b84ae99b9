#pragma once
// The expanding rings of a siberium rocket: every object is hit once, when
// the explosion first reaches its ring, and the ground of each ring is worn
// and tinted as the ring passes.
#include <cstdint>

namespace korv {

struct tjednotka;

constexpr int32_t kRingCount = 10;

// Damage of one ring hit; -1 (destroy with remains) is done here through
// the world. The default lowers life through the combat rules' damage.
class TRingDamageHook {
public:
    virtual ~TRingDamageHook() = default;
    // amount is in life points (the table's value times 10).
    virtual void DamageObject(tjednotka* o, int32_t amount);
};
void SetRingDamageHook(TRingDamageHook* hook); // null: the default

// Ring 1.. of a pixel distance from the centre.
int32_t RingOfDistance(int32_t d);
// The damage of a ring (1..10) by object kind (1 human, 2 vehicle, 3
// building): -1 destroys, else the value times 10 life points; 0 outside.
int32_t RingDamageValue(int32_t kind, int32_t ring);

void ResetRingHits();
bool RingHitMark(int32_t number); // whether object number still waits for its hit
void ApplyRingDamage(int32_t x, int32_t y, int32_t ring);
void ApplyRingGroundEffects(int32_t x, int32_t y, int32_t ring);
void ApplyRing(int32_t x, int32_t y, int32_t ring);

} // namespace korv
