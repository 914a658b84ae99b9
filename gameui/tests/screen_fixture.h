#pragma once
// The game screen in a window under the dummy video driver, over the map of
// the view tests: the main window at 1024 x 768, the toolkit, the sample
// UI settings and interface files, game-screen pictures drawn here for two
// sides at 1024, a session double whose ticks count and whose frame step
// draws the view, and a clock the test moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/lang.h"
#include "gameui/game_screen.h"
#include "gameui/game_window.h"
#include "gameui/loading_form.h"
#include "gameui/pause_flags.h"
#include "gameui/session_link.h"
#include "graphics/desktop_hooks.h"
#include "graphics/game_fonts.h"
#include "graphics/layer_png.h"
#include "graphics/main_window.h"
#include "graphics/screen_modes.h"
#include "graphics/surf.h"
#include "graphics/tests/tga_util.h"
#include "graphics/ui_params.h"
#include "platform/display.h"
#include "platform/input.h"
#include "script/game_state.h"
#include "toolkit/interface_files.h"
#include "toolkit/toolkit_hooks.h"
#include "view/tests/view_fixture.h"

namespace korv::gameui::test {

inline std::string SourceText(const std::string& rel) {
    std::ifstream in(std::string(KORV_SOURCE_DIR) + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline TDataBlock Block(const std::string& s) { return TDataBlock(s.begin(), s.end()); }

// A panel picture: a face colour inside a light frame, with a darker band
// every 8 rows so that a wrong source row shows.
inline TDataBlock Panel(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    return korv::test::MakeTga(w, h, 24, [=](int x, int y) {
        const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        const int k = edge ? 90 : (y % 8 == 0 ? -25 : 0);
        const auto c = [k](uint8_t v) { return static_cast<uint8_t>(std::clamp(v + k, 0, 255)); };
        return std::vector<uint8_t>{c(b), c(g), c(r)};
    });
}

// The game-screen pictures of a side at 1024.
inline void PutGameScreenPictures(TMemoryDataSource& d, const std::string& side, uint8_t r, uint8_t g, uint8_t b) {
    const std::string f = "Interface\\" + side + "\\1024\\GameScreen\\";
    const int frames = side == "Amer" ? 2 : 3;
    d.Put(f + "toolbar.tga", Panel(360, 28, r, g, b));
    for (int i = 1; i <= 5; ++i) d.Put(f + "ToolBtn" + std::to_string(i) + ".tga", Panel(56, 66, r / 2, g / 2, b));
    d.Put(f + "ToolBar_button_pause.tga", Panel(88, 66, 200, 200, 60));
    d.Put(f + "ResourceBar.tga", Panel(300, 84, r, g, b));
    d.Put(f + "InfoPanel.tga", Panel(232, 150, r, g, b));
    d.Put(f + "CommPanel.tga", Panel(232 * frames, 150, r / 2 + 60, g / 2 + 60, b / 2 + 60));
    d.Put(f + "FacePanel.tga", Panel(368, 150, r / 2, g / 2, b / 2));
    d.Put(f + "MiniMap.tga", Panel(192, 150, 30, 30, 30));
    d.Put(f + "sliders.tga", Panel(24, 60, 200, 200, 200));
    d.Put(f + "SelectionUndo.tga", Panel(72, 24, 220, 220, 220));
    d.Put(f + "SelectionRedo.tga", Panel(72, 24, 220, 220, 220));
    d.Put(f + "LogButton.tga", Panel(24, 72, 220, 180, 60));
    d.Put(f + "Panel1.tga", Panel(120, 16, 250, 250, 250));
}

// The session of the screen tests: running from the start, its ticks counted
// on the world's tick counter, its frame step drawing the view.
class TTestSession : public TSessionLink {
public:
    bool running = true, finished = false;
    int32_t nation = 1, returns = 0;
    std::vector<int32_t> keys;
    bool GameRunning() override { return running; }
    bool GameFinished() override { return finished; }
    void GameTick() override { ++korv::GameTick; }
    void GameFrameStep() override { DrawGameView(); }
    void ScrollGameView(int32_t) override {}
    int32_t InterfaceNation() override { return nation; }
    void GameKeyDown(int32_t key, uint8_t) override { keys.push_back(key); }
    void EndGame() override { running = false; }
    void GameReturn() override { ++returns; }
};

class ScreenTest : public ViewTest {
protected:
    static constexpr int kW = 1024, kH = 768;
    // The game's screen size; a test of another width sets it before SetUp.
    int screen_w_ = kW, screen_h_ = kH;
    void SetUp() override {
        ViewTest::SetUp();
        for (const char* n : {"sipka2", "sipka_hodiny", "sipka_dead", "ScrollbarImage", "FaceIcons"})
            data_.Put(std::string("interface\\") + n + ".tga", Panel(4, 4, 0, 0, 0));
        for (const char* side : {"Alien", "Amer", "Rus", "Arab"}) {
            data_.Put(std::string("Interface\\UIDlg") + side + ".txt", Block(SourceText("data/interface/skin/UIDlg.txt")));
            data_.Put(std::string("Interface\\UIComp") + side + ".txt",
                      Block(SourceText("data/interface/skin/UIComp.txt")));
        }
        PutGameScreenPictures(data_, "Amer", 50, 80, 140);
        PutGameScreenPictures(data_, "Rus", 140, 50, 45);
        // The built sample data (fonts, texts, interface pieces) when this build has it.
        std::vector<TDataSource*> sources{&data_, &grass_files_};
        if (std::ifstream(std::string(KORV_BINARY_DIR) + "/data/stage/pictures/Interface/Amer/edit/sizes.txt"))
            sources.push_back(&pictures_);
        else
            for (const char* side : {"Alien", "Amer", "Rus", "Arab"})
                data_.Put(std::string("Interface\\") + side + "\\edit\\sizes.txt", Block(""));
        sources.push_back(&built_);
        SetDataSources(sources, {});
        if (DataFileExists("Texts\\texts.bin")) LoadTextsBin();
        ParseUIParameters(SourceText("data/interface/ui.txt"));
        ParseUIColors(SourceText("data/interface/UIColors.txt"));
        // The sample fonts when the build has them (the texts then show).
        const char* fonts[kGameFontCount] = {"tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12", "tahoma_bold_13",
                                             "tahoma_bold_20"};
        for (int i = 0; i < kGameFontCount; ++i)
            if (DataFileExists(std::string("fonts\\") + fonts[i])) LoadDXFont(GameFonts[i], fonts[i]);
        ScreenModes[1] = ScreenModes[2] = ScreenModes[3] = {screen_w_, screen_h_};
        CurrentScreenMode = 3;
        ScreenWidth = screen_w_, ScreenHeight = screen_h_;
        WindowedAtStart = true;
        FpsCounterEnabled = false;
        AppActive = true;
        ProgramClosing = false;
        FrameClock = [this] { return now_; };
        PacingNow = [] { return ScreenTest::clock_; };
        PacingSleep1 = [] { ++ScreenTest::clock_; };
        clock_ = 100000;
        platform::ResetInput();
        InstallToolkit();
        CreateMainWindow(nullptr, nullptr);
        SetSessionLink(&session_);
        ScriptGameState.game_speed = 4;
        ScriptGameState.max_undisplayed_ticks = 15;
        korv::GameTick = 10;
        Paused = PauseShown = MultiplayerPaused = false;
        StartView(screen_w_, screen_h_ - 150, 200, 150);
        screen_ = CreateGameScreen();
        ShowFramesNow = nullptr;
    }
    void TearDown() override {
        FreeGameScreen();
        SetSessionLink(nullptr);
        if (platform::DisplayOpen()) ShutdownDisplay(true);
        UninstallToolkit();
        FrameClock = nullptr;
        ClearUISettings();
        ClearTexts();
        ClearInterfaceFiles();
        ViewTest::TearDown();
    }
    // One frame of the program: the screen's update, then the idle frame that paints and presents.
    void Frame(uint32_t ms = 16) {
        clock_ += ms;
        now_ += ms;
        screen_->ProcessFrame();
        IdleFrame();
    }
    // The presented picture as a PNG in the build folder.
    void Screenshot(const std::string& name) {
        const int w = screen_w_, h = screen_h_;
        std::vector<uint16_t> shown(static_cast<size_t>(w) * h);
        ASSERT_TRUE(platform::ReadDisplayPixels(shown.data(), w, h));
        tlayer* l = create_layer(w, h, "shot");
        for (int y = 0; y < h; ++y) std::copy_n(&shown[static_cast<size_t>(y) * w], w, l->Row(y));
        EXPECT_TRUE(WriteLayerPNG(l, std::string(KORV_BINARY_DIR) + "/gameui_" + name + ".png"));
        free_layer(l);
    }
    uint16_t Shown(int x, int y) {
        std::vector<uint16_t> shown(static_cast<size_t>(screen_w_) * screen_h_);
        EXPECT_TRUE(platform::ReadDisplayPixels(shown.data(), screen_w_, screen_h_));
        return shown[static_cast<size_t>(y) * screen_w_ + x];
    }
    void Key(int32_t key) {
        Desktop->DispatchInput(platform::WM_KEYDOWN, static_cast<uint64_t>(key), 0);
        Desktop->DispatchInput(platform::WM_KEYUP, static_cast<uint64_t>(key), 0);
    }
    inline static uint32_t clock_ = 0;
    uint32_t now_ = 5000;
    TMemoryDataSource data_;
    TFolderDataSource pictures_{std::string(KORV_BINARY_DIR) + "/data/stage/pictures"};
    TFolderDataSource built_{std::string(KORV_BINARY_DIR) + "/data/stage/Data1"};
    TTestSession session_;
    TGameScreen* screen_ = nullptr;
};

} // namespace korv::gameui::test
