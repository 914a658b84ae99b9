/*
 * Turns an event on a unit into a spoken line. PlayExclamation asks the general gates, gets a set
 * number from UnitExclamationSet or ExclamationSetFor and hands it to PlayExclamationKind, which
 * picks the wave, subtitle and log line; PlayVoiceWave starts the sound. The id of that sound is
 * kept in the speaker's kSlotState channel, which later barks look at to see whether the unit is
 * still talking. Set 0 means silence throughout, and the chances are drawn from BarkRandom.
 */
#include "media/sound/bark_player.h"

#include "core/datasetup.h"
#include "media/sound/barks.h"
#include "media/sound/dialogue.h"
#include "media/sound/game_sound.h"
#include "platform/codepage.h"
#include "script/game_state.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "world/info/speaker_line.h"
#include "world/objects/objects.h"
#include "world/rules/def_sounds.h"
#include "world/rules/name_tables.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

TBarkLogHook BarkLogHook = nullptr;

namespace {

// The level-up sets of the four skills.
constexpr int32_t kLevelUpSets[4] = {44, 46, 45, 47};

// With force the chance gates are passed; otherwise they roll.
bool Gate(bool force, int32_t period, int32_t phase, int32_t below) {
    // The period test comes before the draw, so a random number is used up only on a tick that is
    // due, and period > 0 keeps the modulo from dividing by zero. With period 35 and below 10, one
    // phase in 35 is due and then 10 of the 100 possible draws pass.
    if (force) return true;
    return period > 0 && phase % period == 0 && BarkRandom(100) < below;
}

// Only humans can be too weak to speak, at a life of 250 or less; vehicles and buildings pass at
// any life.
bool Able(const tjednotka* o) { return AsHuman(o) == nullptr || o->life > 250; }

bool Commanded(const tjednotka* o) { return o->plan_flag != 0; }

bool SlotSounds(TSoundSystem& s, const tjednotka* o) {
    // An id of 0 or less stands for no sound and is not looked up.
    const int32_t id = o->sound_channels[kSlotState];
    return id > 0 && s.IsPlaying(id);
}

// A dialogue line of a speaker that still exists is not interrupted.
bool DialogueSpeaking(TSoundSystem& s) {
    const TDialogueState& d = CurrentDialogue();
    if (d.handle == -1 || d.speaker == 0) return false;
    // The dialogue keeps its speaker as an object number, looked up again each time, so a line
    // whose speaker is gone no longer holds back barks.
    const tjednotka* speaker = GetObjectByNumber(d.speaker);
    return speaker != nullptr && SlotSounds(s, speaker);
}

} // namespace

int32_t ExclamationSetFor(int32_t category, int32_t code, int32_t classNumber, bool isHuman, bool force,
                          int32_t tick, int32_t number, bool& forced) {
    // forced starts out true, and the cases that leave the decision to the voice clear it. It may
    // still be true next to a result of 0, so the set has to be tested first.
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
        // Draws 0 to 29 pass, 30 in 100; force has no influence on this chance.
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
        // The range check above keeps the index within the four entries: code 22 gives index 2,
        // set 45.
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
        // Answered before the human test, so code 3 also gives a set for vehicles and buildings.
        if (code == 3) return 34;
        if (!isHuman) return 0;
        return code == 17 ? 35 : code == 18 ? 36 : code == 19 ? 37 : 0;
    case 9:
        switch (code) {
        // The unit's number shifts the phase, so units do not all come due on the same tick. Unit
        // 5 is due at tick 5, as 5 + 5 * 34 = 175 is a multiple of 35, and again every 35 ticks.
        case 29: return Gate(force, 35, tick + number * 34, 10) ? 48 : 0;
        case 30: return 49;
        // Here the number is added unscaled: unit 5 is due at tick 135, where the sum is 140.
        case 31: return Gate(force, 140, tick + number, 40) ? 50 : 0;
        case 32: return Gate(force, 350, tick + number * 34, 40) ? 51 : 0;
        case 33: return Gate(force, 350, tick + number * 34, 40) ? 52 : 0;
        // The rarest of the gates: one phase in 525, then 2 draws in 100. It also leaves forced
        // false, so voices 101 and 201 stay silent.
        case 34: forced = false; return Gate(force, 525, tick + number * 34, 2) ? 38 : 0;
        case 35: return 53;
        default: return 0;
        }
    default:
        forced = false;
        return 0;
    }
}

