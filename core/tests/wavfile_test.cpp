/*
 * Checks that WAV members of a pak are read as a stream of PCM bytes, whether stored compressed,
 * stored plainly or lying as files in a folder. For compressed members the expected bytes come
 * from DecodeStored, which decodes the stored member whole, so the stream reader is compared with
 * a second path through the same ADPCM decoder. Further tests cover loops made from cue points,
 * seeking, and damaged input, where some files fail on opening and one only when it is read. The
 * pin count of the pak shows whether opened files are released again.
 */
#include "core/wavfile.h"

#include <gtest/gtest.h>

#include "core/pak.h"
#include "pak_fixture.h"
#include "platform/error.h"

namespace korv {
namespace {

using test::Bytes;
using test::ScratchFolder;

using test::ErrorText;

// The PCM a stored compressed member must yield: its blocks decoded in turn.
Bytes DecodeStored(const Bytes& stored) {
    // The member starts with a fixed-size header, whose DataSize is the length of the decoded PCM
    // and not of the stored bytes; it ends the loop below.
    TStoredWavHeader h;
    DecodeStoredWavHeader(stored.data(), h);
    Bytes out;
    TAdpcmState s;
    size_t at = kStoredWavHeaderSize;
    while (out.size() < h.DataSize) {
        // A block holds up to 518 bytes, the last one fewer. The stereo member's 5000 bytes decode
        // as 2048 + 2048 + 904.
        const size_t c = std::min<size_t>(518, stored.size() - at);
        // Six bytes of the block are decoder state and the others give two samples apiece: 518
        // bytes make 2 * 518 - 12 = 1024 samples, or 2048 bytes.
        std::vector<int16_t> pcm(2 * c - 12);
        AdpcmDecode(stored.data() + at, pcm.data(), int32_t(pcm.size()), h.Channels == 2, s);
        // The last six bytes of a block are the state that the next block starts from, so they
        // must be copied before at moves on.
        std::memcpy(s.bytes, stored.data() + at + c - 6, 6);
        const auto* b = reinterpret_cast<const uint8_t*>(pcm.data());
        out.insert(out.end(), b, b + 2 * pcm.size());
        at += c;
    }
    return out;
}

class WavFile : public ::testing::Test {
protected:
    void SetUp() override {
        // These lengths are not whole for the compressed form: of the 4098 bytes the tests expect
        // 4096 back, and of the 5004 stereo bytes 5000.
        dir_.Write("src/mono.wav", test::MakeWav({}, test::ToneSamples(4098)));
        test::WavSpec st;
        st.channels = 2;
        dir_.Write("src/stereo.wav", test::MakeWav(st, test::ToneSamples(5004, 7)));
        test::WavSpec eight;
        eight.bits = 8;
        dir_.Write("src/eight.wav", test::MakeWav(eight, test::ToneSamples(777)));
        pak_ = std::make_unique<TPak>("Sound", dir_ / "src", "|" + dir_ / "snd");
    }
    ScratchFolder dir_;
    // Declared after dir_, so it is destroyed first, while the folder object still exists.
    std::unique_ptr<TPak> pak_;
};

TEST_F(WavFile, CompressedMembersDeliverExactlyTheirDataForAnyReadSizes) {
    TPakDirEntry info;
    const Bytes stored = *pak_->LoadFileWithInfo("mono.wav", info);
    const Bytes expected = DecodeStored(stored);
    ASSERT_EQ(expected.size(), 4096u);
    // A full block decodes to 2048 bytes, so these sizes end on block borders, inside blocks and
    // across them, and 8192 asks for more than the member has.
    const std::vector<std::vector<int>> patterns = {{4096}, {1}, {3, 1000, 7}, {2048}, {517, 2}, {8192}};
    for (const auto& p : patterns) {
        // The member was written as mono.wav, so the lookup must ignore case.
        auto wav = pak_->OpenWavFile("MONO.WAV", false);
        ASSERT_TRUE(wav);
        EXPECT_TRUE(wav->Compressed());
        EXPECT_EQ(wav->DataSize(), 4096);
        // Two full blocks of 518 bytes, which decode to the 4096 above.
        EXPECT_EQ(wav->StoredDataSize(), 1036);
        EXPECT_EQ(wav->DataOffset(), 58);
        EXPECT_EQ(wav->Format().Channels, 1);
        EXPECT_EQ(wav->Format().Size, 18);
        EXPECT_EQ(test::ReadAllWith(*wav, p), expected) << p[0];
        char c;
        EXPECT_EQ(wav->Read(&c, 1), 0);
        EXPECT_EQ(ErrorText([&] { wav->Seek(0); }), "Not implemented");
    }
    auto st = pak_->OpenWavFile("stereo.wav", false);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->DataSize(), 5000);
    EXPECT_EQ(test::ReadAllWith(*st, {333}), DecodeStored(*pak_->LoadFileWithInfo("stereo.wav", info)));
}

TEST_F(WavFile, UncompressedMembersArePlainPcmAfterTheHeader) {
    auto wav = pak_->OpenWavFile("eight.wav", false);
    ASSERT_TRUE(wav);
    EXPECT_FALSE(wav->Compressed());
    EXPECT_EQ(wav->DataOffset(), 58);
    EXPECT_EQ(test::ReadAllWith(*wav, {100}), test::ToneSamples(777));
    // Seek takes an offset into the sample data but returns the position counted from the start of
    // the member, header included.
    EXPECT_EQ(wav->Seek(700), 58 + 700);
    char buf[200];
    // Only 777 - 700 = 77 bytes are left, so the read comes back short instead of failing.
    EXPECT_EQ(wav->Read(buf, 200), 77);
    EXPECT_EQ(pak_->OpenWavFile("none.wav", false), nullptr);
}

TEST(WavFilePlain, CuePointsMakeLoops) {
    ScratchFolder dir;
    test::WavSpec one;
    one.channels = 2;
    one.cues = {100};
    dir.Write("f/one.wav", test::MakeWav(one, test::ToneSamples(4000)));
    test::WavSpec two;
    // The later cue comes first on purpose: the lower one must become the loop start whatever
    // their order. At 2 bytes per sample they give 100 and 600.
    two.cues = {300, 50};
    dir.Write("f/two.wav", test::MakeWav(two, test::ToneSamples(2000)));
    test::WavSpec ext;
    ext.fmtSize = 30;
    dir.Write("f/ext.wav", test::MakeWav(ext, test::ToneSamples(64)));
    // A cue whose byte position (bytes per sample times its sample) is past
    // any 64-bit signed number: not a loop point.
    test::WavSpec far;
    far.cues = {0xFFFFFFFF};
    Bytes farWav = test::MakeWav(far, test::ToneSamples(64));
    // Overwrites the sample rate with 1 and the byte rate with 4294967295. Times the cue's sample
    // 4294967295 that is about 1.8e19, above the signed 64-bit limit of about 9.2e18.
    const uint8_t oneSamplePerSecond[8] = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    std::copy(oneSamplePerSecond, oneSamplePerSecond + 8, farWav.begin() + 24);
    dir.Write("f/far.wav", farWav);
    TPak pak("F", dir / "f", "");
    EXPECT_FALSE(pak.OpenWavFile("far.wav", true)->HasLoop());
    auto a = pak.OpenWavFile("one.wav", true);
    ASSERT_TRUE(a);
    // Stereo 16-bit samples take 4 bytes, so cue 100 lies at byte 400. With a single cue the loop
    // runs to the end of the data.
    EXPECT_EQ(a->LoopStart(), 400);
    EXPECT_EQ(a->LoopEnd(), 4000);
    EXPECT_TRUE(a->LoopToEnd());
    EXPECT_TRUE(a->HasLoop());
    // Reading stops at the end of the sample data, before the cue chunk.
    EXPECT_EQ(test::ReadAllWith(*a, {1000}), test::ToneSamples(4000));
    auto b = pak.OpenWavFile("one.wav", false);
    EXPECT_FALSE(b->LoopToEnd());
    EXPECT_FALSE(b->HasLoop());
    auto c = pak.OpenWavFile("two.wav", true);
    EXPECT_EQ(c->LoopStart(), 100);
    EXPECT_EQ(c->LoopEnd(), 600);
    EXPECT_FALSE(c->LoopToEnd());
    EXPECT_TRUE(c->HasLoop());
    auto d = pak.OpenWavFile("ext.wav", false);
    ASSERT_TRUE(d);
    EXPECT_EQ(test::ReadAllWith(*d, {10}), test::ToneSamples(64));
    // The files a, b, c and d are still open here; the one for far.wav was a temporary and is
    // already gone.
    EXPECT_EQ(pak.PinCount(), 3u + 1u);
}

TEST(WavFileDamaged, DamagedFilesGiveTheirErrors) {
    ScratchFolder dir;
    // A chunk size far beyond the end of the file.
    Bytes huge = test::MakeWav({}, test::ToneSamples(100));
    // The size is little-endian, so these bytes read as 0xFFFFFFF0.
    huge[40] = 0xF0; huge[41] = 0xFF; huge[42] = 0xFF; huge[43] = 0xFF;
    dir.Write("f/huge.wav", huge);
    // A data chunk longer than the file.
    Bytes longData = test::MakeWav({}, test::ToneSamples(100));
    // Makes the data size 0x7FFF = 32767, while 100 bytes follow.
    longData[52] = 0xFF; longData[53] = 0x7F;
    dir.Write("f/long.wav", longData);
    dir.Write("f/text.wav", "not a wave at all, just some text here");
    TPak pak("F", dir / "f", "");
    EXPECT_EQ(ErrorText([&] { pak.OpenWavFile("huge.wav", true); }),
              "File huge.wav is not a valid WAV file: chunk size beyond the end of the file");
    EXPECT_EQ(ErrorText([&] { pak.OpenWavFile("long.wav", true); }),
              "File long.wav is not a valid WAV file: data beyond the end of the file");
    EXPECT_EQ(pak.OpenWavFile("text.wav", true), nullptr);
    // The failed openings must not leave a pin behind.
    EXPECT_EQ(pak.PinCount(), 0u);

    // A compressed member whose stored data ends early.
    Bytes stored;
    bool compressed;
    const Bytes src = test::MakeWav({}, test::ToneSamples(4096));
    ASSERT_TRUE(MakeWavMember(src.data(), src.size(), "a.wav", stored, compressed));
    TStoredWavHeader h;
    DecodeStoredWavHeader(stored.data(), h);
    // Three bytes cannot even hold the six bytes of state that end a block. Opening still succeeds
    // and the error comes from Read.
    h.StoredDataSize = 518 + 3; // the second block holds only 3 bytes
    EncodeStoredWavHeader(h, stored.data());
    dir.Write("bad.KVP", test::AssembleArchive({{"bad.wav", kMethodWav, stored, int32_t(src.size())}}));
    TPak bad("B", "", "bad");
    auto wav = bad.OpenWavFile("bad.wav", false);
    ASSERT_TRUE(wav);
    std::vector<uint8_t> buf(8192);
    EXPECT_EQ(ErrorText([&] { wav->Read(buf.data(), 8192); }),
              "File bad.wav is invalid, run MAKE_SOUND. (Napred nezapomen najit a smazat ten KVP soubor ve kterem se "
              "nachazi)");
    // Streaming a WAV member stored with method 2 is refused.
    dir.Write("z.KVP", test::AssembleArchive({test::ZlibMember("z.wav", "RIFF....")}));
    TPak z("Z", "", "z");
    EXPECT_EQ(ErrorText([&] { z.OpenWavFile("z.wav", false); }),
              "VFS.FileOpen not supported on compressed/crypted files (z.wav)");
}

} // namespace
} // namespace korv
