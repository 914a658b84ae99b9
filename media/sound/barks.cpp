/*
 * Chooses the wave name of a bark and holds the rules on whether one may start.
 * PickExclamationWave turns the voice number into a name, draws a variant, finds the voice's item
 * in it and joins code, name and variant. Its draws come from the function passed in; BarkRandom
 * serves as such a function and reads g_random, which SeedBarkRandom restarts.
 */
#include "media/sound/barks.h"

#include "core/random.h"
#include "world/rules/def_sounds.h"

namespace korv {

namespace {
TThreadRandom g_random(0);
} // namespace

void SeedBarkRandom(uint32_t seed) { g_random = TThreadRandom(seed); }

int32_t BarkRandom(int32_t n) { return g_random.Next(n); }

int32_t PickExclamationVariantFor(int32_t variantCount, int32_t r) {
    switch (variantCount) {
    case 1: return 1;
    // Draws 0 to 66 give variant 1, the other 33 give variant 2.
    case 2: return r <= 66 ? 1 : 2;
    // Of the 100 draws 50 give variant 1, 33 (50 to 82) variant 2 and 17 variant 3.
    case 3: return r < 50 ? 1 : r <= 82 ? 2 : 3;
    default: return 0;
    }
}

int32_t PickExclamationVariant(int32_t set, const std::function<int32_t(int32_t)>& random) {
    // Drawn before the range check, so every call takes exactly one number from the source.
    const int32_t r = random(100);
    if (set < 1 || set > MaxExclamationSets) return 0;
    return PickExclamationVariantFor(exclamation_sets[set].variant_count, r);
}

std::string GetVoiceName(int32_t voice) {
    // The voice table is counted from 1.
    for (int32_t i = 1; i <= voice_count && i <= MaxVoices; ++i)
        if (voice_table[i].value == voice) return voice_table[i].name;
    return {};
}

std::string PickExclamationWave(int32_t& set, int32_t voice, const std::function<int32_t(int32_t)>& random) {
    const std::string voiceName = GetVoiceName(voice);
    if (voiceName.empty() || set < 1 || set > MaxExclamationSets) return {};
    int32_t v = PickExclamationVariant(set, random);
    if (v == 0) return {};
    for (int32_t i = 1; i <= MaxExclamationItems; ++i) {
        const texclamationitem& item = exclamation_sets[set].items[v][i];
        if (item.event != voice) continue;
        if (item.redirect == 0) return exclamation_sets[set].code + "-" + voiceName + "-" + std::to_string(v);
        if (item.redirect < 0 || item.redirect > exclamation_count || item.redirect > MaxExclamationSets) return {};
        // set belongs to the caller and stays changed even if an empty name comes back below. The
        // target set draws its own variant.
        set = item.redirect;
        v = PickExclamationVariant(set, random);
        if (v == 0) return {};
        // Only one redirection is followed. The item is looked up at the same position i in the
        // target set, and one that redirects again yields no wave.
        if (exclamation_sets[set].items[v][i].redirect != 0) return {};
        return exclamation_sets[set].code + "-" + voiceName + "-" + std::to_string(v);
    }
    return {};
}

bool BarksAllowed(const TBarkGate& g) {
    if (g.mapLoading) return false;
    if (g.creatingObjects && !g.damageOverride) return false;
    if (g.exclamationsDisabled) return false;
    // videoExclamations lifts both blocks, the one on talking and the one during a video.
    if (!g.videoExclamations && (g.stopTalking || g.ingameVideo)) return false;
    if (g.gameTick < 10) return false;
    return !g.dialogueSpeaking;
}

bool VoiceMayBark(int32_t voice, bool forced) { return forced || (voice != 101 && voice != 201); }

} // namespace korv