int32_t OrderLetterSet(char letter, bool& forced) {
    // Only the first group of letters below overrides the voice. A call without a letter passes 0,
    // which ends in the default and gives set 6.
    forced = false;
    switch (letter) {
    case '*': case 'A': case 'p': case '|': forced = true; return 9;
    case 'B': return 10;
    case 'M': case 'a': return 7;
    case 'T': return 13;
    case 'i': return 12;
    case 'l': return 11;
    default: return 6;
    }
}

int32_t UnitExclamationSet(int32_t category, tjednotka* o, int32_t code, char letter, int32_t tick,
                           tjednotka*& speaker, bool& forced) {
    // Set before the null check, so the caller's speaker is defined on every return.
    speaker = o;
    forced = false;
    if (o == nullptr) return 0;
    const bool able = Able(o);
    switch (category) {
    case 0: {
        if (!able) return 0;
        if (tclovek* h = AsHuman(o)) {
            // Only the first order counts, and it is looked at before the place: a human in a
            // vehicle whose first order is 'A' answers with set 2, not 3.
            if (const torder* first = h->orders) {
                const char c = first->code;
                if (c == '%' || c == '&' || c == 'A' || c == '|') return 2;
            }
            if (h->inside == nullptr) return 1;
            if (h->inside->kind == kKindVehicle) return 3;
            if (h->inside->kind == kKindBuilding) return 5;
            return 0;
        }
        if (tvehicle* v = AsVehicle(o)) {
            // A vehicle speaks through a person: the controller when control is 2, the driver when
            // it is 1. In any other state nobody answers.
            if (v->control == 2 && v->controller != nullptr) {
                speaker = v->controller;
                return 4;
            }
            if (v->control == 1 && v->driver != nullptr) {
                speaker = v->driver;
                return 3;
            }
            return 0;
        }
        if (tbuilding* b = AsBuilding(o)) {
            // The draw covers at most the first 16 occupants: with 20 inside, the index runs from
            // 0 to 15. An empty building returns before the draw.
            const int32_t n = b->occupant_count < 16 ? b->occupant_count : 16;
            if (n == 0) return 0;
            speaker = b->occupants[BarkRandom(n)];
            return speaker != nullptr ? 5 : 0;
        }
        return 0;
    }
    case 1: {
        // True with no order or a single one. A commanded unit with two or more orders queued
        // acknowledges only code 2.
        const bool fewOrders = o->orders == nullptr || o->orders->next == nullptr;
        if (!Commanded(o) || !((able && o->orders == nullptr) || fewOrders || code == 2)) return 0;
        return OrderLetterSet(letter, forced);
    }
    case 2:
        // The end of an activity: a unit left without orders comments on it now and then.
        if (!able || code != 3 || o->orders != nullptr) return 0;
        // Forced, so voices 101 and 201 comment as well when the 30 in 100 chance comes up.
        forced = true;
        return BarkRandom(100) <= 29 ? 16 : 0;
    case 3: return able ? 8 : 0;
    case 8:
        if (!able || !Commanded(o)) return 0;
        // Unit 7 is due at ticks 23, 53 and so on, and then half of the draws let it speak.
        return (tick + o->number) % 30 == 0 && BarkRandom(100) < 50 ? 15 : 0;
    default: return 0;
    }
}

void PlayVoiceWave(tclovek* h, const std::string& key, const std::string& text, bool showSubtitle) {
    TSoundSystem* s = GameSound();
    if (!s || !h || ScriptGameState.stop_talking) return;
    int32_t& slot = h->sound_channels[kSlotState];
    // The old sound is stopped before its id is overwritten; afterwards nothing here could reach
    // it any more. slot is a reference into the human's record, so the assignments below are
    // stored there.
    if (slot > 0 && s->IsPlaying(slot)) s->Stop(slot, false);
    const char* folder = h->nation == 1 || h->nation == 2 ? "AM\\Exclamations\\"
                         : h->nation == 3                 ? "RU\\Exclamations\\"
                                                          : "Nature\\";
    std::string name = folder + key;
    // When no wave is found, name stays the folder plus the key, and the check below tries it in
    // that form.
    FindDialogWave(*s, name, LangFolderSuffix, LangFolderSuffix2);
    int32_t length = -1;
    if (name == "?" || !s->WaveExists(name + ".wav")) {
        // The slot gets an id even without a wave, so the line still takes up the speaker for as
        // long as it needs to be read.
        slot = s->AddTimedId(SilentLineMs(text));
    } else {
        length = s->WaveLength(name + ".wav");
        // The local side's people are heard everywhere at the speech volume, others from their
        // place on the map at the effects volume. Side 0 counts as others even if LocalSide is 0.
        if (h->side != 0 && h->side == LocalSide) {
            slot = s->Play(name + ".wav", false, SoundVolumes.speech, false);
        } else {
            int32_t x, y;
            ObjectSoundPosition(h, x, y);
            slot = s->PlayAt(name + ".wav", x, y, false, SoundVolumes.effects, false);
        }
    }
    // length is still -1 when no wave was found, and the subtitle then stays for the reading time
    // of the text.
    if (showSubtitle) StartDialogueLine(h, slot, text, length >= 0 ? length : SilentLineMs(text));
    SpeakerState().face_speaker = 0;
}

