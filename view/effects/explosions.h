#pragma once
// Explosions: every blast of the game plays a random wave of its kind, runs
// an animation in one of 100 slots and, for most kinds, leaves a crater. The
// wave files are found per kind at game start and played through the sound
// hook; with nothing installed no sound plays.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

constexpr int32_t kExplosionSlots = 100;
constexpr int32_t kExplosionKinds = 13;
constexpr int32_t kSiberiumBlast = -1; // set index of the siberium blast

struct TExplosion {
    bool active = false;
    int32_t col = 0, row = 0;
    int32_t corner = 6;   // 0-5 a corner, 6 the centre
    int32_t set = 0;      // 1-based explosion definition, or kSiberiumBlast
    int32_t frame = 0;    // 0 not started
    int32_t depth_mode = 0; // 0 flat, 1 depth +40, 2 depth -40
};

class TExplosionSoundHook {
public:
    virtual ~TExplosionSoundHook() = default;
    // The "*.wav" names found in a folder of the data files.
    virtual std::vector<std::string> ListSounds(const std::string& /*folder*/) { return {}; }
    // Plays a wave; positioned ones at a map pixel.
    virtual void PlayExplosionSound(const std::string& /*name*/, bool /*positioned*/, int32_t /*x*/, int32_t /*y*/) {}
};
TExplosionSoundHook& ExplosionSoundHook();
void SetExplosionSoundHook(TExplosionSoundHook* hook);

// The sound folder of an explosion kind 1-13 ("" outside).
const char* ExplosionSoundFolder(int32_t kind);
// Lists the waves of every kind's folder (under "Effects\Explosions\").
void LoadExplosionSounds();
const std::vector<std::string>& ExplosionSounds(int32_t kind);

void AddExplosion(int32_t col, int32_t row, int32_t corner, bool no_fog_check, int32_t start_frame, int32_t depth_mode,
                  int32_t kind);
// Kind 4 at the hex centre, flat, from frame 0.
void AddSmallExplosion(int32_t col, int32_t row, bool no_fog_check);
void TickExplosions();
void DrawExplosions();
void ClearExplosions();

const TExplosion& ExplosionSlot(int32_t i);
int32_t ActiveExplosionCount();
// The active slots in slot order: cursor starts at -1; false at the end.
bool FirstExplosion(int32_t& cursor, TExplosion& out);
bool NextExplosion(int32_t& cursor, TExplosion& out);
// A saved record: checked (hex on the map, corner, set, frame, depth mode),
// then put into the first free slot (none: dropped). False with why for a bad record.
bool RestoreExplosion(const TExplosion& record, std::string& why);

} // namespace korv
