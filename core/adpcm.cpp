/*
 * Turns 16-bit samples into 4-bit codes and back by coding each sample as its difference from a
 * running prediction. A Channel holds that prediction and an index into the step table, and
 * encoder and decoder change both in the same way, so the decoder follows the encoder without
 * extra data. The two entry points unpack the channels from the caller's state, run over the
 * samples and pack them again, so passing the same state to the next block continues the signal.
 */
#include "core/adpcm.h"

#include "platform/error.h"

namespace korv {
namespace {

constexpr int16_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Indexed by the whole code; both halves are equal because the sign bit has no effect on the step.
// Magnitudes 0 to 3 shrink the step slowly, 4 to 7 enlarge it fast.
constexpr int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct Channel {
    int32_t predictor;
    int32_t index;
};

// The byte is unsigned, so only the upper bound needs a check to keep the index inside the table.
// The cast through 16 bits restores the sign: bytes FF FF give -1.
Channel Load(const TAdpcmState& s, int ch) {
    const uint8_t* b = s.bytes + 3 * ch;
    int32_t index = b[2];
    if (index > 88) index = 88;
    return {static_cast<int16_t>(static_cast<uint16_t>(b[0] | b[1] << 8)), index};
}

void Store(TAdpcmState& s, int ch, const Channel& c) {
    uint8_t* b = s.bytes + 3 * ch;
    const auto p = static_cast<uint16_t>(static_cast<int16_t>(c.predictor));
    b[0] = static_cast<uint8_t>(p & 0xFF);
    b[1] = static_cast<uint8_t>(p >> 8);
    b[2] = static_cast<uint8_t>(c.index);
}

inline int32_t Clamp16(int32_t v) { return v > 32767 ? 32767 : (v < -32768 ? -32768 : v); }
inline int32_t ClampIndex(int32_t v) { return v > 88 ? 88 : (v < 0 ? 0 : v); }

// The standard IMA step: the code for one sample, updating the channel.
inline uint8_t EncodeSample(Channel& c, int32_t sample) {
    // With predictor 0, index 0 (step 7) and sample 10: 10 >= 7 sets bit 4 and leaves 3, 3 >= 3
    // sets bit 2 and leaves 0. The code is 6, the predictor becomes 0 + 7 + 3 = 10 and the index
    // 6.
    const int32_t step = kStepTable[c.index];
    int32_t diff = sample - c.predictor;
    uint8_t code = 0;
    if (diff < 0) {
        code = 8;
        diff = -diff;
    }
    int32_t delta = step >> 3;
    int32_t s = step;
    if (diff >= s) { code |= 4; diff -= s; delta += s; }
    s >>= 1;
    if (diff >= s) { code |= 2; diff -= s; delta += s; }
    s >>= 1;
    if (diff >= s) { code |= 1; delta += s; }
    // The predictor moves by the quantised delta, not to the true sample, because the decoder
    // knows only the code.
    c.predictor = Clamp16(code & 8 ? c.predictor - delta : c.predictor + delta);
    c.index = ClampIndex(c.index + kIndexTable[code]);
    return code;
}

inline int16_t DecodeSample(Channel& c, uint8_t code) {
    const int32_t step = kStepTable[c.index];
    // Must add up exactly what EncodeSample adds for the same bits, or the two predictors drift
    // apart.
    int32_t delta = step >> 3;
    if (code & 4) delta += step;
    if (code & 2) delta += step >> 1;
    if (code & 1) delta += step >> 2;
    c.predictor = Clamp16(code & 8 ? c.predictor - delta : c.predictor + delta);
    c.index = ClampIndex(c.index + kIndexTable[code]);
    return static_cast<int16_t>(c.predictor);
}

// Codes count samples taken every stride-th from samples into a nibble run.
void EncodeRun(const int16_t* samples, int32_t count, int stride, uint8_t* codes, Channel& c) {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t code = EncodeSample(c, samples[i * stride]);
        // The even sample assigns the whole byte, clearing what the buffer held, so the odd one
        // can be merged in. An odd count leaves the last low nibble zero.
        if ((i & 1) == 0) codes[i >> 1] = static_cast<uint8_t>(code << 4);
        else codes[i >> 1] |= code;
    }
}

void DecodeRun(const uint8_t* codes, int32_t count, int stride, int16_t* samples, Channel& c) {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t byte = codes[i >> 1];
        samples[i * stride] = DecodeSample(c, (i & 1) == 0 ? byte >> 4 : byte & 0x0F);
    }
}

} // namespace

void AdpcmEncode(const int16_t* samples, uint8_t* codes, int32_t sampleCount, bool stereo, TAdpcmState& state) {
    if (sampleCount <= 0) return;
    if (!stereo) {
        Channel c = Load(state, 0);
        EncodeRun(samples, sampleCount, 1, codes, c);
        Store(state, 0, c);
        return;
    }
    if (sampleCount % 2 != 0) throw Error("Assertion failed: stereo ADPCM block with an odd sample count");
    const int32_t perChannel = sampleCount / 2;
    Channel l = Load(state, 0), r = Load(state, 1);
    EncodeRun(samples, perChannel, 2, codes, l);
    // With 8 samples the left codes fill bytes 0 and 1 and the right ones start at byte 2.
    EncodeRun(samples + 1, perChannel, 2, codes + sampleCount / 4, r);
    Store(state, 0, l);
    Store(state, 1, r);
}

void AdpcmDecode(const uint8_t* codes, int16_t* samples, int32_t sampleCount, bool stereo, TAdpcmState& state) {
    if (sampleCount <= 0) return;
    if (!stereo) {
        Channel c = Load(state, 0);
        DecodeRun(codes, sampleCount, 1, samples, c);
        Store(state, 0, c);
        return;
    }
    const int32_t perChannel = sampleCount / 2;
    Channel l = Load(state, 0), r = Load(state, 1);
    DecodeRun(codes, perChannel, 2, samples, l);
    DecodeRun(codes + sampleCount / 4, perChannel, 2, samples + 1, r);
    Store(state, 0, l);
    Store(state, 1, r);
}

} // namespace korv
