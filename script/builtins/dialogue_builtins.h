#pragma once
// Dialogue and query built-ins: units speak lines of the mission's text
// list and the player answers questions.
#include <cstdint>
#include <string>

namespace korv {

// Speech handles are the simulation's own: this base plus the speaker's
// number, never a handle of the sound system.
constexpr int32_t kSpeechHandleBase = 0x40000000;

// The ticks a spoken line lasts at the current game speed: the wave's
// length, else the silent time of text length x 70 + 1000 ms.
int32_t SpokenLineTicks(int32_t wave_ms, size_t text_length);
// The wave of a line: campaign code \ NN \ NN _ identifier without its
// first character.
std::string DialogWaveName(const std::string& id);

// Unit n says line id (n < 0: the wave as an effect only); the speech
// handle, or -1 when nothing was said. *ticks gets the line's length.
int32_t SpeakLine(int32_t n, const std::string& id, bool radio, bool force, int32_t* ticks);

// The line number (1-based) in the mission's text list of the last line a
// unit said, 0 before any in this mission; the error report names it.
extern int32_t LastSpokenLineNumber;

// Binds Say .. Msg.
void RegisterDialogueBuiltins();

} // namespace korv
