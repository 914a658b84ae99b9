#pragma once
// The music director: it chooses a track by mood (combat, preparation,
// reconnaissance, victory, menu) and changes it only after the mood has
// held for a while, so that a skirmish does not flip the music every second.
#include <cstdint>
#include <functional>
#include <string>

namespace korv {

class TSoundSystem;

enum : int16_t {
    music_auto = 0,
    music_combat = 1,
    music_prep = 2,
    music_recon = 3,
    music_victory = 4,
    music_menu = 5,
};

// Change limits in director runs, by mood 0..5.
inline constexpr int32_t kWantedMoodLimit[6] = {100, 15, 1000, 1000, 0, 100};
inline constexpr int32_t kPlayingMoodLimit[6] = {50, 45, 2000, 2000, 10000, 100};

// What the director reads of the program and the game.
struct TMusicWorld {
    std::function<bool()> gameRunning;    // a game has run its first tick and no map is loading
    std::function<int16_t()> mood;        // GetMusicMood
    std::function<int32_t(int32_t)> random; // stream 19
    const int16_t* musicClass = nullptr;  // the script's music_class (read only)
    const int16_t* musicNation = nullptr; // the script's music_nat
    std::string modMusic;                 // the active mod's music name, empty for none
    bool menuMusicHeld = true;            // the menu music waits while set
};

// What the mood of the game is made of: whether another side is at war
// with the local side, whether there is an active unit, and its smallest
// hex distance to a depot of one of the local side's bases (34 or more
// when none is nearer).
struct TMusicMoodInput {
    bool escalated = false;
    bool activeUnit = false;
    int32_t depotDistance = 34;
    int16_t wantedMood = 0;
};
// Combat while another side is escalated against the local side; else
// preparation near a base and reconnaissance away from one; without an
// active unit, reconnaissance after combat and otherwise no change (0).
int16_t GetMusicMood(const TMusicMoodInput& in);
// The same read from the world.
int16_t GetMusicMood(int16_t wantedMood);
// Whether a game has run its first tick since the program's start or the
// last game's end, and no map is being loaded.
bool MusicGameRunning();

class TMusicDirector {
public:
    TMusicDirector(TSoundSystem* sound, std::function<uint32_t()> clock);

    void Update(bool force, const TMusicWorld& world);
    // A track name of the MUSIC table for the mood and nation (0: any nation), or empty.
    std::string PickMusicTrack(int16_t mood, int16_t nation, const std::function<int32_t(int32_t)>& random) const;
    void PlayMusicTrack(const std::string& name);
    void StopMusic();
    bool IsMusicPlaying();
    void ApplyMusicVolume();

    int32_t musicId = 0;
    int16_t playingMood = 0;
    int16_t wantedMood = 0;
    int32_t counter = 0;
    // The victory track has ended while the script's music_class still asks
    // for victory: preparation plays until the script changes the class. The
    // director keeps this itself and never writes the script's variable,
    // which is game state and must not depend on when a track ends.
    bool victoryOver = false;
    uint32_t lastRun = 0;
    std::string pendingTrack;
    int32_t volume = -400;

private:
    TSoundSystem* sound_;
    std::function<uint32_t()> clock_;
};

} // namespace korv
