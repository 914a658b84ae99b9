/*
 * Lets the front-end's dialogs change volumes and play sounds through the TDialogSounds interface.
 * Each call fetches the current sound system or music director; if there is none, queries answer 0
 * or false and commands do nothing. The volumes live in SoundVolumes, so they can be read and set
 * even then.
 */
#include "media/sound/dialog_sounds.h"

#include "frontend/dialogs/dialog_sounds.h"
#include "media/sound/game_sound.h"

namespace korv {

namespace {

class TMediaDialogSounds : public frontend::TDialogSounds {
public:
    int32_t Volume(frontend::TVolume which) override { return *slot(which); }
    void SetVolume(frontend::TVolume which, int32_t value) override {
        *slot(which) = value;
        // The director keeps its own copy of the music volume, which has to follow the setting;
        // ApplyMusicVolume is a separate call.
        if (which == frontend::TVolume::Music)
            if (TMusicDirector* m = GameMusic()) m->volume = value;
    }
    void ApplyMusicVolume() override {
        if (TMusicDirector* m = GameMusic()) m->ApplyMusicVolume();
    }
    int16_t MusicMood() override {
        const TMusicDirector* m = GameMusic();
        return m != nullptr ? m->playingMood : int16_t{0};
    }
    void SetMusicMood(int16_t mood) override {
        if (TMusicDirector* m = GameMusic()) m->playingMood = mood;
    }
    int32_t Play(const std::string& file, int32_t volume) override {
        TSoundSystem* s = GameSound();
        // Without a sound system the id is 0, which IsPlaying, SetFadeStep and StopSoft ignore, so
        // a dialog may pass it back unchecked.
        return s != nullptr ? s->Play(file, false, volume, false) : 0;
    }
    bool IsPlaying(int32_t id) override {
        TSoundSystem* s = GameSound();
        return s != nullptr && id != 0 && s->IsPlaying(id);
    }
    void SetFadeStep(int32_t id, int32_t step) override {
        if (TSoundSystem* s = GameSound(); s != nullptr && id != 0) s->SetFadeStep(id, step);
    }
    void StopSoft(int32_t id) override {
        if (TSoundSystem* s = GameSound(); s != nullptr && id != 0) s->StopSoft(id);
    }
    void SetSoundVolume(int32_t id, int32_t volume) override {
        if (TSoundSystem* s = GameSound()) s->SetSoundVolume(id, volume);
    }
    bool SoundFileExists(const std::string& file) override {
        TSoundSystem* s = GameSound();
        return s != nullptr && s->WaveExists(file);
    }

private:
    static int32_t* slot(frontend::TVolume which) {
        switch (which) {
        case frontend::TVolume::Music: return &SoundVolumes.music;
        case frontend::TVolume::Effects: return &SoundVolumes.effects;
        // Any other value falls to speech, so the pointer is never null and callers use it without
        // a check.
        default: return &SoundVolumes.speech;
        }
    }
};

TMediaDialogSounds g_dialog_sounds;

} // namespace

void InstallDialogSounds() { frontend::SetDialogSounds(&g_dialog_sounds); }

} // namespace korv
