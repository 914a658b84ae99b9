/*
 * Joins the sound and video code to the rest of the game: small adapter objects and free functions
 * are registered as hooks, and their calls are passed on to the sound system, the bark player or
 * the music director. The adapters are namespace-scope objects because their addresses are handed
 * out. The sound system and the director are fetched anew at each use and may be null, in which
 * case the call does nothing. InstallMedia has to run before StartMediaOutput, which reads the
 * settings stored there.
 */
#include "media/media_install.h"

#include "core/datasetup.h"
#include "core/random.h"
#include "gameui/panels/message_log.h"
#include "gameui/panels/minimap_control.h"
#include "gameui/panels/name_texts.h"
#include "platform/codepage.h"
#include "session/mods/mod_select.h"
#include "graphics/main_window.h"
#include "media/sound/bark_player.h"
#include "media/sound/dialog_sounds.h"
#include "media/sound/game_sound.h"
#include "media/sound/object_sounds.h"
#include "media/sound/sound_hooks.h"
#include "media/sound/env_sounds.h"
#include "media/video/avi_control.h"
#include "media/video/minimap_video.h"
#include "media/video/video_forms.h"
#include "script/game_state.h"
#include "toolkit/skinned/skinned_name.h"
#include "view/effects/explosions.h"
#include "view/view_sounds.h"
#include "world/economy/experience.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

class TMediaViewSounds : public TViewSoundHook {
public:
    // The korv:: qualifier is needed: inside the class the plain name finds this member, which
    // would call itself without end.
    void PlayEngineSound(tvehicle* v) override { korv::PlayEngineSound(v); }
    void StopEngineSound(tvehicle* v) override { korv::StopEngineSound(v); }
};

TMediaViewSounds g_view_sounds;

// The explosions' waves: each kind's folder of the sound paks, played at
// the blast's map pixel (or unpositioned) at the effects volume.
class TMediaExplosionSounds : public TExplosionSoundHook {
public:
    std::vector<std::string> ListSounds(const std::string& folder) override { return ListSoundFolder(folder); }
    void PlayExplosionSound(const std::string& name, bool positioned, int32_t x, int32_t y) override {
        TSoundSystem* s = GameSound();
        if (!s) return;
        // PlayAt gets a tenth of the blast's pixel position, cut to whole numbers: x 1234 becomes
        // 123.
        if (positioned) s->PlayAt(name, x / 10, y / 10, false, SoundVolumes.effects, false);
        else s->Play(name, false, SoundVolumes.effects, false);
    }
};

TMediaExplosionSounds g_explosion_sounds;

class TMediaExperience : public TExperienceHook {
public:
    // kind is handed on as the bark category and event as its code, unforced, so the usual gates
    // and chances of PlayExclamation apply.
    void LevelUpExclamation(const tclovek* h, int32_t kind, int32_t event) override {
        // The sound slot is a presentation field of the record.
        PlayExclamation(kind, const_cast<tclovek*>(h), event, false);
    }
};

TMediaExperience g_experience;

void PlaySkinSound(const std::string& file) {
    if (TSoundSystem* s = GameSound()) s->Play(file, false, SoundVolumes.effects, false);
}
TMediaSettings g_settings;

// A mod switch pauses the worker and renews the mod sound paks; the menus'
// own answers pass these questions on to them.
class TSoundModHooks : public session::TModActivationHooksOver {
public:
    bool PauseSound(int32_t) override { return PauseSoundForMod(); }
    void ResumeSound() override { ResumeSoundAfterMod(); }
    void ReleaseSoundPaks() override { ReleaseModSoundPaks(); }
    void OpenSoundPaks(const std::string& path, bool isPak) override { OpenModSoundPaks(path, isPak); }
};
TSoundModHooks g_mod_hooks;

// A logged bark goes to the message log as a line about its speaker.
void LogBark(const tclovek* speaker, const std::u16string& text) {
    const std::u16string name = gameui::GetCharacterName(platform::Cp1252ToUtf16(speaker->name));
    gameui::AddLogMessage(speaker, name + u": " + text, 0, 1, -1, speaker->number);
}

// The world description is built anew on each call, so the director sees the current state. Class
// and nation go in as pointers to the script's own variables, and the mood function reads
// wantedMood only when it is called. Without an active mod modMusic keeps its default.
void UpdateMusic(bool force) {
    TMusicDirector* m = GameMusic();
    if (!m) return;
    TMusicWorld w;
    w.gameRunning = MusicGameRunning;
    w.random = SoundRandom;
    w.mood = [m] { return GetMusicMood(m->wantedMood); };
    w.musicClass = &ScriptGameState.music_class;
    w.musicNation = &ScriptGameState.music_nat;
    if (ModActive) w.modMusic = ModMusic;
    w.menuMusicHeld = MenuMusicSuppressed;
    m->Update(force, w);
}

} // namespace

session::TModActivationHooks& SoundModHooks() { return g_mod_hooks; }

void InstallMedia(const TMediaSettings& settings) {
    // Stored first, because the creation hook set below ends in StartMediaOutput, which reads
    // g_settings.
    g_settings = settings;
    if (settings.outputAtCreation) {
        // The system has to be made before its output is opened, so both steps sit in one hook, in
        // this order; the output then runs at quality 1.
        DataSetupHooks.CreateSoundSystem = [] {
            CreateSoundSystem();
            StartMediaOutput(1);
        };
    } else {
        DataSetupHooks.CreateSoundSystem = CreateSoundSystem;
    }
    SetViewSoundHook(&g_view_sounds);
    SetExplosionSoundHook(&g_explosion_sounds);
    InstallSoundHooks();
    InstallDialogSounds();
    SetExperienceHook(&g_experience);
    g_mod_hooks.Install();
    BarkLogHook = LogBark;
    SkinSoundHook = PlaySkinSound;
    UpdateMusicHook = UpdateMusic;
    StopAllSoundsHook = StopAllSounds;
    InstallVideoForms();
    korv::gameui::MinimapVideoFollowPause = korv::MinimapVideoFollowPause;
    // This only switches the system inactive; taking it down is left to StopMediaOutput.
    StopSoundSystemHook = [] {
        if (TSoundSystem* s = GameSound()) s->SetActive(false);
    };
}

void StopMediaOutput() {
    // Videos are closed while the sound system still exists; the system goes last.
    AVISystem().CloseAll();
    DestroySoundSystem();
}

void StartMediaOutput(int32_t quality) {
    // The output is set up before StartSound runs. Before InstallMedia has stored any settings,
    // disableSounds is false.
    InitSound(g_settings.disableSounds, quality);
    StartSound();
}

} // namespace korv
