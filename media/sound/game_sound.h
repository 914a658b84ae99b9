#pragma once
// The game's sound layer over the sound system, on the main thread: the
// sound paks and the one system of the program, the three volumes, the
// sounds of objects (four slots per object), effects, looping sounds of
// "#SND#" map areas, the listener and the timing of spoken lines. It reads
// the world and never changes simulation state: the slots it writes are
// presentation fields of the object records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/sound/music.h"
#include "media/sound/sound_system.h"

namespace korv {

struct tjednotka;

struct TSoundVolumes {
    int32_t music = -400;
    int32_t effects = -500;
    int32_t speech = -100;
};
extern TSoundVolumes SoundVolumes;

// Object sound slots.
enum : int32_t { kSlotState = 0, kSlotWeapon = 1, kSlotSelection = 2, kSlotSpecial = 3 };

// The sound paks (main thread and worker, sound pak and mod sound pak),
// the system and the music director; null before CreateSoundSystem.
TSoundSystem* GameSound();
TMusicDirector* GameMusic();
// Opens the paks of the game folder (Data2, and the mod's pak or loose
// sound folder) and makes the system. Missing paks make empty lookups.
void CreateSoundSystem();
void DestroySoundSystem();
// Opens the output (unless disabled) and gives it to the system; then
// starts the worker.
void InitSound(bool disabled, int32_t quality);
void StartSound();
bool SoundsDisabled();
// A mod switch: the worker pauses (it holds the paks), the mod sound paks
// go and come back from the new mod's pak or loose folder, and the worker
// runs again when it ran before.
bool PauseSoundForMod();
void ResumeSoundAfterMod();
void ReleaseModSoundPaks();
void OpenModSoundPaks(const std::string& path, bool isPak);
void StopAllSounds();

int32_t PlayObjectSound(tjednotka* o, int32_t slot, const std::string& name, bool loop, bool fadeIn);
void StopObjectSound(tjednotka* o, int32_t slot, bool hard);
void KillObjectSound(tjednotka* o, int32_t slot);
void MoveObjectSound(const tjednotka* o, int32_t id);
void zrus_zvuky_jednotky(tjednotka* o);
void PlayExplosionSound(const std::string& name, int32_t x, int32_t y, bool positional);
// The waves lying directly in a folder of the sound paks ("*.wav", the file
// names only), the mod's first, each name once; in the paks' lookup order.
std::vector<std::string> ListSoundFolderIn(const TPak* mod, const TPak* main, const std::string& folder);
std::vector<std::string> ListSoundFolder(const std::string& folder);
void PlaySoundAtPixel(int32_t x, int32_t y, const std::string& name);
void PlayDetectionSound(bool silent);
int32_t PlaySoundFile(const std::string& name);

// Sound units of an object: its hex's map pixel divided by 10.
void ObjectSoundPosition(const tjednotka* o, int32_t& x, int32_t& y);

// The smallest hex distance from (cx, cy) to a hex of the area inside the
// map, 9999 when there is none.
int32_t GetAreaSoundDistance(int32_t area, int32_t cx, int32_t cy);
// The volume offset of an area sound at that distance.
inline int32_t AreaSoundVolume(int32_t distance) { return SoundVolumes.effects - 100 * distance; }
void StartEnvSounds();
void StopEnvSounds();
// The listener follows the view centre (map pixels); muted while paused or
// in dialogue. The area sounds' volumes follow their distance from (hx, hy).
void UpdateSoundListener(int32_t centreX, int32_t centreY, bool muted, int32_t hx, int32_t hy);
size_t AreaSoundCount();

// A spoken line: the wave (found by FindDialogWave, without ".wav") when it
// exists, else a silent timed id of the text's reading time. The id goes
// into the speaker's state slot. The line becomes the current dialogue.
int32_t SayDialog(tjednotka* speaker, std::string name, const std::string& text);

// The dialogue being spoken, for the speaker line and the subtitles. It
// lasts the line's wave (or reading time) on the frame clock, so the
// subtitles follow the frames as the script's wait follows the ticks, with
// or without sound output.
struct TDialogueState {
    int32_t handle = -1; // -1: nobody speaks
    int32_t speaker = 0; // object number
    std::string text;    // cleaned of stage directions
    uint32_t start_ms = 0;
    uint32_t length_ms = 0;
};
TDialogueState& CurrentDialogue();
// True while the line of this handle is the current one and its time has
// not run out at the frame clock's millisecond `now`.
bool DialogueLinePlaying(int32_t handle, uint32_t now);
// The line of this handle becomes the current one, from now on the frame
// clock for length_ms; its text is cleaned of stage directions.
void StartDialogueLine(const tjednotka* speaker, int32_t handle, const std::string& text, int32_t length_ms);
// Cuts the current line short: its wave stops and its subtitle goes.
void StopDialogueLine();
// The reading time of a line without a wave.
inline int32_t SilentLineMs(const std::string& text) { return static_cast<int32_t>(text.size()) * 70 + 1000; }

} // namespace korv
