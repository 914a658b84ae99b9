#pragma once
// The IMA ADPCM block coder of stored WAV members: 4-bit codes, two per byte
// with the earlier sample in the high four bits.
#include <cstdint>

namespace korv {

// Coder state of both channels: predictor (16-bit signed, little-endian) and
// step index (8-bit) of the first channel, then the same of the second.
struct TAdpcmState {
    uint8_t bytes[6] = {0, 0, 0, 0, 0, 0};
};

// Codes sampleCount 16-bit samples into sampleCount / 2 bytes (rounded up for
// an odd mono count). Stereo samples are interleaved left/right; the count
// must then be even (an assertion failure otherwise): the left channel's codes
// fill the first sampleCount / 4 bytes, the right channel's the rest. The
// state is advanced to the coder's state after the block.
void AdpcmEncode(const int16_t* samples, uint8_t* codes, int32_t sampleCount, bool stereo, TAdpcmState& state);

// The inverse: decodes sampleCount samples from the codes.
void AdpcmDecode(const uint8_t* codes, int16_t* samples, int32_t sampleCount, bool stereo, TAdpcmState& state);

} // namespace korv
