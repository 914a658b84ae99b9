#pragma once
// Smoke of damaged vehicles: a ring of 15 puffs per vehicle (one always
// free) that rise and drift with the wind. Kept by the view, by vehicle
// number; the simulation never reads it. Positions are hundredths of a map
// pixel; ages count 4-tick steps (negative while a puff waits to be emitted).
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct tjednotka;

constexpr int32_t kSmokeRing = 15;

struct TSmokePuff {
    int32_t x = 0, y = 0;
    int16_t dx = 0, dy = 0;
    uint8_t size = 2;
    int8_t age = 0;
};

struct TSmokeRing {
    uint8_t head = 0, tail = 0;
    uint8_t min_delay = 0, max_delay = 0, life = 0;
    TSmokePuff puffs[kSmokeRing];
    int32_t LiveCount() const { return (tail - head + kSmokeRing) % kSmokeRing; }
};

// At vehicle creation (rate 0, life 12).
void StartSmoke(const tjednotka* v, int32_t rate, int32_t life);
// Every tick: rate 0 while the vehicle is above half life, then 4, 2, 1.
void SetSmokeStrength(const tjednotka* v, int32_t rate);
// The per-tick step of the puffs (right after SetSmokeStrength).
void StepSmoke(const tjednotka* v);
// The puffs with a positive age, newest first, as background items.
void DrawSmoke(const tjednotka* v);
void DrawAllSmoke();
void ForgetSmoke(const tjednotka* v);
void ClearSmoke();

// The ring of a vehicle (nil without one), and a saved ring put back: the
// entries (at most 14) go to positions 0.. with head 0; false with why for
// a bad record.
const TSmokeRing* SmokeRingOf(const tjednotka* v);
bool RestoreSmokeRing(const tjednotka* v, int32_t min_delay, int32_t max_delay, int32_t life,
                      const std::vector<TSmokePuff>& puffs, std::string& why);

} // namespace korv
