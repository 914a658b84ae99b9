#pragma once
// What the front-end's screens and dialogs ask of the sound layer: the
// three volumes, the music's volume and playing mood, one-shot sample
// sounds with their volumes, fades and soft stops, and whether a sound file
// exists. The sound layer installs its
// answers; with nothing installed the dialogs are silent and the volumes
// are kept here.
#include <cstdint>
#include <string>

namespace korv::frontend {

enum class TVolume { Music = 0, Effects = 1, Speech = 2 };

class TDialogSounds {
public:
    virtual ~TDialogSounds() = default;
    // Volume offsets -5000..0.
    virtual int32_t Volume(TVolume which) { return volumes_[static_cast<int>(which)]; }
    virtual void SetVolume(TVolume which, int32_t value) { volumes_[static_cast<int>(which)] = value; }
    // The music that plays takes the music volume again.
    virtual void ApplyMusicVolume() {}
    // The music director's playing mood (5: a track chosen by name) and its change.
    virtual int16_t MusicMood() { return 0; }
    virtual void SetMusicMood(int16_t /*mood*/) {}
    // A sound without position, once; its id (0 when nothing plays).
    virtual int32_t Play(const std::string& /*file*/, int32_t /*volume*/) { return 0; }
    virtual bool IsPlaying(int32_t /*id*/) { return false; }
    // The volume steps a soft stop takes each mixer step, and the soft stop.
    virtual void SetFadeStep(int32_t /*id*/, int32_t /*step*/) {}
    virtual void StopSoft(int32_t /*id*/) {}
    virtual void SetSoundVolume(int32_t /*id*/, int32_t /*volume*/) {}
    // The sound pak (or the mod's) holds the file.
    virtual bool SoundFileExists(const std::string& /*file*/) { return false; }

private:
    int32_t volumes_[3] = {-400, -500, -100};
};

TDialogSounds& DialogSounds();
// Null restores the silent default.
void SetDialogSounds(TDialogSounds* sounds);

// While the music hold counts down, a track chosen by name (mood 5) gives
// way: the mood becomes 0, so that the director chooses again.
void ReleaseNamedMusicTrack();

} // namespace korv::frontend
