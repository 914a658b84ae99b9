#pragma once
// Voice barks: short spoken lines chosen from the exclamation sets of the
// game data by the speaker's voice and a random variant. The draws come
// from the barks' own copy of stream 6 (seeded as stream 6 when a game
// starts), so barking never moves the simulation's streams.
#include <cstdint>
#include <functional>
#include <string>

namespace korv {

// The barks' random copy of stream 6.
void SeedBarkRandom(uint32_t seed);
int32_t BarkRandom(int32_t n);

// A variant 1..3 for the set, 0 when it has none; r is one draw of 0..99.
int32_t PickExclamationVariantFor(int32_t variantCount, int32_t r);
int32_t PickExclamationVariant(int32_t set, const std::function<int32_t(int32_t)>& random);
// The voice's name, empty when not defined.
std::string GetVoiceName(int32_t voice);
// The wave of set for the voice ("A1-Fire-2"), or empty; a redirection
// changes set.
std::string PickExclamationWave(int32_t& set, int32_t voice, const std::function<int32_t(int32_t)>& random);

// Whether a bark may start at all.
struct TBarkGate {
    bool mapLoading = false;
    bool creatingObjects = false;
    bool damageOverride = false;
    bool exclamationsDisabled = false;
    bool videoExclamations = false;
    bool stopTalking = false;
    bool ingameVideo = false;
    int32_t gameTick = 0;
    bool dialogueSpeaking = false; // a dialogue line is still playing
};
bool BarksAllowed(const TBarkGate& g);
// Voices 101 and 201 bark only when forced.
bool VoiceMayBark(int32_t voice, bool forced);

} // namespace korv
