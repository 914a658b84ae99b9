/*
 * Owns the program's sound objects and turns requests from the game into calls on the sound
 * system, with volumes, positions and ids filled in. CreateSoundSystem has to come first, then
 * InitSound for the output and StartSound for the volumes and the worker; DestroySoundSystem takes
 * everything down again. Object sounds keep their ids in the object's slots, area loops keep
 * theirs in a list here, and the current spoken line is one shared record. Most calls do without a
 * system, so the game also runs silent, and spoken lines are then still timed.
 */
#include "media/sound/game_sound.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/cp1252.h"
#include "core/datasetup.h"
#include "core/log.h"
#include "core/pak.h"
#include "core/regtree.h"
#include "media/sound/dialogue.h"
#include "platform/paths.h"
#include "platform/sync.h"
#include "script/areas.h"
#include "session/game_tick.h"
#include "view/hex_geometry.h"
#include "world/geometry/hex.h"
#include "world/objects/objects.h"

namespace korv {

TSoundVolumes SoundVolumes;

namespace {
TDialogueState g_dialogue;
int32_t g_silent_handle = 0;
} // namespace

// No speaker is stored as number 0, and a negative length as 0, which makes the line over at once.
// The start is the frame clock at 30 ms a step, so DialogueLinePlaying must be asked with a time
// on the same scale.
void StartDialogueLine(const tjednotka* speaker, int32_t handle, const std::string& text, int32_t length_ms) {
    g_dialogue.handle = handle;
    g_dialogue.speaker = speaker ? speaker->number : 0;
    g_dialogue.text = CleanDialogText(text);
    g_dialogue.start_ms = session::ViewAnimClock * 30u;
    g_dialogue.length_ms = static_cast<uint32_t>(length_ms > 0 ? length_ms : 0);
}

namespace {

// The system holds raw pointers to these paks and the music director one to the system, so they
// must be freed in the order DestroySoundSystem uses.
struct TSoundState {
    std::unique_ptr<TPak> sound, soundThread, mod, modThread;
    std::unique_ptr<platform::TAudioDevice> device;
    std::unique_ptr<TSoundSystem> system;
    std::unique_ptr<TMusicDirector> music;
    bool disabled = false;
    struct TAreaSound {
        int32_t id = 0;
        int32_t area = 0;
    };
    std::vector<TAreaSound> areas;
};
TSoundState g_sound;

// A pak that cannot be opened is logged and becomes null, so the caller goes on without it.
std::unique_ptr<TPak> OpenPak(const std::string& folder, const std::string& pakName) {
    try {
        return std::make_unique<TPak>("SoundPak", folder, pakName);
    } catch (const Error& e) {
        DebugLog(1, "Sound pak " + (pakName.empty() ? folder : pakName) + " is missing: " + e.what());
        return nullptr;
    }
}

bool StartsWithSnd(const std::string& name) {
    if (name.size() < 5) return false;
    for (size_t i = 0; i < 5; ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != "#SND#"[i]) return false;
    }
    return true;
}

} // namespace

TSoundSystem* GameSound() { return g_sound.system.get(); }
TMusicDirector* GameMusic() { return g_sound.music.get(); }
bool SoundsDisabled() { return g_sound.disabled; }

