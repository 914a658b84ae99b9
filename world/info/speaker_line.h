#pragma once
// The speaker line of the dialogue subtitles and the face animation of the
// speaking human's portrait, stepped once per drawn frame. The animation
// draws come from a presentation stream of its own, seeded like simulation
// stream 20 but never touching it: the state here is neither hashed nor
// saved.
#include <cstdint>
#include <string>

namespace korv {

struct tspeakerstate {
    std::u16string speaker_line;
    std::u16string subtitle;
    int32_t face_top_row = 0;      // 0..2
    int32_t face_top_frame = 0;    // 0..2
    int32_t face_bottom_frame = 1; // 1..4
    int32_t face_speaker = 0;      // object number, 0 for none
    bool radio = false;            // the line comes over the radio
    int32_t stamp = 0;             // animation clock of the last face step
};

// The program-wide speaker and face state.
tspeakerstate& SpeakerState();

// Called by the frame step once per drawn frame.
void UpdateSpeakerLine();

// Forgets the speaker state and seeds the face stream from the seed that
// simulation stream 20 holds now (a new game or a loaded one).
void ResetSpeakerState();
// Forgets the speaker state at a world reset; the face stream takes stream
// 20's seed at its first draw, so a game whose streams are seeded after the
// reset (a multiplayer start) still draws alike on every machine.
void ForgetSpeakerState();
// The face stream's state (tests).
uint32_t SpeakerStreamState();

} // namespace korv
