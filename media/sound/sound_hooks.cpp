/*
 * Connects the game's sound hooks to the functions that play sounds, music, dialogue and minimap
 * video. Each hook class overrides the virtual methods of one interface and passes the call on,
 * after casting a const object to the kind the player function takes. InstallSoundHooks registers
 * one static instance per class, and from then on the tick, the game screen, the objects, the
 * weapons and the scripts reach the sound through them. Methods that need the sound system ask
 * GameSound each time and do nothing, or give a "none" answer, when there is none. Little state is
 * kept here: channels live in the objects' slots and in the sound system, the spoken line in
 * CurrentDialogue.
 */
#include "media/sound/sound_hooks.h"

#include "core/datasetup.h"
#include "core/random.h"
#include "frontend/team/team_hooks.h"
#include "behaviour/combat/weapon_sounds.h"
#include "behaviour/unit_pass.h"
#include "gameui/panels/name_texts.h"
#include "gameui/pause_flags.h"
#include "gameui/screen_sounds.h"
#include "gameui/screen_presentation.h"
#include "graphics/main_window.h"
#include "media/sound/bark_player.h"
#include "media/sound/barks.h"
#include "media/sound/dialogue.h"
#include "media/sound/object_sounds.h"
#include "media/sound/env_sounds.h"
#include "media/sound/game_sound.h"
#include "media/sound/music.h"
#include "media/video/minimap_video.h"
#include "platform/codepage.h"
#include "script/builtins/presentation_hooks.h"
#include "world/info/speaker_line.h"
#include "script/game_state.h"
#include "script/session_info.h"
#include "session/game_tick.h"
#include "view/hex_geometry.h"
#include "world/info/info_hooks.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/objects/object_sound_hooks.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"
#include "world/objects/view_state.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// A tree on the cell wins over the ground below it: kind 2 on ground 8 is reported as a tree, not
// as swamp. Cells off the map and other grounds have no category.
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
    // Either slash separates folders, so "a\b/c" gives "c". A name without a separator is used
    // whole.
    return cut == std::string::npos ? m : m.substr(cut + 1);
}

void TickEnvironmentSounds() {
    // Without a sound system the whole step is skipped, and no random numbers are drawn for it.
    if (!GameSound()) return;
    // The environment player sees the world only through this structure: the view rectangle,
    // questions about single cells and a way to play. It is filled anew each time, so the view is
    // the current one.
    TEnvSoundWorld w;
    w.viewLeft = ViewLeft;
    w.viewTop = ViewTop;
    w.viewWidth = ViewWidth;
    w.viewHeight = ViewHeight;
    w.inMap = [](int32_t x, int32_t y) { return HexAt(x, y) != nullptr; };
    w.groundCategory = GroundCategory;
    w.wear = GetGroundWearSum;
    w.random = SoundRandom;
    // The player works in map cells and names relative to "Effects\"; the cell is turned into
    // pixels and the folder added here.
    w.play = [](int32_t x, int32_t y, const std::string& wave) {
        const TPoint32 p = HexToScreenFlat(x, y);
        PlaySoundAtPixel(p.x, p.y, "Effects\\" + wave);
    };
    PlayEnvironmentSounds(EnvSounds, GameTick, w);
}

// The tick's sound steps, whatever steps the session runs.
class TSoundTickSounds : public session::TTickSounds {
public:
    void UpdateMusic(bool forced) override {
        // The hook is a pointer that may be empty, in which case the music is left alone.
        if (UpdateMusicHook) UpdateMusicHook(forced);
    }
    void PlayEnvironmentSounds() override { TickEnvironmentSounds(); }
};

