/*
 * Drives TNoxXSeq with short scripts given as lists of lines, over videos held in memory, a clock
 * the tests move by hand and sounds that are only written down. A Tick runs lines until one has to
 * wait or the script gives the screen back; the tests then look at position, errors, the played
 * names or SequenceResult. Time and sound state are plain variables, so a test decides when a
 * video has run out or a wave has ended. Two tests work without the fixture: one puts the sound
 * system and mixer under the script, the other looks up localised paths.
 */
#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/pak.h"
#include "core/tests/pak_fixture.h"
#include "media/sound/sound_system.h"
#include "media/tests/video_fixture.h"
#include "media/video/sequence.h"
#include "platform/audio.h"

namespace korv {
namespace {

using test::MakeNxv;
using test::VBytes;

// A video of n frames, each a 4 x 4 picture of one colour.
VBytes Clip(int n) {
    std::vector<test::NxvRecord> r;
    // Frame i is filled with the byte i, so one pixel of the drawn picture tells which frame is
    // shown; this holds up to 256 frames.
    for (int i = 0; i < n; ++i) r.push_back({kNxvRaw, 0, VBytes(16, static_cast<uint8_t>(i))});
    return MakeNxv(4, 4, r);
}

class Sequence : public ::testing::Test {
protected:
    void SetUp() override {
        files_.Put("Videos\\a.nxv", Clip(30));
        files_.Put("Videos\\b.nxv", Clip(10));
        SetDataSources({&files_}, {});
        // Ids count up from 1 and only the newest can be playing, so soundPlays_ rules the current
        // sound and an older id counts as ended. The lambdas read the fixture when called, so a
        // test can change time or sound between ticks.
        TSeqSound s;
        s.Play = [this](const std::string& name) {
            played_.push_back(name);
            return ++nextId_;
        };
        s.IsPlaying = [this](int32_t id) { return id == nextId_ && soundPlays_; };
        s.Stop = [this](int32_t id) { stopped_.push_back(id); };
        seq_ = std::make_unique<TNoxXSeq>(-1, [this] { return now_; }, s);
        seq_->MakeVideo = [] { return std::make_unique<TUniVideo>(false); };
        std::fill(std::begin(SeqFlags), std::end(SeqFlags), uint8_t{0});
    }
    void TearDown() override {
        seq_.reset(); // its sounds stop into the recorders
        // The global source list points at files_, so it is emptied before the fixture goes.
        SetDataSources({}, {});
    }
    void Run(std::vector<std::string> lines) { seq_->SetLines(std::move(lines)); }