void CreateSoundSystem() {
    // A repeated call starts from nothing, with the earlier system, output and paks already gone.
    DestroySoundSystem();
    // The system goes before the paks' own registry at exit: the worker is
    // joined and the output closed while everything they use still exists.
    static const bool registered = std::atexit(DestroySoundSystem) == 0;
    (void)registered;
    // The same pak is opened twice, once for the main thread and once for the worker, so that the
    // two share no pak object.
    g_sound.sound = OpenPak("", "Data2");
    g_sound.soundThread = OpenPak("", "Data2");
    std::string modFolder, modPak;
    if (ModActive) {
        // The mod's own pak, else its loose sound folder.
        const std::string base = GameFolder() + "mods/" + ModName + "/";
        if (std::ifstream(platform::FindExistingName(base + "mod.kvp")).good()) {
            modPak = "|" + GameFolder() + "mods/" + ModName + "/mod";
        } else {
            modFolder = GameFolder() + "mods/" + ModName + "/sound/";
        }
    } else {
        modFolder = GameFolder() + "sound/";
    }
    g_sound.mod = OpenPak(modFolder, modPak);
    g_sound.modThread = OpenPak(modFolder, modPak);
    TSoundSources sources{g_sound.sound.get(), g_sound.mod.get(), g_sound.soundThread.get(), g_sound.modThread.get(),
                          ModActive};
    g_sound.system = std::make_unique<TSoundSystem>(sources);
    g_sound.music = std::make_unique<TMusicDirector>(g_sound.system.get(), &platform::TickCount);
    // The data5 pak is optional: when linking it throws an Error, this is logged and the system
    // made above stays in use.
    try {
        g_sound.system->LinkSoundPak("data5", true);
    } catch (const Error& e) {
        DebugLog(1, std::string("Sound: data5 not linked: ") + e.what());
    }
}

namespace {
bool g_paused_for_mod = false;
} // namespace

// First step of a mod switch, before ReleaseModSoundPaks, OpenModSoundPaks and
// ResumeSoundAfterMod. The flag remembers whether the system was active, so one that was idle
// stays idle afterwards. The result is true in every case.
bool PauseSoundForMod() {
    g_paused_for_mod = g_sound.system && g_sound.system->Active();
    if (g_paused_for_mod) g_sound.system->SetActive(false);
    return true;
}

void ResumeSoundAfterMod() {
    if (g_paused_for_mod && g_sound.system) g_sound.system->SetActive(true);
    g_paused_for_mod = false;
}

void ReleaseModSoundPaks() {
    // The system's pointers are cleared before the paks are freed, or it would be left pointing at
    // freed memory. The worker has to be paused by now, as it reads through the same sources.
    if (g_sound.system) {
        g_sound.system->Sources().mainMod = nullptr;
        g_sound.system->Sources().workerMod = nullptr;
    }
    g_sound.mod.reset();
    g_sound.modThread.reset();
}

void OpenModSoundPaks(const std::string& path, bool isPak) {
    ReleaseModSoundPaks();
    std::string folder, pak;
    if (isPak) {
        // "…/mod.kvp": the pak by its path without the extension.
        pak = "|" + (path.size() > 4 ? path.substr(0, path.size() - 4) : path);
    } else {
        // The game folder itself stands for its loose sound folder.
        folder = path == GameFolder() ? GameFolder() + "sound/" : path;
    }
    g_sound.mod = OpenPak(folder, pak);
    g_sound.modThread = OpenPak(folder, pak);
    // The system itself lives on through a mod switch; only its sources change, and they become
    // null where a pak could not be opened.
    if (g_sound.system) {
        TSoundSources& s = g_sound.system->Sources();
        s.mainMod = g_sound.mod.get();
        s.workerMod = g_sound.modThread.get();
        s.modActive = ModActive;
    }
}

// The order follows who uses whom: the worker stops first, then the director goes, which points at
// the system, then the system, which uses the device's mixer and the paks, and the paks go last.
// The null checks let it run again on an empty state, as happens when CreateSoundSystem calls it
// for the first time.
void DestroySoundSystem() {
    if (g_sound.system) g_sound.system->SetActive(false);
    g_sound.areas.clear();
    g_sound.music.reset();
    g_sound.system.reset();
    if (g_sound.device) g_sound.device->Close();
    g_sound.device.reset();
    g_sound.sound.reset();
    g_sound.soundThread.reset();
    g_sound.mod.reset();
    g_sound.modThread.reset();
}

