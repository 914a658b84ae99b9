/*
 * Keeps the subtitle text and the portrait's face frames in step with the speech being played.
 * Each update asks the hooks what is playing, clears the texts when speech has ended, and
 * otherwise rebuilds them and moves the face on once the animation clock has advanced enough. Face
 * draws come from a private random stream, so drawing frames does not disturb the simulation.
 */
#include "world/info/speaker_line.h"

#include "core/random.h"
#include "world/info/info_format.h"
#include "world/info/info_hooks.h"
#include "world/objects/objects.h"

namespace korv {

namespace {

tspeakerstate g_state;
// The same generator as the simulation streams, on a state of its own.
TThreadRandom g_face_stream(0);
bool g_seeded = false;

int32_t FaceDraw(int32_t n) {
    if (!g_seeded) {
        // Seeds late, so the seed is read at the first draw after the state was forgotten.
        g_face_stream = TThreadRandom(static_cast<uint32_t>(StreamSeed(20)));
        g_seeded = true;
    }
    return g_face_stream.Next(n);
}

bool Chance(int32_t p) { return FaceDraw(100) < p; }

// At rest (0) the part turns to frame 1 or 2 with the chance `start`; from
// frame 1 or 2 it returns with the chance of that frame.
void StepFacePart(int32_t& part, int32_t start, int32_t back1, int32_t back2) {
    if (part == 0) {
        // The second draw happens only when the part starts to move.
        if (Chance(start)) part = FaceDraw(100) < 50 ? 1 : 2;
    } else if (part == 1) {
        if (Chance(back1)) part = 0;
    } else if (part == 2) {
        if (Chance(back2)) part = 0;
    }
}

} // namespace

tspeakerstate& SpeakerState() { return g_state; }

void ResetSpeakerState() {
    g_state = tspeakerstate{};
    g_face_stream = TThreadRandom(static_cast<uint32_t>(StreamSeed(20)));
    g_seeded = true;
}

void ForgetSpeakerState() {
    g_state = tspeakerstate{};
    g_seeded = false;
}

uint32_t SpeakerStreamState() { return g_face_stream.State(); }

void UpdateSpeakerLine() {
    TInfoTextHooks& hooks = InfoTextHooks();
    const int32_t handle = hooks.SpeechHandle();
    const int32_t number = hooks.SpeakerNumber();
    const tjednotka* speaker = handle != -1 ? GetObjectByNumber(number) : nullptr;
    // The face frames and the stamp survive the end of a line; only the texts, the speaker and the
    // radio mark are cleared.
    if (handle == -1 || speaker == nullptr || !hooks.IsPlaying(handle)) {
        hooks.ClearSpeechHandle();
        g_state.speaker_line.clear();
        g_state.subtitle.clear();
        g_state.face_speaker = 0;
        g_state.radio = false;
        return;
    }
    const bool subtitles = hooks.SubtitlesOn();
    if (const tclovek* h = AsHuman(speaker); h != nullptr && !h->name.empty() && h->name != " ") {
        g_state.speaker_line = GetSideColorMarkup(h->side) + hooks.CharacterName(h->name);
        if (subtitles) g_state.speaker_line += u":";
    }
    g_state.subtitle = subtitles ? hooks.DialogueText() : std::u16string();
    const int32_t clock = hooks.AnimationClock();
    // Taken in 64 bits so that distant clock values cannot overflow.
    const int64_t moved = static_cast<int64_t>(clock) - g_state.stamp;
    // Steps after at least 4 ticks in either direction, so a clock that was set back does not
    // freeze the face.
    if (moved > 3 || moved < -3) {
        g_state.stamp = clock;
        // The three parts share one stream, so their order decides which draw each of them gets.
        StepFacePart(g_state.face_top_row, 2, 8, 3);
        g_state.face_bottom_frame = 1 + FaceDraw(4);
        StepFacePart(g_state.face_top_frame, 3, 50, 4);
    }
    g_state.face_speaker = number;
}

} // namespace korv
