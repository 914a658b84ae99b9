#pragma once
// The EXPLOSIONS, EXCLAMATIONS, VOICES and MUSIC sections: explosion
// animations, unit voice exclamation sets, voice names and music tracks.
#include <cstdint>
#include <string>

namespace korv {

constexpr int32_t MaxExplosions = 50;
constexpr int32_t MaxExplosionTypes = 13;
constexpr int32_t MaxExclamationSets = 60;
constexpr int32_t MaxExclamationVariants = 3;
constexpr int32_t MaxExclamationItems = 35;
constexpr int32_t MaxVoices = 35;
constexpr int32_t MaxMusicTracks = 60;
constexpr int32_t MusicGroups = 6; // groups and moods 0-5

struct tdefexplosion {
    std::string name; // picture set of the animation
    int32_t speed = 0;
    std::string sound;
    bool types[MaxExplosionTypes + 1] = {}; // 1-13
};

struct texclamationitem {
    uint8_t event = 0;
    int8_t redirect = 0; // 0 this set, else the set of that number
};

struct texclamationset {
    std::string code; // at most two characters
    bool log = false, display = false, enemy = false, fade = false, hint = false;
    texclamationitem items[MaxExclamationVariants + 1][MaxExclamationItems + 1];
    uint8_t variant_count = 0;
};

struct tdefvoice {
    uint8_t value = 0; // an event code
    std::string name;
};

struct tdefmusic {
    int8_t group = 0;
    int8_t mood = 0;
    std::string name;
};

extern tdefexplosion explosion_table[MaxExplosions + 1];
extern int32_t explosion_count;
extern texclamationset exclamation_sets[MaxExclamationSets + 1];
extern int32_t exclamation_count;
extern tdefvoice voice_table[MaxVoices + 1];
extern int32_t voice_count;
extern tdefmusic music_table[MaxMusicTracks + 1];
extern int16_t music_count;
extern int16_t music_counts[MusicGroups][MusicGroups];

void ParseExplosionsSection();
void ParseExclamationsSection();
void ParseVoicesSection();
void ParseMusicSection();

} // namespace korv