void InitSound(bool disabled, int32_t quality) {
    // Stored before the early return, so SoundsDisabled answers correctly even when no output is
    // opened.
    g_sound.disabled = disabled;
    // Opened once: a run that opened it with the system keeps it.
    if (disabled || !g_sound.system || g_sound.device) return;
    std::string error;
    g_sound.device = platform::TAudioDevice::Open(quality, &error);
    if (!g_sound.device) {
        DebugLog(1, "Sound output not available: " + error);
        return;
    }
    g_sound.system->Init(&g_sound.device->Mixer());
    // A quality of 2 prints 22050 Hz and 4 prints 11025; a value outside 1 to 4 counts as 1.
    std::printf("  sound output:   %d Hz, stereo, 16 bits\n", 44100 / (quality >= 1 && quality <= 4 ? quality : 1));
    std::fflush(stdout);
}

void StartSound() {
    // The player's volumes as the options dialog left them in the profile.
    if (const TRegTree* profile = ProfileRegTree.get()) {
        const TSoundVolumes defaults;
        SoundVolumes.music = profile->ReadInteger("VolumeMusic", defaults.music);
        SoundVolumes.effects = profile->ReadInteger("VolumeEffects", defaults.effects);
        SoundVolumes.speech = profile->ReadInteger("VolumeSpeech", defaults.speech);
    }
    // The volumes above are read even without a system. Below, only the director's field is set,
    // which counts from the next track on; ApplyMusicVolume is what reaches a track already
    // playing.
    if (!g_sound.system) return;
    g_sound.system->SetActive(true);
    if (g_sound.music) g_sound.music->volume = SoundVolumes.music;
}

void StopAllSounds() {
    // Dropping the handle ends the current line for DialogueLinePlaying as well, with or without a
    // system. The slots of objects are not touched and keep their old ids.
    g_dialogue.handle = -1;
    if (g_sound.system) g_sound.system->StopAll();
}

void ObjectSoundPosition(const tjednotka* o, int32_t& x, int32_t& y) {
    const TPoint32 p = HexToScreenFlat(o->x, o->y);
    x = p.x / 10;
    y = p.y / 10;
}

// A slot holds one sound: the old one is stopped softly and the new id replaces it through the
// reference. Without a system or an object, or with a slot outside 0 to 3, nothing is touched and
// the result is 0.
int32_t PlayObjectSound(tjednotka* o, int32_t slot, const std::string& name, bool loop, bool fadeIn) {
    TSoundSystem* s = GameSound();
    if (!s || !o || slot < 0 || slot > 3) return 0;
    int32_t& held = o->sound_channels[slot];
    if (held > 0) s->StopSoft(held);
    int32_t x, y;
    ObjectSoundPosition(o, x, y);
    held = s->PlayAt("Effects\\" + name, x, y, loop, SoundVolumes.effects, fadeIn);
    return held;
}

void StopObjectSound(tjednotka* o, int32_t slot, bool hard) {
    TSoundSystem* s = GameSound();
    if (!o || slot < 0 || slot > 3) return;
    int32_t& held = o->sound_channels[slot];
    if (held > 0 && s) s->Stop(held, !hard);
    // Done even without a system, so that no old id stays in the slot.
    held = -1;
}

void KillObjectSound(tjednotka* o, int32_t slot) { StopObjectSound(o, slot, true); }

void MoveObjectSound(const tjednotka* o, int32_t id) {
    TSoundSystem* s = GameSound();
    if (!s || !o || id <= 0) return;
    int32_t x, y;
    ObjectSoundPosition(o, x, y);
    s->MoveSound(id, x, y);
}

// A null object does nothing, as StopObjectSound returns at once for it. An exception leaves the
// remaining slots as they are and goes on as an Error that names this procedure.
void zrus_zvuky_jednotky(tjednotka* o) {
    try {
        for (int32_t slot = 0; slot < 4; ++slot) KillObjectSound(o, slot);
    } catch (const std::exception& e) {
        throw Error(std::string("procedure zrus_zvuky_jednotky(obj:pjednotka); ") + e.what());
    }
}

