/*
 * Chooses the music from the state of the game and swaps tracks through the sound system. Update
 * is meant to be called again and again: it serves the menu first, then finds the wanted mood from
 * the script's class or the game, counts how long this differs from the playing mood, and starts a
 * new track once the old one is dropped or has ended. A playingMood of 0 is the sign that a track
 * must be started.
 */
#include "media/sound/music.h"

#include <algorithm>
#include <climits>

#include "media/sound/sound_system.h"
#include "session/game_options.h"
#include "session/game_start.h"
#include "world/combat/attack_memory.h"
#include "world/economy/bases.h"
#include "world/geometry/hex.h"
#include "world/objects/objects.h"
#include "world/rules/def_sounds.h"
#include "world/sides/sides.h"

namespace korv {

int16_t GetMusicMood(const TMusicMoodInput& in) {
    if (in.escalated) return music_combat;
    if (!in.activeUnit) return in.wantedMood == music_combat ? music_recon : music_auto;
    return in.depotDistance < 34 ? music_prep : music_recon;
}

int16_t GetMusicMood(int16_t wantedMood) {
    TMusicMoodInput in;
    in.wantedMood = wantedMood;
    for (int32_t s = 1; s <= 8 && !in.escalated; ++s)
        in.escalated = s != LocalSide && HasSideEscalation(s, LocalSide);
    const tjednotka* a = ActiveObject;
    in.activeUnit = a != nullptr;
    // The distance starts at 34 and can only shrink, so distant depots count like none: 33 gives
    // preparation, 34 reconnaissance.
    if (a != nullptr)
        for (const tbase& b : Bases)
            if (b.side == LocalSide && b.depot != nullptr)
                in.depotDistance = std::min(in.depotDistance, HexDistance(a->x, a->y, b.depot->x, b.depot->y));
    return GetMusicMood(in);
}

bool MusicGameRunning() { return !session::Starting && session::SessionLive && GameTick > 0; }

TMusicDirector::TMusicDirector(TSoundSystem* sound, std::function<uint32_t()> clock)
    : sound_(sound), clock_(std::move(clock)) {}

std::string TMusicDirector::PickMusicTrack(int16_t mood, int16_t nation,
                                           const std::function<int32_t(int32_t)>& random) const {
    if (mood < 0 || mood >= MusicGroups || nation < 0 || nation >= MusicGroups) return {};
    int32_t n = 0;
    if (nation == 0)
        for (int32_t g = 0; g < MusicGroups; ++g) n += music_counts[g][mood];
    else
        n = music_counts[nation][mood];
    if (n <= 0) return {};
    // Counts down over the matching rows: a draw of 1 makes r 2, so the second match is taken.
    // This needs music_counts to agree with music_table; if too few rows match, the name is empty.
    int32_t r = random(n) + 1;
    for (int32_t i = 1; i <= music_count && i <= MaxMusicTracks; ++i) {
        const tdefmusic& m = music_table[i];
        if (m.mood != mood || (nation != 0 && m.group != nation)) continue;
        if (--r == 0) return m.name;
    }
    return {};
}

void TMusicDirector::PlayMusicTrack(const std::string& name) {
    // Set even without a sound system, so IsMusicPlaying is true from here until an Update that
    // gets through a running game clears it.
    pendingTrack = name;
    if (!sound_) return;
    sound_->StopSoft(musicId);
    if (!name.empty()) musicId = sound_->Play("hudba\\" + name, false, volume, false);
    playingMood = music_menu;
}

void TMusicDirector::StopMusic() {
    if (sound_) sound_->StopSoft(musicId);
    musicId = 0;
    playingMood = 0;
}

bool TMusicDirector::IsMusicPlaying() {
    return !pendingTrack.empty() || (sound_ && musicId != 0 && sound_->IsPlaying(musicId));
}

void TMusicDirector::ApplyMusicVolume() {
    if (sound_ && musicId != 0) sound_->SetSoundVolume(musicId, volume);
}

void TMusicDirector::Update(bool force, const TMusicWorld& w) {
    if (!sound_) return;
    const uint32_t now = clock_();
    // The unsigned difference holds when the clock wraps. As unforced runs are at least 100 ms
    // apart, limits counted in runs act as times.
    if (!force && now - lastRun < 100) return;
    lastRun = now;
    if (!w.menuMusicHeld) {
        if (musicId != 0 && sound_->IsPlaying(musicId)) return;
        PlayMusicTrack(w.modMusic.empty() ? "Menu.wav" : w.modMusic + ".wav");
    }
    if (!w.gameRunning || !w.gameRunning()) {
        // A menu track plays on; anything else from the ended game is silenced.
        if (musicId != 0 && playingMood != music_menu) {
            sound_->StopAll();
            musicId = 0;
            playingMood = wantedMood = 0;
        }
        victoryOver = false;
        return;
    }
    const int16_t scriptClass = *w.musicClass;
    if (scriptClass != music_victory) victoryOver = false;
    int16_t musicClass = victoryOver ? int16_t(music_prep) : scriptClass;
    if (musicClass != 0) {
        wantedMood = musicClass;
        // A class set by the script does not wait: INT_MAX is above every limit, so the change
        // comes in this same run.
        counter = wantedMood == playingMood ? 0 : INT_MAX;
    } else {
        const int16_t m = w.mood ? w.mood() : 0;
        if (m != 0) wantedMood = m;
        if (wantedMood == playingMood) counter = 0;
        else if (counter < INT_MAX) ++counter;
    }
    const auto limit = [](const int32_t* table, int16_t mood) { return mood >= 0 && mood < 6 ? table[mood] : 0; };
    // Either limit is enough. From preparation to combat the wanted limit of 15 is passed on the
    // 16th run; from combat to reconnaissance the playing limit of 45 on the 46th.
    if (counter > limit(kWantedMoodLimit, wantedMood) || counter > limit(kPlayingMoodLimit, playingMood)) {
        sound_->StopSoft(musicId);
        musicId = 0;
        playingMood = 0;
    }
    if (playingMood > 0 && !sound_->IsPlaying(musicId)) {
        musicId = 0;
        playingMood = 0;
        // The script's class still says victory, so without this flag the next run would start the
        // victory track again.
        if (musicClass == music_victory) {
            victoryOver = true;
            musicClass = wantedMood = music_prep;
        }
    }
    if (playingMood == 0) {
        if (wantedMood == 0) wantedMood = music_recon;
        const int16_t nation = w.musicNation ? *w.musicNation : 0;
        musicId = sound_->Play("hudba\\" + PickMusicTrack(wantedMood, nation, w.random) + ".wav",
                               musicClass == music_menu, volume, false);
        sound_->SetFadeStep(musicId, 200);
        playingMood = wantedMood;
        counter = 0;
    }
    pendingTrack.clear();
}

} // namespace korv
