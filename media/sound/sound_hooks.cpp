#include "media/sound/sound_hooks.h"

#include "core/datasetup.h"
#include "core/random.h"
#include "frontend/team/team_hooks.h"
#include "gameui/panels/name_texts.h"
#include "gameui/screen_presentation.h"
#include "graphics/main_window.h"
#include "media/sound/dialogue.h"
#include "media/sound/env_sounds.h"
#include "media/sound/game_sound.h"
#include "media/video/minimap_video.h"
#include "platform/codepage.h"
#include "script/builtins/presentation_hooks.h"
#include "script/game_state.h"
#include "script/session_info.h"
#include "session/game_tick.h"
#include "view/hex_geometry.h"
#include "world/info/info_hooks.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/objects/view_state.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

int32_t GroundCategory(int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    if (!h) return kEnvNone;
    if (h->env && h->env->kind == 2) return kEnvTree;
    if (h->ground == 4 || h->ground == 5) return kEnvWater;
    if (h->ground == 8) return kEnvSwamp;
    return kEnvNone;
}

// The map's name in env_sounds.txt: the mission's last folder name.
std::string EnvMapName() {
    const std::string& m = ScriptSession.mission_name;
    const size_t cut = m.find_last_of("\\/");
    return cut == std::string::npos ? m : m.substr(cut + 1);
}

void TickEnvironmentSounds() {
    if (!GameSound()) return;
    // A game starts: a tick counter that did not go on, or another mission.
    static int32_t last_tick = -1;
    static std::string last_mission;
    if (GameTick <= last_tick || last_tick < 0 || last_mission != ScriptSession.mission_name) {
        StopEnvSounds();
        SeedSoundRandom(static_cast<uint32_t>(StreamSeed(19)));
        LoadEnvSounds(EnvMapName());
        StartEnvSounds();
        last_mission = ScriptSession.mission_name;
    }
    last_tick = GameTick;
    // About every 300 ms the listener follows the view's centre and the
    // moving objects' sounds follow them.
    if (GameTick % 10 == 0) {
        const int32_t cx = ViewLeft + ViewWidth / 2, cy = ViewTop + ViewHeight / 2;
        const int32_t hy = cy / 18, hx = (cx + 14 * hy + 14) / 28;
        UpdateSoundListener(cx, cy, false, hx, hy);
        for (int32_t n = 1; n <= ObjectCount; ++n) {
            const tjednotka* o = GetObjectByNumber(n);
            if (!o || !o->placed) continue;
            MoveObjectSound(o, o->sound_channels[kSlotState]);
            MoveObjectSound(o, o->sound_channels[kSlotWeapon]);
        }
    }
    TEnvSoundWorld w;
    w.viewLeft = ViewLeft;
    w.viewTop = ViewTop;
    w.viewWidth = ViewWidth;
    w.viewHeight = ViewHeight;
    w.inMap = [](int32_t x, int32_t y) { return HexAt(x, y) != nullptr; };
    w.groundCategory = GroundCategory;
    // The ground's wear is not kept per hex yet: no grass sounds.
    w.wear = [](int32_t, int32_t) { return 0; };
    w.random = SoundRandom;
    w.play = [](int32_t x, int32_t y, const std::string& wave) {
        const TPoint32 p = HexToScreenFlat(x, y);
        PlaySoundAtPixel(p.x, p.y, "Effects\\" + wave);
    };
    PlayEnvironmentSounds(EnvSounds, GameTick, w);
}

// The tick's sound steps; every other step stays as the session has it.
class TSoundTickSteps : public session::TGameTickSteps {
public:
    void UpdateMusic(bool forced) override {
        if (UpdateMusicHook) UpdateMusicHook(forced);
    }
    void PlayEnvironmentSounds() override { TickEnvironmentSounds(); }
};

// What the mission scripts ask of sound; the rest stays the silent default.
class TSoundScriptHooks : public frontend::TTeamScreenHooks {
public:
    int32_t DialogWaveLength(const std::string& wave) override {
        TSoundSystem* s = GameSound();
        if (!s) return -1;
        std::string name = wave;
        if (!FindDialogWave(*s, name, LangFolderSuffix, LangFolderSuffix2)) return -1;
        return s->WaveLength(name + ".wav");
    }
    void PlayRadioSound() override {
        if (TSoundSystem* s = GameSound()) s->Play("Effects\\People\\Radio.wav", false, SoundVolumes.speech, false);
    }
    void SayDialog(const tclovek* speaker, const std::string& wave, const std::string& text, bool) override {
        // The sound slot is a presentation field of the record.
        korv::SayDialog(const_cast<tclovek*>(speaker), wave, text);
    }
    void PlaySpeechEffect(const std::string& wave) override {
        TSoundSystem* s = GameSound();
        if (!s) return;
        std::string name = wave;
        if (FindDialogWave(*s, name, LangFolderSuffix, LangFolderSuffix2))
            s->Play(name + ".wav", false, SoundVolumes.speech, false);
    }
    std::string CleanDialogText(const std::string& text) override { return korv::CleanDialogText(text); }
    void StopAllSounds() override { korv::StopAllSounds(); }
    void UpdateMusicNow() override {
        if (UpdateMusicHook) UpdateMusicHook(true);
    }
    void PlaySoundFile(const std::string& file) override { korv::PlaySoundFile(file); }
    bool IsMusicPlaying() override { return GameMusic() && GameMusic()->IsMusicPlaying(); }
    int32_t DialogueSound() override {
        const TDialogueState& d = CurrentDialogue();
        return DialogueLinePlaying(d.handle, session::ViewAnimClock * 30u) ? d.handle : -1;
    }
    void StopDialogueSound() override { StopDialogueLine(); }
    bool MinimapVideoExists(const std::string& name) override { return korv::MinimapVideoExists(name); }
    void PlayMinimapVideo(const std::string& name, bool loop, bool flag) override {
        korv::PlayMinimapVideo(name, loop, flag);
    }
    void StopMinimapVideo() override { korv::StopMinimapVideo(); }
    bool MinimapVideoActive() override { return korv::MinimapVideoActive(); }
};

// The dialogue player's state as the speaker line and the subtitles read it.
class TDialogueInfoHooks : public TInfoTextHooks {
public:
    std::u16string CharacterName(const std::string& name) override {
        return gameui::GetCharacterName(platform::Cp1252ToUtf16(name));
    }
    int32_t SpeechHandle() override { return CurrentDialogue().handle; }
    void ClearSpeechHandle() override { CurrentDialogue().handle = -1; }
    int32_t SpeakerNumber() override { return CurrentDialogue().speaker; }
    std::u16string DialogueText() override { return platform::Cp1252ToUtf16(CurrentDialogue().text); }
    bool IsPlaying(int32_t handle) override { return DialogueLinePlaying(handle, session::ViewAnimClock * 30u); }
    bool SubtitlesOn() override { return effect_options[7]; }
    int32_t AnimationClock() override { return static_cast<int32_t>(session::ViewAnimClock); }
};

TSoundTickSteps g_tick_steps;
TSoundScriptHooks g_script_hooks;
TDialogueInfoHooks g_info_hooks;

} // namespace

void InstallSoundHooks() {
    session::SetGameTickSteps(&g_tick_steps);
    SetScriptPresentationHooks(&g_script_hooks);
    gameui::SetScreenPresentationHooks(&g_script_hooks); // the game screen keeps them, with its questions
    SetInfoTextHooks(&g_info_hooks);
}

} // namespace korv
