#include "media/sound/bark_player.h"

#include "core/datasetup.h"
#include "media/sound/barks.h"
#include "media/sound/dialogue.h"
#include "media/sound/game_sound.h"
#include "script/game_state.h"
#include "world/objects/objects.h"
#include "world/rules/def_sounds.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// The level-up sets of the four skills.
constexpr int32_t kLevelUpSets[4] = {44, 46, 45, 47};

// With force the chance gates are passed; otherwise they roll.
bool Gate(bool force, int32_t period, int32_t phase, int32_t below) {
    if (force) return true;
    return period > 0 && phase % period == 0 && BarkRandom(100) < below;
}

} // namespace

int32_t ExclamationSetFor(int32_t category, int32_t code, int32_t classNumber, bool isHuman, bool force,
                          int32_t tick, int32_t number, bool& forced) {
    forced = true;
    switch (category) {
    case 2:
        switch (code) {
        case 4: return 24;
        case 5: return 26;
        case 6: return 25;
        case 8: return 28;
        case 9: return 27;
        case 10: case 11: return 20;
        case 12: return 23;
        case 13: return 21;
        case 14: return 22;
        case 15: forced = false; return 18;
        case 16: forced = false; return BarkRandom(100) <= 29 ? 17 : 0;
        default: return 0;
        }
    case 4:
        if (!isHuman) return 0;
        switch (classNumber) {
        case 1: return 30;
        case 5: return 31;
        case 8: return 33;
        case 9: return 32;
        default: return 29;
        }
    case 5:
        if (!isHuman) return 0;
        if (code < 20 || code > 23) return 0;
        return kLevelUpSets[code - 20];
    case 6:
        switch (code) {
        case 24: return 41;
        case 25: return 40;
        case 26: return 39;
        case 27: return 43;
        case 28: return 42;
        default: return 0;
        }
    case 7:
        if (code == 3) return 34;
        if (!isHuman) return 0;
        return code == 17 ? 35 : code == 18 ? 36 : code == 19 ? 37 : 0;
    case 9:
        switch (code) {
        case 29: return Gate(force, 35, tick + number * 34, 10) ? 48 : 0;
        case 30: return 49;
        case 31: return Gate(force, 140, tick + number, 40) ? 50 : 0;
        case 32: return Gate(force, 350, tick + number * 34, 40) ? 51 : 0;
        case 33: return Gate(force, 350, tick + number * 34, 40) ? 52 : 0;
        case 34: forced = false; return Gate(force, 525, tick + number * 34, 2) ? 38 : 0;
        case 35: return 53;
        default: return 0;
        }
    default:
        forced = false;
        return 0;
    }
}

void PlayVoiceWave(tclovek* h, const std::string& key, const std::string& text) {
    TSoundSystem* s = GameSound();
    if (!s || !h || ScriptGameState.stop_talking) return;
    int32_t& slot = h->sound_channels[kSlotState];
    if (slot > 0 && s->IsPlaying(slot)) s->Stop(slot, false);
    const char* folder = h->nation == 1 || h->nation == 2 ? "AM\\Exclamations\\"
                         : h->nation == 3                 ? "RU\\Exclamations\\"
                                                          : "Nature\\";
    std::string name = folder + key;
    FindDialogWave(*s, name, LangFolderSuffix, LangFolderSuffix2);
    if (name == "?" || !s->WaveExists(name + ".wav")) {
        slot = s->AddTimedId(SilentLineMs(text));
        return;
    }
    if (h->side != 0 && h->side == LocalSide) {
        slot = s->Play(name + ".wav", false, SoundVolumes.speech, false);
    } else {
        int32_t x, y;
        ObjectSoundPosition(h, x, y);
        slot = s->PlayAt(name + ".wav", x, y, false, SoundVolumes.effects, false);
    }
}

void PlayExclamationKind(int32_t set, tjednotka* o, bool forced) {
    tclovek* h = AsHuman(o);
    if (!h || !VoiceMayBark(h->voice, forced)) return;
    const std::string name = PickExclamationWave(set, h->voice, BarkRandom);
    if (set < 1 || set > MaxExclamationSets) return;
    const bool audible = (h->side != 0 && h->side == LocalSide) || exclamation_sets[set].enemy;
    if (audible && !name.empty()) PlayVoiceWave(h, "EX_" + name, std::string());
}

void PlayExclamation(int32_t category, tjednotka* o, int32_t code, bool force) {
    TSoundSystem* s = GameSound();
    if (!s || !o) return;
    TBarkGate gate;
    gate.stopTalking = ScriptGameState.stop_talking;
    gate.ingameVideo = ScriptGameState.ingame_video;
    gate.gameTick = GameTick;
    if (!BarksAllowed(gate)) return;
    tclovek* h = AsHuman(o);
    if (h && category != 8 && h->sound_channels[kSlotState] > 0 && s->IsPlaying(h->sound_channels[kSlotState]))
        return;
    const bool able = !h || o->life > 250;
    if (!able && !(category == 7 && force)) return;
    bool forced = false;
    const int32_t set =
        ExclamationSetFor(category, code, h ? h->class_ : 0, h != nullptr, force, GameTick, o->number, forced);
    if (set > 0) PlayExclamationKind(set, o, forced);
}

} // namespace korv