// What the game screen asks of the sound: the listener at the view's
// centre (silent while the game is paused or a dialogue runs), the area
// sounds' volumes, the selected building's state sound and the moving
// objects' sounds; stopping everything; the interface's sounds.
class TSoundScreenSounds : public gameui::TScreenSounds {
public:
    // Moves the listener first and the sounds after it, so that both belong to the same view.
    void UpdateSoundListener() override {
        if (!GameSound()) return;
        const int32_t cx = ViewLeft + ViewWidth / 2, cy = ViewTop + ViewHeight / 2;
        // Turns the centre from pixels into a cell. Rows are 18 pixels high, columns 28 wide, and
        // each row is shifted by half a column, which 14 * hy makes up for; the last 14 rounds to
        // the nearest column. For the centre (400, 180), hy is 10 and hx is (400 + 140 + 14) / 28
        // = 19.
        const int32_t hy = cy / 18, hx = (cx + 14 * hy + 14) / 28;
        // The prefix korv:: is needed here and below: inside the class the plain name means the
        // method itself, which would call itself or not match.
        korv::UpdateSoundListener(cx, cy, gameui::Paused || DialogueMode, hx, hy);
        // Object numbers start at 1 and may have gaps, so a missing object is skipped, as is one
        // that is not placed on the map.
        for (int32_t n = 1; n <= ObjectCount; ++n) {
            tjednotka* o = GetObjectByNumber(n);
            if (!o || !o->placed) continue;
            // Only the selected building is watched, and it is restarted when its activity differs
            // from the noted one. This comes before the moves below because a restart can put a
            // new channel in the state slot.
            if (tbuilding* b = AsBuilding(o); b && b == ActiveObject && BuildingStateChanged(b)) RestartBuildingSound(b);
            MoveObjectSound(o, o->sound_channels[kSlotState]);
            MoveObjectSound(o, o->sound_channels[kSlotWeapon]);
        }
    }
    void StopAllSounds() override { korv::StopAllSounds(); }
    void StopEnvSounds() override { korv::StopEnvSounds(); }
    void LoadEnvSounds() override { korv::LoadEnvSounds(EnvMapName()); }
    // The sounds' own random copies start from the game's streams as they
    // stand when the game starts, so every game sounds alike.
    void StartEnvSounds() override {
        korv::StopEnvSounds();
        // Object numbers are used again in the next game, so an old note could pass for the state
        // of a different building.
        ForgetBuildingStates();
        SeedSoundRandom(static_cast<uint32_t>(StreamSeed(19)));
        SeedBarkRandom(static_cast<uint32_t>(StreamSeed(6)));
        if (GameSound()) korv::StartEnvSounds();
    }
    // The director forgets the last game's music: no track, no mood, no count.
    void ResetMusic() override {
        TMusicDirector* m = GameMusic();
        if (m == nullptr) return;
        // The track is stopped before the moods are cleared, and only if one is running.
        if (m->IsMusicPlaying()) m->StopMusic();
        m->playingMood = m->wantedMood = 0;
        m->counter = 0;
        m->victoryOver = false;
    }
    void PlayMenuSound() override { PlayEffect("Effects\\Interface\\menu.wav"); }
    void PlayEffect(const char* file) override {
        // Interface sounds have no place on the map: they are played at the effects volume,
        // whatever the listener's position.
        if (TSoundSystem* s = GameSound()) s->Play(file, false, SoundVolumes.effects, false);
    }
};

// The sound's answers for objects, which the object map, combat, unit,
// command and selection hooks pass on by default.
class TSoundObjectHooks : public TObjectSoundHooks {
public:
    void PlayExclamation(int32_t category, const tjednotka* o, int32_t code, char letter, bool force) override {
        // The sound slots are presentation fields of the records.
        korv::PlayExclamation(category, const_cast<tjednotka*>(o), code, letter, force);
    }
    void StopObjectSounds(const tjednotka* o) override {
        // The object is tested here, before the call.
        if (o) zrus_zvuky_jednotky(const_cast<tjednotka*>(o));
    }
    void PlayUnitSpecialSound(const tjednotka* o, int32_t n) override {
        korv::PlayUnitSpecialSound(const_cast<tjednotka*>(o), n);
    }
    void PlayNatureSound(const tjednotka* o, int32_t n) override { korv::PlayNatureSound(const_cast<tjednotka*>(o), n); }
    void PlayDetectionSound() override { korv::PlayDetectionSound(false); }
    // True while the channel in the selection slot is still sounding. A number in the slot is not
    // enough, because a finished wave may leave its id behind, so the sound system is asked as
    // well. Selection and unit special sounds use the same slot and count too.
    bool HitSoundPlaying(const tjednotka* o) override {
        TSoundSystem* s = GameSound();
        return s && o && o->sound_channels[kSlotSelection] > 0 && s->IsPlaying(o->sound_channels[kSlotSelection]);
    }
    void RestartBuildingSound(const tjednotka* o) override {
        // AsBuilding gives null for an object of another kind, and the called function ignores
        // null. The other building and vehicle methods here rely on the same.
        korv::RestartBuildingSound(AsBuilding(const_cast<tjednotka*>(o)));
    }
    void PlayVehicleSelectSound(const tjednotka* o) override {
        korv::PlayVehicleSelectSound(AsVehicle(const_cast<tjednotka*>(o)));
    }
    void PlayBuildingSound(const tjednotka* o) override { korv::PlayBuildingSound(AsBuilding(const_cast<tjednotka*>(o))); }
    void StopBuildingSounds(const tjednotka* o) override {
        korv::StopBuildingSounds(AsBuilding(const_cast<tjednotka*>(o)));
    }
    void StopSelectSounds(const tjednotka* o) override { korv::StopSelectSounds(const_cast<tjednotka*>(o)); }
};

