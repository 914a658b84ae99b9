/*
 * Drives the main window without a real desktop and checks what reaches the display, the message
 * queue and the disk. A fixture points the folders, data sources and desktop hooks at its own
 * members, then opens a 64 x 48 window. Tests push messages through WndProc or the queue, run
 * frames with IdleFrame, and read back the presented pixels, the back buffer or the calls the
 * recording hooks noted. Much of the state is global (ProgramClosing, BackSurf, the hooks), so
 * setup resets it before the window exists and teardown detaches it again. The closing tests cover
 * fatal exits, picture numbering and the tick timer, the last two without a window.
 */
#include "graphics/main_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/autoshutdown.h"
#include "core/datafile.h"
#include "core/log.h"
#include "graphics/desktop_hooks.h"
#include "graphics/font.h"
#include "graphics/layer_png.h"
#include "graphics/pixel_format.h"
#include "graphics/screenshot.h"
#include "graphics/surf.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/tests/temp_folder.h"
#include "test_util.h"
#include "tga_util.h"

namespace korv {
namespace {

using namespace korv::platform;

// The toolkit's part, recorded: paints a blue box, refuses closing on request.
class RecordingDesktop : public TDesktopHooks {
public:
    // The box covers x 10 to 17 and y 20 to 23, so pixel (10, 20) is its first corner and (18, 24)
    // lies just outside the opposite one.
    void PaintDesktop(TSurf& back) override {
        ++paints;
        back.FillRect(10, 20, 8, 4, 0x0000FF);
    }
    // Throws before recording, so a message that fails does not show up in dispatched.
    void DispatchInput(uint32_t message, uint64_t wParam, int64_t) override {
        if (throwOnInput) throw Error(throwOnInput);
        dispatched.push_back({message, wParam});
    }
    bool RefusesClose() override { return refuse; }
    void StopWorkerThreads() override { ++stopped; }
    // A drawn cursor: a box put into the back buffer just before the upload and taken out after it.
    void UpdateCursorSprite() override { steps += "u"; }
    void DrawCursorAt() override {
        steps += "d";
        if (cursor) BackSurf->FillRect(40, 30, 4, 4, 0xFF0000);
    }
    // Puts back plain black instead of saved pixels. That is enough because PaintDesktop leaves
    // this area alone; a desktop painted under the cursor box would need a real copy.
    void RestoreCursorBackground() override {
        steps += "r";
        if (cursor) BackSurf->FillRect(40, 30, 4, 4, 0);
    }
    int paints = 0, stopped = 0;
    bool cursor = false;
    // One letter per cursor hook in call order: u for update, d for draw, r for restore.
    std::string steps;
    bool refuse = false;
    // Null lets input through; otherwise this text is thrown as an Error by the next
    // DispatchInput.
    const char* throwOnInput = nullptr;
    std::vector<std::pair<uint32_t, uint64_t>> dispatched;
};

std::vector<uint8_t> OnePixel() {
    return test::MakeTga(1, 1, 24, [](int, int) { return std::vector<uint8_t>{0, 0, 0}; });
}

class MainWindow : public ::testing::Test {
protected:
    // The order matters: folders, data and hooks are in place before CreateMainWindow, and
    // BackSurf gets its font only afterwards, once the window has made it. A failed ASSERT here
    // skips the test body, but TearDown still runs.
    void SetUp() override {
        platform::OverrideFolders(tmp_.Path(), tmp_.Path());
        for (const char* n : {"sipka2", "sipka_hodiny", "sipka_dead", "ScrollbarImage", "FaceIcons"})
            data_.Put(std::string("interface\\") + n + ".tga", OnePixel());
        SetDataSources({&data_}, {});
        SetDesktopHooks(&desktop_);
        ResetInput();
        // A test that closes the window leaves this true, and no surface can be activated while it
        // is set.
        ProgramClosing = false;
        AppActive = true;
        ScreenWidth = 64;
        ScreenHeight = 48;
        WindowedAtStart = true;
        FpsCounterEnabled = false;
        ASSERT_TRUE(font_.Load(fontBytes_.data(), fontBytes_.size(), "small"));
        ASSERT_TRUE(lineFont_.Load(lineFontBytes_.data(), lineFontBytes_.size(), "line"));
        // The key arrives by pointer and is copied at once, so keys_ holds the value as it was at
        // the time of the call.
        CreateMainWindow([this](uint16_t* key, uint8_t mods) { keys_.push_back({*key, mods}); }, nullptr);
        BackSurf->font = &font_;
    }
    void TearDown() override {
        // A test may have shut the display down itself, so it is closed only when still open. This
        // comes first, while the fonts, hooks and data that the window uses are still attached.
        if (DisplayOpen()) ShutdownDisplay(true);
        SetDesktopHooks(nullptr);
        SetDataSources({}, {});
        ResetInput();
        platform::OverrideFolders("", "");
    }
    // Runs the loop until it empties; false when it ended with WM_QUIT.
    bool Drain() {
        TWinMessage m;
        while (PeekWinMessage(m)) {
            if (m.message == WM_QUIT) return false;
            // A handler may post further messages; the same loop takes them too, so a chain such
            // as close, destroy, quit is followed to its end.
            WndProc(m.message, m.wParam, m.lParam);
        }
        return true;
    }
    korv::testing::TempFolder tmp_;
    TMemoryDataSource data_;
    RecordingDesktop desktop_;
    std::vector<std::pair<uint16_t, uint8_t>> keys_;
    std::vector<uint8_t> fontBytes_ = test::SmallFont();
    TDXFont font_;
    // Every printable character a 2 x 3 box with a notch, blanks empty.
    std::vector<uint8_t> lineFontBytes_ = [] {
        std::vector<test::GlyphSpec> glyphs{{' ', 2, 3, ' ', {"..", "..", ".."}}};
        // Codes 33 to 126 are the visible ASCII characters. Each has lit pixels, so whatever the
        // statistics line says, it leaves some text colour behind.
        for (uint16_t c = 33; c < 127; ++c) glyphs.push_back({c, 2, 3, c, {"##", "#.", "##"}});
        return test::MakeFontFile("line", 3, glyphs);
    }();
    TDXFont lineFont_;
};

TEST_F(MainWindow, FramePaintsTheDesktopAndPresentsIt) {
    ASSERT_TRUE(IdleFrame());
    EXPECT_EQ(desktop_.paints, 1);
    EXPECT_EQ(PresentedFrames(), 1);
    std::vector<uint16_t> shown(64 * 48);
    ASSERT_TRUE(ReadDisplayPixels(shown.data(), 64, 48));
    // Pure blue fills the five low bits, giving 0x001F. Pixels are indexed as y * 64 + x.
    EXPECT_EQ(shown[20 * 64 + 10], 0x001F);
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[24 * 64 + 18], 0);
    // Without the toolkit the frame is black.
    SetDesktopHooks(nullptr);
    // The back buffer still holds the blue box of the last frame, and with no hooks nothing paints
    // over it.
    BackSurf->FillRect(0, 0, 64, 48, 0);
    ASSERT_TRUE(IdleFrame());
    ASSERT_TRUE(ReadDisplayPixels(shown.data(), 64, 48));
    EXPECT_EQ(shown, std::vector<uint16_t>(64 * 48, 0));
}

TEST_F(MainWindow, DrawnCursorIsInTheShownFrameOnly) {
    desktop_.cursor = true;
    // Drops steps that may have been recorded while the window was being created.
    desktop_.steps.clear();
    ASSERT_TRUE(IdleFrame());
    EXPECT_EQ(desktop_.steps, "udr");
    std::vector<uint16_t> shown(64 * 48);
    ASSERT_TRUE(ReadDisplayPixels(shown.data(), 64, 48));
    // Pixel (41, 31) is inside the cursor box. The presented frame has it in red, 0xF800 in 565,
    // while the back buffer below is already black again.
    EXPECT_EQ(shown[31 * 64 + 41], 0xF800);
    EXPECT_EQ(BackSurf->Memory()[31 * 64 + 41], 0);
}

TEST_F(MainWindow, StatisticsLine) {
    FpsCounterEnabled = true;
    uint32_t now = 5000;
    // The clock reads the local variable by reference, so the test moves time by hand: 5000 for
    // the first frame, 5016 for the second.
    FrameClock = [&] { return now; };
    BackSurf->font = &lineFont_;
    ASSERT_TRUE(IdleFrame());
    now += 16;
    ASSERT_TRUE(IdleFrame());
    // The lambda refers to a local variable and must not be called after the test returns.
    FrameClock = nullptr;
    // The line is opaque text from (3, 3): the glyph cells and the gaps get the background colour 1.
    int text = 0, background = 0;
    for (int y = 3; y < 6; ++y)
        for (int x = 3; x < 64; ++x) {
            const uint16_t p = BackSurf->Memory()[y * 64 + x];
            // Each comparison adds 0 or 1, so these count the matching pixels in the three rows of
            // the text.
            text += p == 0xFFFF;
            background += p == 1;
        }
    EXPECT_GT(text, 0);
    EXPECT_GT(background, 0);
    EXPECT_EQ(BackSurf->Memory()[2 * 64 + 3], 0); // nothing above the line
    // Only when the variable names a folder is the frame also written there as a picture for
    // viewing. The layer view is used between lock and unlock.
    if (const char* dir = std::getenv("KORV_GOLDEN_PNG_DIR")) {
        ASSERT_TRUE(BackSurf->LockLayer());
        EXPECT_TRUE(WriteLayerPNG(&BackSurf->layerView, std::string(dir) + "/frame_stats.png"));
        BackSurf->Unlock();
    }
    // Numbers are padded with zeros to four digits, but longer ones are not cut: 7 gives 0007 and
    // 12345 stays whole.
    const struct {
        int64_t v;
        const char* text;
    } cases[] = {{60, "0060"}, {0, "0000"}, {12345, "12345"}, {7, "0007"}};
    for (const auto& c : cases) EXPECT_EQ(IntToStr4(c.v), c.text);
}

TEST_F(MainWindow, MinimisedStopsFrames) {
    WndProc(WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(IdleFrame());
    EXPECT_EQ(desktop_.paints, 0);
    WndProc(WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_TRUE(IdleFrame());
    // Coming back with Alt+Tab releases the Alt key.
    WndProc(WM_ACTIVATEAPP, 0, 0);
    WndProc(WM_ACTIVATEAPP, 1, 0);
    TWinMessage m;
    ASSERT_TRUE(PeekWinMessage(m));
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(m, (TWinMessage{WM_KEYUP, VK_MENU, 0}));
}

TEST_F(MainWindow, CloseIsRefusedWhileAFormForbidsIt) {
    // Both ways of closing, the message and the menu command, must ask the hooks first. A refusal
    // leaves no WM_QUIT in the queue and the worker threads running.
    desktop_.refuse = true;
    WndProc(WM_CLOSE, 0, 0);
    WndProc(WM_COMMAND, kCommandQuit, 0);
    EXPECT_TRUE(Drain());
    EXPECT_FALSE(ProgramClosing);
    EXPECT_EQ(desktop_.stopped, 0);
    desktop_.refuse = false;
    WndProc(WM_COMMAND, kCommandQuit, 0);
    EXPECT_FALSE(Drain()); // WM_CLOSE, then WM_DESTROY posts WM_QUIT
    EXPECT_TRUE(ProgramClosing);
    EXPECT_EQ(desktop_.stopped, 1);
    // Once closing, no surface is made any more.
    TSurf late("late");
    late.SetSize(2, 2, true);
    EXPECT_FALSE(late.Activate());
}

TEST_F(MainWindow, QuitGameEndsTheMessageLoop) {
    int frames = 0;
    QuitGame();
    // The callback gives up at its 100th call, so a count below 100 shows that the quit message
    // ended the loop.
    EXPECT_EQ(RunMessageLoop([&] { return ++frames < 100 && IdleFrame(); }), 0);
    EXPECT_LT(frames, 100);
    // Quitting starts the shutdown watchdog; left running, it would end the
    // test program five seconds later.
    StopAutoShutdown();
}

TEST_F(MainWindow, KeysAndCommands) {
    EXPECT_TRUE(Windowed);
    // The toggle is only posted here; Windowed changes when Drain delivers it. The command sent
    // directly to WndProc further down takes effect within the call.
    EXPECT_EQ(WndProc(WM_KEYDOWN, VK_F6, 0), 0); // posts the window/full-screen toggle
    EXPECT_TRUE(Drain());
    EXPECT_FALSE(Windowed);
    EXPECT_TRUE(DisplayReady);
    WndProc(WM_COMMAND, kCommandToggleWindow, 0);
    EXPECT_TRUE(Windowed);
    WndProc(WM_KEYDOWN, 'A', 0);
    WndProc(WM_KEYUP, 'A', 0);
    WndProc(WM_CHAR, 'a', 0);
    // The key callback sees key presses only, F6 included. The hooks get the press, release and
    // character of the A key, but not F6.
    EXPECT_EQ(keys_, (std::vector<std::pair<uint16_t, uint8_t>>{{VK_F6, 0}, {'A', 0}}));
    EXPECT_EQ(desktop_.dispatched, (std::vector<std::pair<uint32_t, uint64_t>>{
                                       {WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}, {WM_CHAR, 'a'}}));
    // F12: a screenshot of the back buffer, numbered after the ones there.
    std::filesystem::create_directories(tmp_.Path() + "Screenshots");
    std::ofstream(tmp_.Path() + "Screenshots/ScreenShot017.bmp") << "x";
    WndProc(WM_KEYDOWN, VK_F12, 0);
    const std::string shot = tmp_.Path() + "Screenshots/ScreenShot018.bmp";
    ASSERT_TRUE(std::filesystem::exists(shot));
    // A BMP file header of 14 bytes, an info header of 40, three colour masks of 4 bytes each and
    // two bytes per pixel: 66 + 6144 = 6210. A row takes 128 bytes, a multiple of four, so it
    // needs no padding.
    EXPECT_EQ(std::filesystem::file_size(shot), 14u + 40 + 12 + 64 * 48 * 2);
}

TEST_F(MainWindow, ExceptionsReachTheMessageLoop) {
    desktop_.throwOnInput = "boom";
    // Posted rather than sent, so the error arises while the loop handles the message and has to
    // come out of RunMessageLoop, with the place put before its text.
    PostWinMessage(WM_CHAR, 'x', 0);
    try {
        RunMessageLoop([] { return false; });
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "WndProc: boom");
    }
    // Socket failures are left to their own handlers.
    desktop_.throwOnInput = "socket closed";
    WndProc(WM_CHAR, 'x', 0);
    EXPECT_FALSE(TakePendingWndProcError());
}

TEST_F(MainWindow, ShutdownWarnsAboutSurfacesLeftAlive) {
    int owner = 0;
    auto* leaked = new TSurf("leaked", &owner);
    leaked->SetSize(2, 2, true);
    ASSERT_TRUE(leaked->Activate());
    // The counter runs on across tests, so only the difference is checked.
    const int before = LastMessageBox().count;
    ShutdownDisplay(true);
    EXPECT_EQ(LastMessageBox().count, before + 1);
    EXPECT_EQ(LastMessageBox().title, "Debug warning");
    EXPECT_EQ(LastMessageBox().text, "1 surface(s) not correctly released.");
    delete leaked;
}

TEST(MainWindowDeathTest, FatalDisplayErrorsCarryTheirCode) {
    // This style runs the test program again for each death test, so the child starts from a fresh
    // process instead of a fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::SetHeadless(true);
    // The pattern is matched against what the child writes to stderr; the code is expected in
    // hexadecimal without a prefix.
    EXPECT_EXIT(FatalDisplayError(0x887600E1u, "CreateWindow Failed"), ::testing::ExitedWithCode(kFatalExitCode),
                "CreateWindow Failed \\. \\(Error code 887600E1\\)");
    // A leading blank keeps the code off the text.
    EXPECT_EXIT(FatalDisplayError(5, " Your graphics card does not have enough video memory."),
                ::testing::ExitedWithCode(kFatalExitCode), "video memory\\.\n");
}

TEST(PictureNumbers, NextFreeNumber) {
    const struct {
        std::vector<const char*> files;
        int32_t next;
    } cases[] = {
        {{}, 1},
        {{"ScreenShot001.bmp", "ScreenShot002.bmp", "screenshot017.BMP", "ScreenShotX.bmp", "other.bmp"}, 18},
        {{"ScreenShot999.bmp"}, 1000},
        // Every digit counts: 1000 is followed by 1001, not written over.
        {{"ScreenShot999.bmp", "ScreenShot1000.bmp"}, 1001},
        {{"ScreenShot005.tga"}, 1},
    };
    for (const auto& c : cases) {
        korv::testing::TempFolder tmp;
        // The temporary stream closes at the end of the statement, so the file exists before the
        // folder is searched.
        for (const char* f : c.files) std::ofstream(tmp.Path() + f) << "x";
        EXPECT_EQ(NextPictureNumber(tmp.Path(), "ScreenShot", ".bmp"), c.next) << c.files.size();
    }
    EXPECT_EQ(PictureNumberText(7), "007");
    EXPECT_EQ(PictureNumberText(1000), "1000");
}

TEST_F(MainWindow, SaveGamePictureFillsTheTemplate) {
    // The template of an unknown width (64) is SaveTemplate1024: 16 x 12, grey.
    data_.Put("Interface\\SaveTemplate1024.tga", test::MakeTga(16, 12, 16, [](int, int) {
                  // Low byte first this is 0x4210, which is 16 of 31 in each 555 channel. Any grey
                  // left in the result would show a pixel that was not filled from the screen.
                  return std::vector<uint8_t>{0x10, 0x42};
              }));
    BackSurf->FillRect(0, 0, 64, 48, 0xFF0000);
    const std::string path = SaveGamePicture(false);
    ASSERT_EQ(path, tmp_.Path() + "ScreenShot001.tga");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // An 18-byte TGA header and 192 pixels of two bytes: 402 bytes.
    ASSERT_EQ(bytes.size(), 18u + 16 * 12 * 2);
    // Every pixel resampled from the red screen, in 555.
    for (size_t i = 18; i < bytes.size(); i += 2) ASSERT_EQ(bytes[i] | bytes[i + 1] << 8, 0x7C00) << i;
    EXPECT_EQ(SaveGamePicture(true), ""); // no SaveTemplate.tga
}

TEST(TickTimer, RatesPerFullSecond) {
    double now = 0;
    TTickTimerSystem t([&] { return now; });
    // Steps of 1/64 second add up exactly.
    for (int i = 0; i < 32; ++i) {
        now += 1.0 / 64;
        t.Tick();
        t.Step();
    }
    // Half a second has passed, and no rate is given before a full second is complete. After 64
    // steps the clock stands at exactly 1.
    EXPECT_EQ(t.Rate(), 0);
    for (int i = 0; i < 32; ++i) {
        now += 1.0 / 64;
        t.Tick();
        t.Step();
    }
    EXPECT_EQ(t.Rate(), 64);
    EXPECT_EQ(t.GetRate(), 64);
    EXPECT_EQ(t.GetAverageRate(), 64);
    t.Tick(true); // counts no event
    // The count has started over with the new second. It would be 2 here if Tick(true) had
    // counted.
    EXPECT_EQ(t.Tick(), 1);
}

} // namespace
} // namespace korv
