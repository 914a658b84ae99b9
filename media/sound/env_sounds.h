#pragma once
// Random environment sounds: data\env_sounds.txt gives, per map, how many
// sounds play per 10 seconds and weighted wave lists for water, swamp,
// grass and trees. Each tick a few random hexes of the drawn view are
// tried; the ground there picks the list. Presentation only: the draws come
// from stream 19, which the simulation and the state hash leave alone.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv {

enum TEnvCategory : int32_t { kEnvNone = 0, kEnvWater = 1, kEnvSwamp = 2, kEnvGrass = 3, kEnvTree = 4 };

struct tesoundcategory {
    int32_t number = 0; // read from the file, not used
    int32_t count = 0;  // at most 20
    int32_t total = 0;
    std::string names[20];
    int32_t weights[20] = {};
};

struct tesounds {
    int32_t per10sec = 0;
    tesoundcategory categories[5]; // 1..4
};

extern tesounds EnvSounds;

// The sound's own copy of stream 19, seeded from it when a game starts:
// drawing for music and ambience never moves any stream of the game.
void SeedSoundRandom(uint32_t seed);
int32_t SoundRandom(int32_t n);

// Clears the table, then reads the block of mapName from the file's bytes.
// Words that are no numbers where a number stands end the block.
void LoadEnvSoundsFrom(tesounds& table, const std::vector<uint8_t>& bytes, const std::string& mapName);
// The same from data\env_sounds.txt (nothing for an empty map name).
void LoadEnvSounds(const std::string& mapName);

// A weighted choice of the category's waves; empty when its total is below 1.
std::string PickEnvSound(const tesounds& table, int32_t category, const std::function<int32_t(int32_t)>& random);

// What the tick's environment sounds read of the world and do.
struct TEnvSoundWorld {
    // The drawn view in map pixels.
    int32_t viewLeft = 0, viewTop = 0, viewWidth = 0, viewHeight = 0;
    std::function<bool(int32_t x, int32_t y)> inMap;
    // The category the ground of a hex asks for before the grass roll; the
    // hex's ground wear sum for the grass roll.
    std::function<int32_t(int32_t x, int32_t y)> groundCategory;
    std::function<int32_t(int32_t x, int32_t y)> wear;
    std::function<int32_t(int32_t n)> random;
    std::function<void(int32_t x, int32_t y, const std::string& wave)> play; // hex and "Environment\..." name
};

// How many environment sounds are due in tick t.
int32_t EnvSoundsDue(int32_t tick, int32_t per10sec);
void PlayEnvironmentSounds(const tesounds& table, int32_t tick, const TEnvSoundWorld& world);

} // namespace korv