// Passes the shots and engine starts reported by combat and units to the matching player function.
// The name of the method decides the kind the object is cast to, and an object of another kind
// becomes null and plays nothing.
class TSoundWeaponHooks : public TWeaponSoundHooks {
public:
    void PlayHumanShotSound(const tjednotka* o) override { korv::PlayHumanShotSound(AsHuman(const_cast<tjednotka*>(o))); }
    void PlayVehicleShotSound(const tjednotka* o) override {
        korv::PlayVehicleShotSound(AsVehicle(const_cast<tjednotka*>(o)));
    }
    void PlayTurretShotSound(const tjednotka* o) override {
        korv::PlayTurretShotSound(AsBuilding(const_cast<tjednotka*>(o)));
    }
    void PlayEngineSound(const tjednotka* o) override { korv::PlayEngineSound(AsVehicle(const_cast<tjednotka*>(o))); }
    void StopShotLoop(const tjednotka* o) override { korv::StopShotLoop(const_cast<tjednotka*>(o)); }
};

// What the mission scripts ask of sound; the rest stays the silent default.
class TSoundScriptHooks : public frontend::TTeamScreenHooks {
public:
    // Gives the length of a dialogue wave without playing it, or -1 when there is no sound system
    // or no such wave.
    int32_t DialogWaveLength(const std::string& wave) override {
        TSoundSystem* s = GameSound();
        if (!s) return -1;
        std::string name = wave;
        // FindDialogWave may change the name it is given to the variant it found, so it works on a
        // copy, and the extension is added only afterwards.
        if (!FindDialogWave(*s, name, LangFolderSuffix, LangFolderSuffix2)) return -1;
        return s->WaveLength(name + ".wav");
    }
    void PlayRadioSound() override {
        if (TSoundSystem* s = GameSound()) s->Play("Effects\\People\\Radio.wav", false, SoundVolumes.speech, false);
    }
    void SayDialog(const tclovek* speaker, const std::string& wave, const std::string& text, bool radio) override {
        // The sound slot is a presentation field of the record.
        korv::SayDialog(const_cast<tclovek*>(speaker), wave, text);
        // The subtitle's radio mark: the face shows through radio noise.
        SpeakerState().radio = radio;
    }
    // Plays a dialogue wave as a plain sound at speech volume: no speaker is set and no subtitle
    // is shown, unlike SayDialog.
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
        // Passing true asks for the forced update, where the tick passes on whatever it was given.
        if (UpdateMusicHook) UpdateMusicHook(true);
    }
    void PlaySoundFile(const std::string& file) override { korv::PlaySoundFile(file); }
    // The director may be missing, which counts as no music.
    bool IsMusicPlaying() override { return GameMusic() && GameMusic()->IsMusicPlaying(); }
    // Gives the handle only while the line is still running. The handle can outlast its line, so
    // DialogueLinePlaying decides, with the same scaled clock as IsPlaying in TDialogueInfoHooks;
    // the two must stay alike or scripts and subtitles would disagree about the end of a line.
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
        // Names and dialogue text are kept in code page 1252, while the screen texts are UTF-16,
        // so both are converted on the way out.
        return gameui::GetCharacterName(platform::Cp1252ToUtf16(name));
    }
    int32_t SpeechHandle() override { return CurrentDialogue().handle; }
    // The value -1 stands for no speech, the same answer DialogueSound gives.
    void ClearSpeechHandle() override { CurrentDialogue().handle = -1; }
    int32_t SpeakerNumber() override { return CurrentDialogue().speaker; }
    std::u16string DialogueText() override { return platform::Cp1252ToUtf16(CurrentDialogue().text); }
    bool IsPlaying(int32_t handle) override { return DialogueLinePlaying(handle, session::ViewAnimClock * 30u); }
    bool SubtitlesOn() override { return effect_options[7]; }
    int32_t AnimationClock() override { return static_cast<int32_t>(session::ViewAnimClock); }
};

// The setters below are given the addresses of these objects, so they must live as long as the
// program, not just for the length of InstallSoundHooks.
TSoundTickSounds g_tick_sounds;
TSoundScriptHooks g_script_hooks;
TDialogueInfoHooks g_info_hooks;
TSoundScreenSounds g_screen_sounds;
TSoundObjectHooks g_object_hooks;
TSoundWeaponHooks g_weapon_hooks;

} // namespace

// Registers the instances with their owners. The script hooks are registered twice, so mission
// scripts and the game screen share one object; a method added to that class answers both.
void InstallSoundHooks() {
    session::SetTickSounds(&g_tick_sounds);
    gameui::SetScreenSounds(&g_screen_sounds);
    SetObjectSoundHooks(&g_object_hooks);
    SetWeaponSoundHooks(&g_weapon_hooks);
    SetScriptPresentationHooks(&g_script_hooks);
    gameui::SetScreenPresentationHooks(&g_script_hooks); // the game screen keeps them, with its questions
    SetInfoTextHooks(&g_info_hooks);
}

} // namespace korv
