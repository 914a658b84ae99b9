// The program's cursor: colour cursors made once per picture and frame, the
// busy and dead pictures of a stalled main thread, the cursor the frames
// carry where the system refuses colour cursors, and the drawn path's golden.
#include "toolkit/mouse_cursor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/crc32.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "platform/color_cursor.h"
#include "platform/sync.h"
#include "toolkit/error_slots.h"
#include "world/rules/definition_loader.h"
#include "widget_fixture.h"

namespace korv::platform {
// The double's cursors: the picture's centre pixel tells which one it is.
struct TColorCursor {
    // The pixel at (20, 20) as the cursor was made, its alpha byte included; ShownCentre masks
    // that off before comparing.
    uint32_t centre = 0;
};
} // namespace korv::platform

namespace korv {
namespace {

// Listed in the order of the cursor images 0, 1 and 2. The three stay distinct in 16-bit pixels,
// which the comparisons through As16 depend on.
constexpr uint32_t kNormal = 0xFF8000, kBusy = 0x00FF00, kDead = 0xFF0000;

// Runs a TMouseCursor of its own against a recording system: Create keeps the made cursors in
// made_, Set appends to sets_ and Free only counts. The tests tell from the sizes of these whether
// a cursor was made anew or merely shown again, and from the colour which picture it carries.
class Cursor : public ::testing::Test {
protected:
    void SetUp() override {
        // The surfaces belong to surfaces_; the pointer returned is only for filling them.
        const auto make = [this](const std::string& name, int32_t key = -1) {
            surfaces_.push_back(std::make_unique<TSurf>(name));
            TSurf* s = surfaces_.back().get();
            s->colorKey = key;
            s->SetSize(64, 64, true);
            s->Activate();
            return s;
        };
        make("MouseSurf", static_cast<int32_t>(0x80000000u));
        const uint32_t images[3] = {kNormal, kBusy, kDead};
        for (int i = 0; i < 3; ++i) {
            TSurf* img = make("MouseCursor" + std::to_string(i));
            // The last two numbers are width and height, so the arrow covers 17 to 36 both ways.
            // Its corner is the hot spot (17, 17) that Create expects, and (20, 20), the pixel
            // read as centre, lies inside it.
            img->FillRect(17, 17, 20, 20, images[i]); // the arrow; black is transparent
        }
        make("PodkladFalse");
        // Checks the picture on each call, even when refusing. A null result stands for a system
        // without colour cursors and leaves made_ untouched.
        cursor_.System.Create = [this](const uint32_t* argb, int32_t w, int32_t h, int32_t hx, int32_t hy) {
            EXPECT_EQ(w, 64);
            EXPECT_EQ(h, 64);
            EXPECT_EQ(hx, 17);
            EXPECT_EQ(hy, 17);
            EXPECT_EQ(argb[0], 0u); // the key colour is transparent
            if (refuse_) return static_cast<platform::TColorCursor*>(nullptr);
            made_.push_back(std::make_unique<platform::TColorCursor>(platform::TColorCursor{argb[20 * 64 + 20]}));
            return made_.back().get();
        };
        cursor_.System.Set = [this](platform::TColorCursor* c) { sets_.push_back(c); };
        // The cursor object stays in made_, so a pointer in sets_ can still be compared after the
        // release.
        cursor_.System.Free = [this](platform::TColorCursor*) { ++freed_; };
        // The stall times in the tests count from this frame time: 1500 is 500 ms after it, 61000
        // is 60 s after it.
        LastIdleTime = 1000;
        // Bind comes last, when the named surfaces and the system doubles are in place.
        ASSERT_TRUE(cursor_.Bind());
    }
    void TearDown() override {
        // Released here, not left to the destructor: the doubles write to members declared after
        // cursor_, which are destroyed before it. The surfaces it was bound to also have to be
        // there still.
        cursor_.Release();
        surfaces_.clear();
    }
    // Gives 0 when no cursor is shown, a value none of the three pictures has.
    uint32_t ShownCentre() const { return cursor_.Current() ? cursor_.Current()->centre & 0xFFFFFF : 0; }
    // Sends the colour through a one-pixel surface and CursorPixels, the way a picture goes, so
    // that the expected value carries the same 16-bit rounding as the one in the cursor.
    static uint32_t As16(uint32_t rgb) {
        std::vector<uint32_t> px;
        TSurf s("One");
        s.SetSize(1, 1, true);
        s.Activate();
        s.FillRect(0, 0, 1, 1, rgb);
        CursorPixels(s, px);
        return px[0] & 0xFFFFFF;
    }
    TMouseCursor cursor_;
    std::vector<std::unique_ptr<TSurf>> surfaces_;
    std::vector<std::unique_ptr<platform::TColorCursor>> made_;
    std::vector<platform::TColorCursor*> sets_;
    int freed_ = 0;
    bool refuse_ = false;
};

TEST_F(Cursor, OneSystemCursorPerPictureAndFrameMadeOnceAndShownWhenItChanges) {
    tlayer layer{};
    cursor_.GameCursorLayer = &layer;
    const struct {
        int32_t image; // 0..2 cursor image, else the game's picture (image - 10, frame 0/1)
        int32_t frame;
        // Totals after the step. A new pair of picture and frame raises both; going back to a
        // known pair raises only sets, as in the third step (2 made, 3 set); repeating the shown
        // pair raises neither.
        size_t made, sets;
    } steps[] = {{0, 0, 1, 1}, {1, 0, 2, 2}, {0, 0, 2, 3}, {0, 0, 2, 3}, {12, 0, 3, 4},
                 {12, 1, 4, 5}, {12, 0, 4, 6}, {12, 0, 4, 6}, {2, 0, 5, 7}};
    for (const auto& s : steps) {
        if (s.image < 10) {
            cursor_.GameCursorLayer = nullptr;
            cursor_.SelectCursorImage(s.image);
        } else {
            // With a layer in place the key chooses the picture: 12 with frame 1 becomes the key
            // {2, 1}.
            cursor_.GameCursorLayer = &layer;
            cursor_.GameCursorKey = {s.image - 10, s.frame};
            cursor_.UpdateCursorSprite(LastIdleTime);
        }
        EXPECT_EQ(made_.size(), s.made) << s.image << "/" << s.frame;
        EXPECT_EQ(sets_.size(), s.sets) << s.image << "/" << s.frame;
    }
    // Images 0, 1 and 2, and the frames 0 and 1 of the game's picture 2.
    EXPECT_EQ(cursor_.CachedCursors(), 5u);
    EXPECT_EQ(ShownCentre(), As16(kDead));
    cursor_.Release();
    EXPECT_EQ(freed_, 5);
    // The release takes the cursor off the system as well, by setting null.
    EXPECT_EQ(sets_.back(), nullptr);
}

TEST_F(Cursor, StalledMainThreadShowsBusyThenDeadAndTheNextFrameTheNormalPicture) {
    cursor_.SelectCursorImage(0);
    const struct {
        uint32_t now;
        int32_t stall;
        // The last frame was at 1000. Busy needs more than 500 ms, so 1500 is still normal and
        // 1501 is not; dead needs more than 60000 ms, so 61000 is still busy and 61001 is dead.
        uint32_t shown;
    } steps[] = {{1500, 0, kNormal}, {1501, 1, kBusy}, {30000, 1, kBusy}, {61000, 1, kBusy}, {61001, 2, kDead},
                 {900000, 2, kDead}};
    for (const auto& s : steps) {
        cursor_.CheckStall(s.now); // a loading step
        EXPECT_EQ(cursor_.Stall, s.stall) << s.now;
        EXPECT_EQ(ShownCentre(), As16(s.shown)) << s.now;
    }
    // The frame time has to move first, since the stall is measured from it. From 900001 the check
    // at 900502 is 501 ms on, which is busy again, not dead: nothing of the old stall remains.
    LastIdleTime = 900001; // a frame comes
    cursor_.UpdateCursorSprite(LastIdleTime);
    EXPECT_EQ(cursor_.Stall, 0);
    EXPECT_EQ(ShownCentre(), As16(kNormal));
    cursor_.CheckStall(900502);
    EXPECT_EQ(ShownCentre(), As16(kBusy));
}

TEST_F(Cursor, TheWatcherShowsTheStallWhileTheMainThreadIsBusyButNotWhileItWaits) {
    cursor_.SelectCursorImage(0);
    // WatchStep is what the watcher thread runs every 10 ms; a busy main
    // thread calls nothing of the cursor meanwhile.
    cursor_.MainWaiting = true;
    cursor_.WatchStep(LastIdleTime + 5000);
    EXPECT_EQ(cursor_.Stall, 0) << "waiting for input is no stall";
    cursor_.MainWaiting = false;
    cursor_.WatchStep(LastIdleTime + 400);
    EXPECT_EQ(ShownCentre(), As16(kNormal));
    const uint32_t before = LastIdleTime;
    // The real thread compares with the system's tick count, so the small frame time of the
    // fixture would look like a long stall to it at once.
    LastIdleTime = platform::TickCount(); // no stall for the thread while it runs
    cursor_.StartWatch();                 // makes the stall cursors, starts the thread
    ASSERT_TRUE(cursor_.Watching());
    cursor_.StopWatch();
    // From here on the steps are called by hand with chosen times counted from the fixture's 1000,
    // and no thread runs alongside them.
    LastIdleTime = before;
    ASSERT_EQ(cursor_.Stall, 0);
    // Taken after StartWatch, so the stall cursors it made are already counted. The two steps
    // below must not add any.
    const size_t made = made_.size();
    cursor_.WatchStep(LastIdleTime + 501);
    EXPECT_EQ(cursor_.Stall, 1);
    EXPECT_EQ(ShownCentre(), As16(kBusy));
    cursor_.WatchStep(LastIdleTime + 60001);
    EXPECT_EQ(ShownCentre(), As16(kDead));
    EXPECT_EQ(made_.size(), made) << "the watcher only sets cursors the main thread made";
    LastIdleTime = LastIdleTime + 60002; // the next frame
    cursor_.UpdateCursorSprite(LastIdleTime);
    EXPECT_EQ(ShownCentre(), As16(kNormal));
}

TEST_F(Cursor, TheWatcherThreadShowsABusyCursorOfAStalledMainThread) {
    cursor_.SelectCursorImage(0);
    // The thread runs on the system clock, so the stall begins to count here. It turns busy after
    // more than 500 ms, long before the 60 s of the dead picture.
    LastIdleTime = platform::TickCount();
    cursor_.StartWatch();
    ASSERT_TRUE(cursor_.Watching());
    // The main thread stalls here: no frame, no loading step. The watcher
    // is given a minute (a busy machine may run its thread late).
    for (int i = 0; i < 6000 && cursor_.Stall == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The thread is stopped before the shown cursor is read, so the picture cannot change between
    // the checks.
    cursor_.StopWatch();
    EXPECT_EQ(cursor_.Stall, 1) << "waited 60 s in vain for the watcher to see the stall";
    EXPECT_EQ(ShownCentre(), As16(kBusy));
}

TEST_F(Cursor, AFailureOfTheWatcherEndsItAndReachesTheMouseThreadSlot) {
    // Atomic because the test thread sets it while the watcher thread reads it.
    std::atomic<bool> armed{false};
    // Replaces the recording Set. It stays harmless until armed, so that choosing the image and
    // starting the watch on this thread pass, and the exception comes up in the watcher.
    cursor_.System.Set = [this, &armed](platform::TColorCursor* c) {
        if (armed) throw std::runtime_error("no cursor for the stall");
        sets_.push_back(c);
    };
    cursor_.SelectCursorImage(0);
    LastIdleTime = platform::TickCount();
    cursor_.StartWatch();
    ASSERT_TRUE(cursor_.Watching());
    armed = true;
    // The main thread stalls; the watcher's busy cursor fails.
    for (int i = 0; i < 500 && !MouseThreadError.Text(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cursor_.StopWatch();
    // The text is copied and the slot cleared before the assertion, which would leave the test at
    // once and hand the text on to later tests.
    const auto text = MouseThreadError.Text();
    MouseThreadError.Clear();
    ASSERT_TRUE(text.has_value()) << "waited 5 s for the watcher's failure in the mouse thread slot";
    EXPECT_EQ(*text, "no cursor for the stall");
}

// A plain counter and function, so that the hook can be compared with CountStep after the removal.
int g_steps = 0;
void CountStep(int32_t, const std::string&) { ++g_steps; }

TEST_F(Cursor, LoadingStepsCheckTheStallAndPassOn) {
    TLoadingStepHook saved = LoadingStepHook;
    LoadingStepHook = CountStep;
    // This hook works on the program's shared cursor from MouseCursor(), not on the fixture's
    // cursor_, so its Stall is set by hand before and after.
    InstallCursorLoadingStep();
    InstallCursorLoadingStep(); // once only
    uint32_t now = 1400;
    // Puts the test's time in place of the clock. The last frame is at 1000, so the steps lie 400,
    // 501 and 60001 ms after it.
    FrameClock = [&now] { return now; };
    MouseCursor().Stall = 0;
    const struct {
        uint32_t now;
        int32_t stall;
    } steps[] = {{1400, 0}, {1501, 1}, {61001, 2}};
    for (const auto& s : steps) {
        now = s.now;
        LoadingStepHook(420, "step");
        EXPECT_EQ(MouseCursor().Stall, s.stall) << s.now;
    }
    // Three steps reached the earlier hook once each, although the cursor's step was installed
    // twice.
    EXPECT_EQ(g_steps, 3);
    RemoveCursorLoadingStep();
    // One removal is enough after two installs and brings the earlier hook back.
    EXPECT_EQ(LoadingStepHook, CountStep);
    // The clock refers to the local variable now, so it must be gone before the test returns.
    FrameClock = nullptr;
    MouseCursor().Stall = 0;
    LoadingStepHook = saved;
}

TEST_F(Cursor, HeldCursorIsHiddenUntilResumed) {
    cursor_.SelectCursorImage(0);
    cursor_.PauseMouseThread();
    // An update during the pause must not bring the cursor back; only the resume does that.
    cursor_.UpdateCursorSprite(LastIdleTime);
    EXPECT_EQ(cursor_.Current(), nullptr);
    EXPECT_EQ(sets_.back(), nullptr);
    cursor_.ResumeMouseThread();
    EXPECT_EQ(ShownCentre(), As16(kNormal));
    // The resume shows the cursor made before the pause.
    EXPECT_EQ(made_.size(), 1u);
}

TEST_F(Cursor, WhileTheCreditsRunTheFramesCarryTheCursor) {
    cursor_.SelectCursorImage(0);
    ASSERT_NE(cursor_.Current(), nullptr);
    for (bool credits : {true, false}) {
        cursor_.CreditsRunning = credits;
        cursor_.UpdateCursorSprite(LastIdleTime);
        EXPECT_EQ(cursor_.DrawsIntoFrame(), credits);
        EXPECT_EQ(cursor_.Current() == nullptr, credits);
    }
    // The system cursor was only put away during the credits: the second round shows it again
    // without making another.
    EXPECT_EQ(made_.size(), 1u);
}

TEST_F(Cursor, WithoutColourCursorsTheFramesCarryIt) {
    for (bool disabled : {true, false}) {
        cursor_.Bind();
        cursor_.AsyncDisabled = disabled;
        // Only one cause acts in each round: first the switch is off limits to system cursors,
        // then it is clear and Create returns null. Both have to end on the drawn path.
        refuse_ = !disabled;
        cursor_.SelectCursorImage(0);
        EXPECT_TRUE(cursor_.DrawsIntoFrame());
        EXPECT_EQ(cursor_.Current(), nullptr);
        EXPECT_TRUE(made_.empty());
        TSurf back("Back", nullptr, false);
        back.SetSize(100, 80, true);
        back.Activate();
        back.FillRect(0, 0, 100, 80, 0x102030);
        TSurf* saved = BackSurf;
        BackSurf = &back;
        // A copy of the 100 x 80 frame without the cursor, to compare with after the restore.
        const std::vector<uint16_t> before(back.Memory(), back.Memory() + 100 * 80);
        cursor_.Pointer = [](int32_t& x, int32_t& y) {
            x = 90; // partly off the frame
            y = 10;
        };
        cursor_.DrawCursorAt();
        // The pixel (95, 15) lies 5 right and 5 down of the pointer, which is (22, 22) in the
        // picture with its hot spot at (17, 17), inside the arrow. The picture spans x 73 to 136
        // and starts at y -7, so it is cut at the right and the top.
        EXPECT_EQ(back.Memory()[(10 + 5) * 100 + 95], RGBTo16(kNormal)) << disabled;
        EXPECT_EQ(back.Memory()[0], RGBTo16(0x102030));
        cursor_.RestoreCursorBackground();
        // The restore has to put back the visible part exactly, though the picture reached past
        // two edges.
        EXPECT_EQ(std::vector<uint16_t>(back.Memory(), back.Memory() + 100 * 80), before);
        // The surface is local to this round, so the global pointer goes back before it is
        // destroyed.
        BackSurf = saved;
        cursor_.AsyncDisabled = false;
    }
}

// The drawn path with the sample cursor picture over a dialog: the PNG is
// written for looking at, the frame's CRC is its fingerprint.
class DrawnCursor : public test::WidgetTest {};

TEST_F(DrawnCursor, Golden) {
    for (auto [name, file] : {std::pair{"MouseSurf", "sipka2.tga"}, {"MouseCursor0", "sipka2.tga"},
                              {"MouseCursor1", "sipka_hodiny.tga"}, {"MouseCursor2", "sipka_dead.tga"}}) {
        TSurf* s = new TSurf(name);
        if (std::string(name) == "MouseSurf") s->colorKey = static_cast<int32_t>(0x80000000u);
        s->SetImageFile(file);
        ASSERT_TRUE(s->Activate()) << file;
    }
    TSurf* save = new TSurf("PodkladFalse");
    save->SetSize(64, 64, true);
    // Set before Bind, so that the shared cursor takes the drawn path here whatever the system
    // offers.
    MouseCursor().AsyncDisabled = true;
    ASSERT_TRUE(MouseCursor().Bind());
    MouseCursor().Pointer = [](int32_t& x, int32_t& y) {
        x = 120;
        y = 50;
    };
    auto* panel = Make<TDXControl>(form_, 40, 20, 120, 70, u"Panel");
    (void)panel;
    form_->BackColor = 0x405060;
    form_->Invalidate();
    Frame();
    // Copied after the dialog is drawn and before the cursor is, so it serves both as the proof
    // that the cursor changed the pixel and as the target of the restore.
    const std::vector<uint16_t> under(back_.Memory(), back_.Memory() + kWidth * kHeight);
    DesktopHooks().SelectCursorImage(0);
    DesktopHooks().UpdateCursorSprite();
    DesktopHooks().DrawCursorAt();
    Golden("drawn_cursor");
    // The length is in bytes, two for each 16-bit pixel.
    EXPECT_EQ(BufferCRC32(back_.Memory(), kWidth * kHeight * 2), 2878625969u);
    EXPECT_NE(Pixel(120, 50), under[50 * kWidth + 120]); // the hot spot lies on the arrow
    DesktopHooks().RestoreCursorBackground();
    EXPECT_EQ(std::vector<uint16_t>(back_.Memory(), back_.Memory() + kWidth * kHeight), under);
    // The cursor is shared by the program, so the pointer source, the switch and the binding are
    // undone for the tests that follow.
    MouseCursor().Pointer = nullptr;
    MouseCursor().AsyncDisabled = false;
    MouseCursor().Release();
}

} // namespace
} // namespace korv
