/*
 * Plays sequences and intro clips through the real forms and checks the forms' state, their end
 * callbacks and digests of the drawn screen. The VideoForms fixture points the program's globals
 * at its own back buffer, data sources and clock; IntroForms adds generated AVI clips. A test
 * starts a form through PlaySequenceOrSkip or PlayVideoOrSkip, lets time pass with Frames and
 * sends keys with Key. The clock moves only in Frames, so the position in a video follows from the
 * number and length of the frames run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/datafile.h"
#include "core/log.h"
#include "frontend/menu/campaign_screen.h"
#include "frontend/menu/front_end_hooks.h"
#include "graphics/desktop_hooks.h"
#include "graphics/font.h"
#include "graphics/game_fonts.h"
#include "graphics/layer_png.h"
#include "graphics/layer_text.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/screen_modes.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "media/video/video_forms.h"
#include "platform/input.h"
#include "platform/paths.h"
#include "platform/tests/avi_fixture.h"
#include "platform/tests/temp_folder.h"
#include "session/campaign/campaign_tree.h"
#include "toolkit/toolkit_hooks.h"

namespace korv {
namespace {

// The video screens on an 800 x 600 in-memory back buffer over the staged
// sample data, on a fixed frame clock.
class VideoForms : public ::testing::Test {
protected:
    static constexpr int kWidth = 800, kHeight = 600;
    void SetUp() override {
        // scripts_ lives in memory, so a test can add its own sequence with Put next to the staged
        // files.
        SetDataSources({&scripts_, &data5_, &data1_}, {});
        std::ifstream in(std::string(KORV_BINARY_DIR) + "/data/stage/Data1/Interface/ui.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ParseUIParameters(text.str());
        back_.SetSize(kWidth, kHeight, true);
        back_.FillRect(0, 0, kWidth, kHeight, 0);
        // The global is to point at a member of this fixture, so the old pointer is kept and put
        // back in TearDown before back_ is destroyed.
        savedBack_ = BackSurf;
        BackSurf = &back_;
        ScreenWidth = kWidth;
        ScreenHeight = kHeight;
        // Modes 1 to 3 all get the test's size, so whichever of them is in use matches the back
        // buffer. Entry 0 of savedModes_ stays unused.
        for (int m = 1; m <= 3; ++m) savedModes_[m] = ScreenModes[m], ScreenModes[m] = {kWidth, kHeight};
        // The clock reads now_ through this, so TearDown has to drop it before the fixture goes
        // away.
        FrameClock = [this] { return now_; };
        InstallToolkit();
        DesktopHooks().CreateDesktop(kWidth, kHeight);
        const std::string bytes = testing::ReadBytes(std::string(KORV_BINARY_DIR) + "/game/fonts/tahoma_bold_12");
        ASSERT_TRUE(font_.Load(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "tahoma_bold_12"));
        InitGameTextFont(&font_);
        InstallVideoForms();
    }
    void TearDown() override {
        // The forms are closed while the desktop, the font and the back buffer they use still
        // exist; the toolkit is taken down after them.
        CloseVideoForms();
        frontend::FrontEndHooks = {};
        InitGameTextFont(nullptr);
        FreeSurfaceList();
        UninstallToolkit();
        FrameClock = nullptr;
        BackSurf = savedBack_;
        ClearUISettings();
        for (int m = 1; m <= 3; ++m) ScreenModes[m] = savedModes_[m];
        SetDataSources({}, {});
    }
    // Runs frames of the given milliseconds each.
    void Frames(int n, uint32_t ms = 40) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the frame is processed, so the first frame already sees ms
            // milliseconds gone by.
            now_ += ms;
            Desktop->ProcessFrame();
            Desktop->Draw();
        }
    }
    static void Key(uint64_t key) {
        // Both messages are dispatched without a frame between them, so a check right after Key
        // sees just what the key handlers did themselves.
        Desktop->DispatchInput(platform::WM_KEYDOWN, key, 0);
        Desktop->DispatchInput(platform::WM_KEYUP, key, 0);
    }
    uint16_t Pixel(int x, int y) const { return back_.Memory()[y * kWidth + x]; }
    // The frame's digest (FNV-1a over its pixels); with KORV_GOLDEN_PNG_DIR also the PNG.
    uint64_t Golden(const std::string& name) {
        uint64_t h = 1469598103934665603ull;
        // Each step mixes in a whole 16-bit pixel, not a byte, so the digest differs from that of
        // a bytewise FNV-1a tool over the same memory.
        for (int i = 0; i < kWidth * kHeight; ++i) h = (h ^ back_.Memory()[i]) * 1099511628211ull;
        std::printf("%s %016llx\n", name.c_str(), static_cast<unsigned long long>(h));
        const char* dir = std::getenv("KORV_GOLDEN_PNG_DIR");
        if (!dir) return h;
        // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
        // value. The layer view is read between the lock and the unlock.
        EXPECT_TRUE(back_.LockLayer());
        EXPECT_TRUE(WriteLayerPNG(&back_.layerView, std::string(dir) + "/" + name + ".png"));
        back_.Unlock();
        return h;
    }
    void Subtitled(TNoxLook look) {
        TNoxSeqForm* f = SequenceForm(look);
        ASSERT_NE(f, nullptr);
        // Replaces the factory, so it affects only videos made afterwards; a sequence that is
        // already started needs a Reset, as in the opening test. The ASSERT above leaves this
        // helper only, not the calling test.
        f->Seq->MakeVideo = [] { return std::make_unique<TUniVideo>(true); };
    }

    TMemoryDataSource scripts_;
    TFolderDataSource data5_{std::string(KORV_BINARY_DIR) + "/data/stage/data5"};
    TFolderDataSource data1_{std::string(KORV_BINARY_DIR) + "/data/stage/Data1"};
    TSurf back_{"VideoBack", nullptr, false};
    TSurf* savedBack_ = nullptr;
    TDXFont font_;
    TScreenMode savedModes_[4];
    uint32_t now_ = 1000;
};

TEST_F(VideoForms, FullLookPlaysTheOpeningWithSubtitlesAndEscapeEndsIt) {
    int done = 0;
    MenuMusicSuppressed = false;
    frontend::PlaySequenceOrSkip(frontend::TSequenceForm::FullScreen, "Videos\\AM\\HMV1.seq", [&] { ++done; });
    TNoxSeqForm* f = SequenceForm(TNoxLook::Full);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(MenuMusicSuppressed); // no menu music under the sequence
    Subtitled(TNoxLook::Full);
    // Starts the script again so that its video comes from the factory set just above, with
    // subtitles on.
    f->Seq->Reset();
    // This frame starts the video. The 100 that follow last 40 ms each, 4000 ms together, which at
    // 25 pictures a second is frame 100.
    Frames(1);
    ASSERT_TRUE(f->Seq->playing) << (f->Seq->errors.empty() ? "" : f->Seq->errors[0]);
    Frames(100); // 4 s: frame 100, the second subtitle
    EXPECT_EQ(f->Seq->frame, 100);
    ASSERT_TRUE(f->Seq->current->cap && f->Seq->current->cap->loaded);
    EXPECT_EQ(f->Seq->current->cap->Count(), 3);
    EXPECT_TRUE(f->Seq->current->subtitles);

    EXPECT_EQ(f->Seq->current->cap->CurrentText(), u"The river fell, and the ford could be crossed on foot.");
    EXPECT_EQ(Golden("video_full_look"), 0x7ba16d5c6d3d707full);
    // A mouse click does nothing; Escape without an entry line ends the sequence.
    Desktop->DispatchInput(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, platform::MakeLParam(300, 200));
    EXPECT_TRUE(f->Visible);
    Key(27);
    Frames(1);
    EXPECT_FALSE(f->Visible);
    EXPECT_EQ(done, 1);
}

TEST_F(VideoForms, FramedLooksShowTheBriefing) {
    // The script's two lines play videos\AM\brief.frm and then wait for a key.
    scripts_.Put("brief.seq", {'p', 'l', 'a', 'y', ' ', 'v', 'i', 'd', 'e', 'o', 's', '\\', 'A', 'M', '\\', 'b', 'r', 'i',
                               'e', 'f', '.', 'f', 'r', 'm', '\n', 'k', 'e', 'y', '\n'});
    const struct {
        frontend::TSequenceForm form;
        TNoxLook look;
        const char* golden;
        uint64_t digest;
    } looks[] = {{frontend::TSequenceForm::Receiver, TNoxLook::Receiver, "video_receiver_look", 0x3f72d63368fd89acull},
                 {frontend::TSequenceForm::Mail, TNoxLook::Mail, "video_mail_look", 0xd8f2fcaff24a2d47ull}};
    // Both looks run in one fixture, so the second form opens on a desktop where the first has
    // already been shown and closed.
    for (const auto& l : looks) {
        int done = 0;
        frontend::PlaySequenceOrSkip(l.form, "brief.seq", [&] { ++done; });
        TNoxSeqForm* f = SequenceForm(l.look);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Area->Left, 80);
        EXPECT_EQ(f->Area->Top, 60);
        Frames(200); // the whole briefing: the key wait holds its last frame
        EXPECT_TRUE(f->Seq->keyWait);
        // The wait must leave the last picture standing: with N frames the index stays at N - 1.
        EXPECT_EQ(f->Seq->frame, f->Seq->current->FrameCount() - 1);
        EXPECT_EQ(Golden(l.golden), l.digest);
        // The frame of the look stays outside the picture.
        EXPECT_NE(Pixel(20, 300), 0);
        // End finishes at once, even during the key wait.
        Key(35);
        EXPECT_FALSE(f->Visible);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(VideoForms, TheBranchQuestionSetsTheResultBeforeMissionTwelve) {
    // The script itself sets 7, so any other result can only come from the branch question.
    scripts_.Put("q.seq", {'r', 'e', 's', 'u', 'l', 't', ' ', '7', '\n', 'k', 'e', 'y', '\n'});
    session::tcampsave node;
    // The question counts only for the first case, where the answer 1 gives the result 2. The
    // second has another campaign name and the third another mission, so both keep the script's 7.
    // The mixed case of "Am07" is deliberate input: it has to match too.
    const struct {
        const char* name;
        int32_t mission;
        int32_t result;
    } cases[] = {{"Am07", 11, 2}, {"RU07", 11, 7}, {"AM07", 10, 7}};
    for (const auto& c : cases) {
        node.name = c.name, node.mission = c.mission;
        // The global points at a local variable and is cleared after the loop, before node goes
        // out of scope.
        frontend::CurrentCampaignSaveNode = &node;
        int done = 0;
        frontend::PlaySequenceOrSkip(frontend::TSequenceForm::Mail, "q.seq", [&] { ++done; });
        TNoxSeqForm* f = SequenceForm(TNoxLook::Mail);
        // Stands in for the dialog, so the test does not wait for a player's answer. It is set
        // before the first frame runs the script.
        f->AskBranchQuestion = [] { return 1; };
        Frames(2);
        Key(13); // ends the key wait: the script ends
        Frames(2);
        EXPECT_EQ(done, 1) << c.name;
        EXPECT_EQ(frontend::FrontEndHooks.SequenceResult(), c.result) << c.name << " " << c.mission;
    }
    frontend::CurrentCampaignSaveNode = nullptr;
}

// A missing script plays nothing, not the script the form loaded last:
// the caller goes on at once and the log names the file.
TEST_F(VideoForms, AMissingSequencePlaysNothingInsteadOfTheLastOne) {
    testing::TempFolder program, user;
    platform::OverrideFolders(program.Path(), user.Path());
    // Closes logs that may be open already, so that the messages below go to a file in the
    // temporary folder.
    CloseDebugLogs();
    LogSwitch = 1;
    // A good sequence is played to its end first, so the form holds an old script that a failed
    // load could wrongly play again.
    scripts_.Put("first.seq", {'k', 'e', 'y', '\n'});
    int done = 0;
    frontend::PlaySequenceOrSkip(frontend::TSequenceForm::FullScreen, "first.seq", [&] { ++done; });
    TNoxSeqForm* f = SequenceForm(TNoxLook::Full);
    ASSERT_NE(f, nullptr);
    Frames(2);
    Key(13);
    Frames(2);
    ASSERT_EQ(done, 1);
    ASSERT_FALSE(f->Visible);
    // The two names fail in different ways: the first is looked up and not found, the second is
    // refused for its parent folder step. The log words them differently.
    for (const char* missing : {"Videos\\AM\\none.seq", "Videos\\..\\x.seq"}) {
        frontend::PlaySequenceOrSkip(frontend::TSequenceForm::FullScreen, missing, [&] { ++done; });
        EXPECT_FALSE(f->Visible) << missing;
        Frames(2);
    }
    // One call from the good script and one from each bad name. The extra frames in the loop would
    // show a callback that comes twice.
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(f->Seq->lines.empty());
    // The log is read back from disk, so what is still buffered has to be written first.
    FlushDebugLogs();
    const std::string log = testing::ReadBytes(DebugLogFileName(1));
    EXPECT_NE(log.find("Sequence not found: Videos\\AM\\none.seq"), std::string::npos) << log;
    EXPECT_NE(log.find("Sequence not played: Videos\\..\\x.seq"), std::string::npos) << log;
    CloseDebugLogs();
    LogSwitch = 0;
    platform::OverrideFolders("", "");
}

// Makes the clips once for the whole suite, as encoding them for each test would be slow. Each has
// 30 frames at 15 a second, so it lasts 2 seconds and is still running when a test presses Escape.
// The tests only read the shared folder, which is deleted after the last of them.
class IntroForms : public VideoForms {
protected:
    static void SetUpTestSuite() {
        dir_ = new testing::TempFolder;
        for (const char* clip : {"Data4.kvp", "Data4c.kvp", "Data4b.kvp", "mod.avi"})
            ASSERT_TRUE(testing::MakeAviClip(*dir_ / clip, "15", 30, 320, 240));
    }
    static void TearDownTestSuite() { delete dir_; }
    static testing::TempFolder* dir_;
};
testing::TempFolder* IntroForms::dir_ = nullptr;

TEST_F(IntroForms, ClipsPlayInStepsAndEscapeSkipsOne) {
    // By default the track takes the clip's name without its folder, with WAV as the extension;
    // Data4c has a fixed track of its own.
    EXPECT_EQ(TAviPlayer::SoundTrackOf("/game/Data4b.kvp"), "Data4b.WAV");
    EXPECT_EQ(TAviPlayer::SoundTrackOf("/game/Data4c.kvp"), "hudba\\ArPruD.wav");
    EXPECT_EQ(TAviPlayer::PathOf("/abs/x.kvp"), "/abs/x.kvp");
    std::vector<std::string> tracks;
    int done = 0;
    // The clips are named by their absolute paths here; the program names them in its folder.
    frontend::PlayVideoOrSkip("data4.kvp", [&] { ++done; });
    TVideoForm* f = IntroForm();
    ASSERT_NE(f, nullptr);
    // Ends the run started by name, so that the form can be shown again with the generated clip.
    // This must not call the callback: done is still expected to be 1 after the next run.
    f->Hide();
    // Records the track names instead of playing sound.
    f->AviPlayer->sound.Play = [&](const std::string& t) {
        tracks.push_back(t);
        return 1;
    };
    f->FirstClip = *dir_ / "Data4.kvp";
    f->Step = 1;
    f->Show();
    ASSERT_TRUE(f->AviPlayer->playing);
    // 1000 / 15 is 66 in whole numbers, so five frames take 330 ms, about five pictures of the
    // clip.
    Frames(5, 1000 / 15);
    EXPECT_EQ(f->AviPlayer->vid.Frame(), 5);
    Golden("video_intro"); // not pinned: the clip comes from the installed encoder
    Key(27); // skips the first clip only
    EXPECT_FALSE(f->AviPlayer->playing);
    Frames(1);
    // Step 1 plays "Data4c.kvp" from the program folder, which has none: its step passes.
    Frames(3);
    EXPECT_EQ(done, 1);
    // Only the clip that opened asked for its sound; the steps whose files are absent stay silent.
    EXPECT_EQ(tracks, (std::vector<std::string>{"Data4.WAV"}));
    // The path keeps the last clip tried, which shows how far the steps went although the file was
    // not there.
    EXPECT_TRUE(f->AviPlayer->path.ends_with("Data4b.kvp"));
    // A mod with its own intro video skips the third clip.
    f->Done = [&] { ++done; };
    f->ModIntro = true;
    f->FirstClip = *dir_ / "Data4.kvp";
    f->Step = 1;
    f->Show();
    Key(27);
    Frames(4);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(f->AviPlayer->path.ends_with("Data4c.kvp"));
}

TEST_F(IntroForms, EscapeEndsTheModIntroAtOnce) {
    int done = 0;
    // The name has no extension; the clip on disk is mod.avi.
    frontend::PlayVideoOrSkip(*dir_ / "mod", [&] { ++done; });
    THlavniMenu* f = ModIntroForm();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->AVI->IsActive());
    Frames(3);
    EXPECT_EQ(done, 0);
    Key(27);
    // Checked without a frame in between: Escape has to close the form and call back within the
    // key message itself.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(f->Visible);
    EXPECT_FALSE(f->AVI->opened);
}

TEST_F(IntroForms, ModAviScreensEndAtOnceWithoutTheirFile) {
    int done = 0;
    // In all three cases the callback must come before the call returns, as no frame is run here.
    // The names are a missing absolute path, one that climbs out of its folder and a missing
    // campaign video.
    frontend::PlayVideoOrSkip(*dir_ / "missing", [&] { ++done; });
    EXPECT_EQ(done, 1);
    frontend::PlayVideoOrSkip("Videos\\..\\..\\x.avi", [&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_EQ(CampaignAviPath("..\\x.avi"), "");
    frontend::PlayVideoOrSkip("Videos\\none.avi", [&] { ++done; });
    EXPECT_EQ(done, 3);
}

} // namespace
} // namespace korv
