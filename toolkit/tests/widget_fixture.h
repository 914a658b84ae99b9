#pragma once
// Widgets on a 200 x 120 in-memory back buffer, with the sample data's UI
// colours, fonts and interface pictures, an injected clock and modifier
// keys; a test can write the frame as a golden PNG and look at it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "graphics/desktop_hooks.h"
#include "graphics/game_fonts.h"
#include "graphics/layer_png.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "platform/input.h"
#include "toolkit/form.h"
#include "toolkit/toolkit_hooks.h"

namespace korv::test {

class TCommandForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    void Command(int32_t id) override { commands.push_back(id); }
    std::vector<int32_t> commands;
};

class WidgetTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200, kHeight = 120;
    void SetUp() override {
        SetDataSources({&data_}, {});
        std::ifstream in(std::string(KORV_SOURCE_DIR) + "/data/interface/UIColors.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ParseUIColors(text.str());
        savedFonts_ = FontNames;
        FontNames = {"tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12"};
        back_.SetSize(kWidth, kHeight, true);
        back_.FillRect(0, 0, kWidth, kHeight, 0);
        savedBack_ = BackSurf;
        BackSurf = &back_;
        ScreenWidth = kWidth;
        ScreenHeight = kHeight;
        ModifierState = [this] { return mods_; };
        FrameClock = [this] { return now_; };
        InstallToolkit();
        DesktopHooks().CreateDesktop(kWidth, kHeight);
        form_ = Make<TCommandForm>(Desktop, 0, 0, kWidth, kHeight, u"Form");
        form_->BackColor = 0x203040;
        form_->Show();
    }
    void TearDown() override {
        // Later controls first: a parent is always made before its children,
        // and a form's own controls (made in FormCreate) go with its tree.
        for (size_t i = made_.size(); i-- > 0;) made_[i]->DestroyTree();
        // The shared pictures (arrows, blank, cached pieces) live on the surface list, as the display's do.
        FreeSurfaceList();
        UninstallToolkit();
        ModifierState = [] { return platform::HeldModifiers(); };
        FrameClock = nullptr;
        BackSurf = savedBack_;
        MouseRepeatInterval = 0;
        FormHooks = TFormHooks{};
        FontNames = savedFonts_;
        ClearUISettings();
        SetDataSources({}, {});
    }
    template <class T, class... A>
    T* Make(A&&... args) {
        T* c = TDXControl::Make<T>(std::forward<A>(args)...);
        made_.push_back(c);
        return c;
    }
    static bool Mouse(uint32_t message, int32_t x, int32_t y, uint64_t keys = 0) {
        return Desktop->DispatchInput(message, keys, platform::MakeLParam(x, y));
    }
    static bool Key(uint32_t message, uint64_t key) { return Desktop->DispatchInput(message, key, 0); }
    static void Click(int32_t x, int32_t y) {
        Mouse(platform::WM_LBUTTONDOWN, x, y, platform::MK_LBUTTON);
        Mouse(platform::WM_LBUTTONUP, x, y);
    }
    void Frame() { Desktop->Draw(); }
    uint16_t Pixel(int x, int y) const { return back_.Memory()[y * kWidth + x]; }
    // Writes the frame under KORV_GOLDEN_PNG_DIR.
    void Golden(const std::string& name) {
        const char* dir = std::getenv("KORV_GOLDEN_PNG_DIR");
        if (!dir) return;
        ASSERT_TRUE(back_.LockLayer());
        EXPECT_TRUE(WriteLayerPNG(&back_.layerView, std::string(dir) + "/" + name + ".png"));
        back_.Unlock();
    }
    TFolderDataSource data_{std::string(KORV_BINARY_DIR) + "/data/stage/Data1"};
    TSurf back_{"WidgetBack", nullptr, false};
    TSurf* savedBack_ = nullptr;
    std::vector<std::string> savedFonts_;
    uint8_t mods_ = 0;
    uint32_t now_ = 1000;
    TCommandForm* form_ = nullptr;
    std::vector<TDXControl*> made_;
};

} // namespace korv::test