void PlayExplosionSound(const std::string& name, int32_t x, int32_t y, bool positional) {
    TSoundSystem* s = GameSound();
    if (!s) return;
    if (positional) s->PlayAt("Effects\\Explosions\\" + name, x / 10, y / 10, false, SoundVolumes.effects, false);
    else s->Play("Effects\\Explosions\\" + name, false, SoundVolumes.effects, false);
}

std::vector<std::string> ListSoundFolderIn(const TPak* mod, const TPak* main, const std::string& folder) {
    std::vector<std::string> out;
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '\\') prefix += '\\';
    for (const TPak* pak : {mod, main}) {
        if (pak == nullptr) continue;
        for (size_t i = 0; i < pak->EntryCount(); ++i) {
            const std::string& n = pak->Entry(i).Name;
            // The length test leaves at least one character before ".wav" and keeps size() - 4
            // below from wrapping. For the folder "Effects\Nature" the entry
            // "effects\nature\wind.wav" gives "wind.wav".
            if (n.size() <= prefix.size() + 4 || !SameTextAscii(n.substr(0, prefix.size()), prefix)) continue;
            const std::string file = n.substr(prefix.size());
            if (file.find('\\') != std::string::npos || !SameTextAscii(file.substr(file.size() - 4), ".wav")) continue;
            bool seen = false;
            // The mod's pak is searched first, so its spelling of a name is the one kept.
            for (const std::string& f : out) seen = seen || SameTextAscii(f, file);
            if (!seen) out.push_back(file);
        }
    }
    return out;
}

std::vector<std::string> ListSoundFolder(const std::string& folder) {
    TSoundSystem* s = GameSound();
    if (!s) return {};
    const TSoundSources& src = s->Sources();
    return ListSoundFolderIn(src.modActive ? src.mainMod : nullptr, src.main, folder);
}

void PlaySoundAtPixel(int32_t x, int32_t y, const std::string& name) {
    if (TSoundSystem* s = GameSound()) s->PlayAt(name, x / 10, y / 10, false, SoundVolumes.effects, false);
}

void PlayDetectionSound(bool silent) {
    if (TSoundSystem* s = GameSound(); s && !silent)
        s->Play("Effects\\Explosions\\Detection\\Detection.wav", false, SoundVolumes.speech, false);
}

int32_t PlaySoundFile(const std::string& name) {
    TSoundSystem* s = GameSound();
    return s ? s->Play(name, false, 0, false) : 0;
}

// Tries each cell of the area's bitmap, so the cost grows with its size, and UpdateSoundListener
// pays it for each area sound on each call. Cell (2, 3) of a bitmap placed at (10, 20) is hex (12,
// 23).
int32_t GetAreaSoundDistance(int32_t area, int32_t cx, int32_t cy) {
    const tarea* a = GetArea(area);
    int32_t best = 9999;
    if (!a || !a->bitmap) return best;
    const tareabitmap& b = *a->bitmap;
    for (int32_t py = 0; py < b.height; ++py)
        for (int32_t px = 0; px < b.width; ++px) {
            if (b.At(px, py) == 0) continue;
            const int32_t x = b.x0 + px, y = b.y0 + py;
            if (!IsHexOnMap(x, y)) continue;
            best = std::min(best, HexDistance(cx, cy, x, y));
        }
    return best;
}

void StartEnvSounds() {
    // Clearing the list stops nothing. While loops still play, StopEnvSounds has to run first, or
    // their ids are lost.
    g_sound.areas.clear();
    TSoundSystem* s = GameSound();
    for (int32_t n = 1; n <= AreaCount; ++n) {
        const tarea* a = GetArea(n);
        if (!a || !StartsWithSnd(a->name)) continue;
        // An area named "#SND#river.wav" loops "Effects\Nature\river.wav". It begins at -10000 and
        // gets its volume by distance from the next UpdateSoundListener.
        const int32_t id = s ? s->Play("Effects\\Nature\\" + a->name.substr(5), true, -10000, true) : 0;
        g_sound.areas.push_back({id, n});
    }
}

