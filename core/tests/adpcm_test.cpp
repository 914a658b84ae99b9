/*
 * Checks that 16-bit samples, packed as 4-bit codes two to a byte, come back close to what went
 * in. Encoder and decoder each adapt a TAdpcmState of their own, so a round trip starts both from
 * a fresh one. The count passed covers both channels together, and stereo samples are interleaved
 * left, right.
 */
#include "core/adpcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/error.h"

namespace korv {
namespace {

// freq is the angle in radians per sample: 0.05 gives one wave in about 126 samples.
std::vector<int16_t> Tone(int n, double freq) {
    std::vector<int16_t> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<int16_t>(12000 * std::sin(i * freq));
    return s;
}

TEST(Adpcm, DecodeFollowsTheEncoderStateExactly) {
    const auto pcm = Tone(1024, 0.05);
    std::vector<uint8_t> codes(512);
    TAdpcmState enc, dec;
    AdpcmEncode(pcm.data(), codes.data(), 1024, false, enc);
    std::vector<int16_t> out(1024);
    AdpcmDecode(codes.data(), out.data(), 1024, false, dec);
    // The decoder ends in the encoder's state, and the signal is close.
    EXPECT_EQ(std::vector<uint8_t>(enc.bytes, enc.bytes + 6), std::vector<uint8_t>(dec.bytes, dec.bytes + 6));
    // The first 100 samples are left out, as the step size needs time to grow from the fresh state
    // to the size of the signal.
    for (size_t i = 100; i < out.size(); ++i) ASSERT_LT(std::abs(out[i] - pcm[i]), 1500) << i;
}

TEST(Adpcm, FirstCodeIsInTheHighNibble) {
    const int16_t up[2] = {30000, 30000};
    uint8_t code = 0;
    TAdpcmState s;
    AdpcmEncode(up, &code, 2, false, s);
    EXPECT_EQ(code >> 4, 7);   // a large rise: the largest positive code
    EXPECT_EQ(code & 0xF, 7);
}

TEST(Adpcm, StereoKeepsTheChannelsInTwoHalves) {
    // Left rises, right falls: the first half of the codes is positive, the
    // second negative, and each channel has its own state.
    std::vector<int16_t> pcm(16);
    for (int i = 0; i < 8; ++i) {
        pcm[2 * i] = static_cast<int16_t>(2000 * (i + 1));
        pcm[2 * i + 1] = static_cast<int16_t>(-2000 * (i + 1));
    }
    std::vector<uint8_t> codes(8);
    TAdpcmState s;
    AdpcmEncode(pcm.data(), codes.data(), 16, true, s);
    // 0x88 picks the sign bit of both codes in a byte. Eight samples per channel fill four bytes:
    // 0 to 3 for left, 4 to 7 for right.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(codes[i] & 0x88, 0) << i;
    for (int i = 4; i < 8; ++i) EXPECT_EQ(codes[i] & 0x88, 0x88) << i;
    const int16_t left = static_cast<int16_t>(s.bytes[0] | s.bytes[1] << 8);
    const int16_t right = static_cast<int16_t>(s.bytes[3] | s.bytes[4] << 8);
    EXPECT_GT(left, 0);
    EXPECT_LT(right, 0);
    std::vector<int16_t> out(16);
    TAdpcmState d;
    AdpcmDecode(codes.data(), out.data(), 16, true, d);
    EXPECT_GT(out[14], 0);
    EXPECT_LT(out[15], 0);
}

TEST(Adpcm, ClampsAtTheSampleRangeAndStepTable) {
    std::vector<int16_t> pcm(400);
    // Full-range blocks of 20 samples: 0 to 19 low, 20 to 39 high, so out[39] ends the first high
    // block.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (i / 20) % 2 ? 32767 : -32768;
    std::vector<uint8_t> codes(200);
    TAdpcmState s;
    AdpcmEncode(pcm.data(), codes.data(), 400, false, s);
    EXPECT_LE(s.bytes[2], 88);
    std::vector<int16_t> out(400);
    TAdpcmState d;
    AdpcmDecode(codes.data(), out.data(), 400, false, d);
    EXPECT_EQ(out[39], 32767);
}

TEST(Adpcm, OddStereoCountIsRefused) {
    int16_t pcm[3] = {};
    uint8_t codes[2] = {};
    TAdpcmState s;
    EXPECT_THROW(AdpcmEncode(pcm, codes, 3, true, s), Error);
}

} // namespace
} // namespace korv