    TMemoryDataSource files_;
    std::unique_ptr<TNoxXSeq> seq_;
    uint32_t now_ = 1000;
    int32_t nextId_ = 0;
    bool soundPlays_ = true;
    std::vector<std::string> played_;
    std::vector<int32_t> stopped_;
};

TEST_F(Sequence, PlayHoldsTheScriptUntilTheVideoHasBeenShown) {
    Run({"play \"videos\\a.nxv\""});
    seq_->Tick();
    ASSERT_TRUE(seq_->playing);
    EXPECT_EQ(seq_->errors, (std::vector<std::string>{"C_play_video: playing not loaded Videos\\a.nxv"}));
    // A frame lasts 40 ms: 1000 / 40 = 25. After the second step it would be 50, which is held at
    // 29, the last of the 30 frames.
    now_ += 1000;
    seq_->Tick();
    EXPECT_EQ(seq_->frame, 25);
    now_ += 1000;
    seq_->Tick();
    EXPECT_EQ(seq_->frame, 29);
    EXPECT_FALSE(seq_->playing);
    EXPECT_FALSE(seq_->finished);
    seq_->Tick();
    EXPECT_TRUE(seq_->finished);
    // Drawing after the end keeps the last frame.
    TLayerPtr out(create_layer(4, 4, "out"));
    seq_->Draw(out.get());
    EXPECT_EQ(seq_->current->nox->Buffer()->Row(0)[0], 29);
}

TEST_F(Sequence, CommandsAndTheirLogTexts) {
    // No error stops the script. The bogus word logs two texts, loading b twice logs none and
    // keeps one video, and "result x" leaves the 7 standing. A file that was found is logged in
    // the data source's spelling, a missing one as the script wrote it.
    Run({"load videos\\missing.nxv", "free videos\\b.nxv", "load videos\\b.nxv", "load videos\\b.nxv", "bogus x",
         "jmp nowhere", "load ..\\b.nxv", "result 7", "result x", "end"});
    for (int i = 0; i < 4; ++i) seq_->Tick();
    EXPECT_EQ(seq_->videos.size(), 1u);
    EXPECT_EQ(SequenceResult, 7);
    EXPECT_EQ(seq_->errors, (std::vector<std::string>{"C_load_video: unable to load videos\\missing.nxv",
                                                      "C_free_video: unable to free Videos\\b.nxv",
                                                      "process next action: unknow actionbogus",
                                                      "process next action: unknow parsed action -1",
                                                      "process next action: missing label nowhere",
                                                      "C_load_video: unable to load ..\\b.nxv"}));
    EXPECT_TRUE(seq_->finished);
}

TEST_F(Sequence, SoundsAndWaits) {
    // The second sound is dropped, not queued: a.wav still plays when its line is reached, and
    // b.wav is not heard later either.
    Run({"sound a.wav", "sound b.wav", "s_wait", "bgsound bg.wav", "key", "sound ..\\c.wav", "nop"});
    seq_->Tick();
    EXPECT_EQ(played_, (std::vector<std::string>{"a.wav"}));
    EXPECT_EQ(seq_->position, 2);
    seq_->Tick();
    EXPECT_EQ(seq_->position, 2); // the sound still plays
    soundPlays_ = false;
    seq_->Tick();
    EXPECT_EQ(seq_->position, 4);
    EXPECT_TRUE(seq_->keyWait);
    seq_->Tick(); // the background sound has stopped: it starts again
    EXPECT_EQ(played_, (std::vector<std::string>{"a.wav", "bg.wav", "bg.wav"}));
    seq_->KeyDown(65);
    // The fourth name played is bg.wav once more, as its sound still counts as ended.
    seq_->Tick();
    EXPECT_EQ(seq_->position, 7);
    EXPECT_EQ(played_.size(), 4u); // the unsafe name played nothing
}

TEST_F(Sequence, FlagsAndConditions) {
    SeqFlags[6] = 1;
    seq_->KeyDown(13);
    EXPECT_EQ(SeqFlags[6], 0); // a key flag clears all others
    // A result of 0 means that no result line ran. For that the second "if k_enter" must fail
    // although the first held, so testing a key flag uses it up; an unknown name counts as not
    // set.
    Run({"if k_enter", "jmp_y yes", "result 1", "label yes", "if k_enter", "jmp_n no", "result 2", "label no",
         "if nothing", "jmp_n end", "result 3", "label end"});
    SeqFlags[2] = 1;
    seq_->Tick();
    EXPECT_EQ(SequenceResult, 0);
    EXPECT_TRUE(seq_->finished);
    const struct {
        int32_t key, flag;
    } keys[] = {{37, 9}, {38, 1}, {39, 10}, {40, 0}, {13, 2}};
    for (const auto& k : keys) {
        seq_->KeyDown(k.key);
        for (int i = 0; i < kSeqFlagCount; ++i) EXPECT_EQ(SeqFlags[i], i == k.flag) << k.key << " " << i;
    }
}

TEST_F(Sequence, EscapeGoesToTheEntryOrEnds) {
    std::vector<std::string> lines = {"sound a.wav", "key", "result 5", "nop", "nop", "nop", "result 9", "esc_entry",
                                      "key"};
    Run(lines);
    seq_->Tick();
    ASSERT_TRUE(seq_->keyWait);
    seq_->KeyDown(27);
    // Escape goes to the line before esc_entry, 6 and not 7, so "result 9" still runs; it also
    // stops sound 1. Once the entry is erased, escape ends the script.
    EXPECT_EQ(seq_->position, 6);
    EXPECT_EQ(stopped_, (std::vector<int32_t>{1}));
    seq_->Tick();
    EXPECT_EQ(SequenceResult, 9);
    EXPECT_EQ(seq_->position, 8);
    lines.erase(lines.begin() + 7);
    Run(lines);
    seq_->Tick();
    seq_->KeyDown(27);
    EXPECT_TRUE(seq_->finished);
    EXPECT_EQ(seq_->position, 0);
}

TEST_F(Sequence, TagKeyWaitsLikeKey) {
    Run({"tag other", "tag key", "result 3"});
    seq_->Tick();
    EXPECT_TRUE(seq_->keyWait);
    EXPECT_EQ(seq_->position, 1);
    seq_->Tick();
    EXPECT_EQ(SequenceResult, 0);
    seq_->KeyDown(32);
    seq_->Tick();
    EXPECT_EQ(SequenceResult, 3);
}

TEST_F(Sequence, JumpLoopsGiveTheScreenBack) {
    Run({"label a", "jmp a"});
    // That Tick returns at all is the point here: the loop has no waiting line, so an unlimited
    // run would hang the test.
    seq_->Tick();
    EXPECT_FALSE(seq_->finished);
}

// "s_wait" over the sound system itself: the script stays on the line
// while the worker streams the wave out through the mixer and goes on in
// the first tick after the channel has ended; a wave that is missing holds
// it only until the worker has taken the request.
TEST(SequenceSound, SWaitHoldsWhileTheWavePlaysThroughTheMixer) {
    test::ScratchFolder dir;
    test::WavSpec mono;
    mono.rate = 8000;
    dir.Write("snd/videos/narr.wav", test::MakeWav(mono, test::Bytes(8000, 1))); // 0.5 s
    TPak pak("SoundPak", dir / "snd/", "");
    uint32_t now = 1000;
    TSoundSystem sys(TSoundSources{&pak, nullptr, &pak, nullptr, false}, [&now] { return now; });
    platform::TAudioMixer mixer(8000);
    sys.Init(&mixer);
    sys.StartInline();
    TNoxXSeq seq(-1, [&now] { return now; }, SeqSoundOf([&sys] { return &sys; }));
    seq.SetLines({"sound Videos\\narr.wav", "s_wait", "sound Videos\\missing.wav", "s_wait", "nop"});
    seq.Tick();
    ASSERT_EQ(seq.position, 1);
    // 125 ms of output between ticks, each with a worker cycle.
    std::vector<int16_t> out(2 * 1000);
    int32_t ticks = 0;
    while (seq.position == 1 && ticks < 40) {
        sys.RunWorkerCycle();
        // At 8000 Hz, 1000 frames are 125 ms, the same step the clock takes below; the limit of 40
        // ticks keeps a wait that never ends from hanging the test.
        mixer.Mix(out.data(), 1000);
        now += 125;
        seq.Tick();
        ++ticks;
    }
    // Four steps carry the wave's 4000 frames; the channel ends at the
    // cycle after the cursor has left its data.
    EXPECT_GE(ticks, 4);
    EXPECT_LE(ticks, 12);
    // The same tick has also run the line for the missing wave and now stands on the second
    // s_wait.
    EXPECT_EQ(seq.position, 3);
    sys.RunWorkerCycle();
    seq.Tick();
    EXPECT_EQ(seq.position, 5);
}

TEST(VideoPaths, LocalisedFolderFirst) {
    TMemoryDataSource files;
    files.Put("Videos.GER\\AM\\x.nxv", {1});
    files.Put("Videos.GER\\AM\\x.wri", {1});
    files.Put("Videos\\AM\\y.nxv", {1});
    SetDataSources({&files}, {});
    const std::string keep = LangFolderSuffix;
    LangFolderSuffix = ".GER\\";
    EXPECT_EQ(FindVideoPath("AM\\x.nxv"), "Videos.GER\\AM\\x.nxv");
    EXPECT_EQ(FindVideoPath("AM\\y.nxv"), "Videos\\AM\\y.nxv");
    EXPECT_EQ(FindSubtitlePath("Videos\\AM\\x.wri"), "Videos.GER\\AM\\x.wri");
    EXPECT_EQ(FindSubtitlePath("other\\x.wri"), "other\\x.wri");
    LangFolderSuffix = keep;
    SetDataSources({}, {});
}

} // namespace
} // namespace korv