void StopEnvSounds() {
    if (TSoundSystem* s = GameSound())
        for (const auto& a : g_sound.areas) s->Stop(a.id, false);
    g_sound.areas.clear();
}

size_t AreaSoundCount() { return g_sound.areas.size(); }

void UpdateSoundListener(int32_t centreX, int32_t centreY, bool muted, int32_t hx, int32_t hy) {
    TSoundSystem* s = GameSound();
    if (!s) return;
    if (muted) s->SetListener(TSoundSystem::kListenerMuted, TSoundSystem::kListenerMuted);
    else s->SetListener(centreX / 10, centreY / 10);
    // Area loops were started without a position, so their volume is set here from the distance,
    // also while muted: effects at -500 and 3 hexes away give -800.
    for (const auto& a : g_sound.areas)
        s->SetSoundVolume(a.id, AreaSoundVolume(GetAreaSoundDistance(a.area, hx, hy)));
}


TDialogueState& CurrentDialogue() { return g_dialogue; }

bool DialogueLinePlaying(int32_t handle, uint32_t now) {
    // The unsigned difference stays right when the clock wraps: a start of 0xFFFFFF00 and a now of
    // 0x100 give 512 ms. The handle -1 is refused because it would match the state in which nobody
    // speaks.
    return handle != -1 && handle == g_dialogue.handle && now - g_dialogue.start_ms < g_dialogue.length_ms;
}

void StopDialogueLine() {
    if (g_dialogue.handle > 0 && g_sound.system) g_sound.system->Stop(g_dialogue.handle, false);
    g_dialogue.handle = -1;
}

int32_t SayDialog(tjednotka* speaker, std::string name, const std::string& text) {
    TSoundSystem* s = GameSound();
    if (!s) {
        // Without sound output the line still shows for its reading time.
        g_silent_handle = g_silent_handle < 0x3FFFFFFF ? g_silent_handle + 1 : 1;
        // These handles count from 1 to 0x3FFFFFFF and then begin again at 1. The caller gets 0,
        // so the handle of a silent line has to be taken from CurrentDialogue.
        StartDialogueLine(speaker, g_silent_handle, text, SilentLineMs(text));
        return 0;
    }
    FindDialogWave(*s, name, LangFolderSuffix, LangFolderSuffix2);
    // The slot is about to take the new line's id, so a sound still playing under the old one must
    // be stopped now, while its id is known.
    if (speaker && speaker->sound_channels[kSlotState] > 0 && s->IsPlaying(speaker->sound_channels[kSlotState]))
        s->Stop(speaker->sound_channels[kSlotState], false);
    // The id belongs to the wave or, without one, to a timer: a text of 20 bytes gets 20 * 70 +
    // 1000 = 2400 ms.
    int32_t id;
    if (name != "?" && s->WaveExists(name + ".wav")) id = s->Play(name + ".wav", false, SoundVolumes.speech, false);
    else id = s->AddTimedId(SilentLineMs(text));
    if (id <= 0) {
        // No worker: the line lasts as long as its wave, or its reading time.
        const int32_t ms = name != "?" ? s->WaveLength(name + ".wav") : -1;
        id = s->AddTimedId(ms >= 0 ? ms : SilentLineMs(text));
    }
    if (speaker) speaker->sound_channels[kSlotState] = id;
    // The subtitle's length is worked out apart from the id. A negative wave length falls back to
    // the reading time.
    const int32_t wave_ms = name != "?" ? s->WaveLength(name + ".wav") : -1;
    StartDialogueLine(speaker, id, text, wave_ms >= 0 ? wave_ms : SilentLineMs(text));
    return id;
}

} // namespace korv