void PlayExclamationKind(int32_t set, tjednotka* o, bool forced) {
    tclovek* h = AsHuman(o);
    // A vehicle barks with the voice of its driver or, without one, of its controller.
    if (tvehicle* v = AsVehicle(o)) h = AsHuman(v->driver != nullptr ? v->driver : v->controller);
    if (!h || !VoiceMayBark(h->voice, forced)) return;
    // A redirection changes set, so the range check and the set's enemy, display and log flags
    // have to be read after this call.
    const std::string name = PickExclamationWave(set, h->voice, BarkRandom);
    if (set < 1 || set > MaxExclamationSets) return;
    const texclamationset& ex = exclamation_sets[set];
    const bool audible = (h->side != 0 && h->side == LocalSide) || ex.enemy;
    if (!audible || name.empty()) return;
    // A bark does not replace a dialogue line that is still playing: its wave is heard, but
    // without a subtitle.
    const bool subtitle = ex.display && !DialogueLinePlaying(CurrentDialogue().handle, session::ViewAnimClock * 30u);
    const std::string key = "EX_" + name;
    const std::u16string* text = FindExclamationText(key);
    // The voice code takes the text in code page 1252, the log hook below in UTF-16. A missing
    // text becomes an empty string and is not logged.
    PlayVoiceWave(h, key, text != nullptr ? platform::Utf16ToCp1252(*text) : std::string(), subtitle);
    if (text != nullptr && !text->empty() && ex.log && BarkLogHook != nullptr) BarkLogHook(h, *text);
}

void PlayExclamation(int32_t category, tjednotka* o, int32_t code, char letter, bool force) {
    TSoundSystem* s = GameSound();
    if (!s || !o) return;
    TBarkGate gate;
    gate.mapLoading = session::Starting;
    // While objects are made only the damage bark of a hit among them speaks, and it is forced.
    gate.creatingObjects = CreatingObject;
    gate.damageOverride = category == 7 && code == 18;
    // Forcing lets this bark pass the life check further down, which a badly hurt human would
    // fail.
    if (CreatingObject && gate.damageOverride) force = true;
    gate.exclamationsDisabled = ScriptGameState.exclamations_off;
    gate.videoExclamations = ScriptGameState.video_exclamations;
    gate.stopTalking = ScriptGameState.stop_talking;
    gate.ingameVideo = ScriptGameState.ingame_video;
    gate.gameTick = GameTick;
    // The gates come before any set is chosen, so a refused bark uses up no random number.
    if (!BarksAllowed(gate)) return;
    if (DialogueSpeaking(*s)) return;
    tclovek* h = AsHuman(o);
    if (h) {
        const int32_t type = GetHumanClassType(h);
        if (type < 1 || type > 6) return;
        // Chatter, category 8, skips this test and may cut off the unit's own sound, which
        // PlayVoiceWave stops.
        if (category != 8 && SlotSounds(*s, h)) return;
    }
    bool forced = false;
    tjednotka* speaker = o;
    int32_t set;
    // These events depend on the unit's orders, place or commander and may name another speaker;
    // for all others the unit itself stays the speaker.
    if (category == 0 || category == 1 || category == 3 || category == 8 || (category == 2 && code == 3)) {
        set = UnitExclamationSet(category, o, code, letter, GameTick, speaker, forced);
    } else {
        if (!Able(o) && !(category == 7 && force)) return;
        set = ExclamationSetFor(category, code, h ? h->class_ : 0, h != nullptr, force, GameTick, o->number, forced);
    }
    if (set > 0 && speaker != nullptr) PlayExclamationKind(set, speaker, forced);
}

} // namespace korv
