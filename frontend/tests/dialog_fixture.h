/*
 * Lets a test drive real dialogs without a window or sound device. SetUp loads the data, points
 * the global back buffer, clock and sound layer at members of the fixture, then creates the
 * desktop. Tests send input through that desktop, draw it on demand and read what the recorder
 * collected. TearDown must undo these globals, because they refer to members that die with each
 * test.
 */
#pragma once
// The front-end's dialogs on an 800 x 600 in-memory back buffer, over the
// built sample data (interface files and pieces, UI colours, fonts, texts),
// with the sound layer replaced by a recorder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "core/lang.h"
#include "frontend/dialogs/dialog_sounds.h"
#include "graphics/desktop_hooks.h"
#include "graphics/game_fonts.h"
#include "graphics/layer_png.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "platform/input.h"
#include "toolkit/element_pieces.h"
#include "toolkit/form.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/toolkit_hooks.h"

namespace korv::frontend::test {

// Play hands out the count of sounds so far as the id, so ids start at 1 and played[id - 1] is the
// file. Stops and volume changes are only noted down and never alter the playing flag, which a
// test sets itself.
class TSoundRecorder : public TDialogSounds {
public:
    std::vector<std::string> played;
    std::vector<std::pair<int32_t, int32_t>> volumeChanges;
    std::vector<std::pair<int32_t, int32_t>> fadeSteps;
    std::vector<int32_t> softStops;
    int32_t musicApplied = 0;
    bool playing = false;
    void ApplyMusicVolume() override { ++musicApplied; }
    int32_t Play(const std::string& file, int32_t /*volume*/) override {
        played.push_back(file);
        return static_cast<int32_t>(played.size());
    }
    // Only the latest sound can count as playing; older ids report false even while the flag is
    // set.
    bool IsPlaying(int32_t id) override { return playing && id == static_cast<int32_t>(played.size()); }
    void SetSoundVolume(int32_t id, int32_t volume) override { volumeChanges.emplace_back(id, volume); }
    void SetFadeStep(int32_t id, int32_t step) override { fadeSteps.emplace_back(id, step); }
    void StopSoft(int32_t id) override { softStops.push_back(id); }
};

class DialogTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 800, kHeight = 600;
    void SetUp() override {
        // The data source comes first because the texts, colours, parameters, fonts and interface
        // files below are read through it.
        SetDataSources({&data_}, {});
        // A failure here leaves SetUp at once and the test body is skipped, but TearDown still
        // runs.
        ASSERT_TRUE(DataFileExists("Texts\\texts.bin")) << "the sample data is not built";
        LoadTextsBin();
        ParseUIColors(ReadDataText("Interface\\UIColors.txt"));
        ParseUIParameters(ReadDataText("Interface\\ui.txt"));
        const char* fonts[kGameFontCount] = {"tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12", "tahoma_bold_13",
                                             "tahoma_bold_20"};
        // A font missing from the data is passed over, and its slot in GameFonts is left as it
        // was.
        for (int i = 0; i < kGameFontCount; ++i)
            if (DataFileExists(std::string("fonts\\") + fonts[i])) LoadDXFont(GameFonts[i], fonts[i]);
        back_.SetSize(kWidth, kHeight, true);
        back_.FillRect(0, 0, kWidth, kHeight, 0);
        savedBack_ = BackSurf;
        BackSurf = &back_;
        ScreenWidth = kWidth;
        ScreenHeight = kHeight;
        // Time stands still unless a test changes now_, so fades and delays can be stepped to the
        // exact millisecond. The lambda holds this, so TearDown has to clear it.
        FrameClock = [this] { return now_; };
        InterfaceKind = 1;
        LoadInterfaceFiles();
        InstallToolkit();
        DesktopHooks().CreateDesktop(kWidth, kHeight);
        SetDialogSounds(&sounds_);
    }
    void TearDown() override {
        SetDialogSounds(nullptr);
        FreeAllElementPieces();
        FreeSurfaceList();
        UninstallToolkit();
        ClearInterfaceFiles();
        FrameClock = nullptr;
        BackSurf = savedBack_;
        // Hooks that a test installed are dropped here, so that they cannot run in the next one.
        FormHooks = TFormHooks{};
        ClearUISettings();
        SetDataSources({}, {});
    }
    static std::string ReadDataText(const std::string& name) {
        const auto b = ReadDataFile(name);
        // A file that cannot be read gives an empty string, so the parsers in SetUp then get empty
        // text.
        return b ? std::string(b->begin(), b->end()) : std::string();
    }
    static bool Mouse(uint32_t message, int32_t x, int32_t y, uint64_t keys = 0) {
        return Desktop->DispatchInput(message, keys, platform::MakeLParam(x, y));
    }
    static void Click(int32_t x, int32_t y) {
        Mouse(platform::WM_LBUTTONDOWN, x, y, platform::MK_LBUTTON);
        // The release carries no button flag, since the message reports the buttons still held
        // after it.
        Mouse(platform::WM_LBUTTONUP, x, y);
    }
    static void ClickControl(const TDXControl* c) { Click(c->ScreenLeft() + c->Width / 2, c->ScreenTop() + c->Height / 2); }
    static bool Key(uint64_t key) { return Desktop->DispatchInput(platform::WM_KEYDOWN, key, 0); }
    void Frame() { Desktop->Draw(); }
    // The captions of the buttons below c that stand out of their button.
    static void ButtonOverflows(const TDXControl* c, std::vector<std::string>& out) {
        for (const TDXControl* child : c->Children) {
            if (const auto* b = dynamic_cast<const TDXImageButton*>(child);
                b != nullptr && !b->Looks[0].CaptionText.empty()) {
                int32_t colour = 0;
                const TDXFont* font = GetUIColorFont(b->Looks[0].CaptionColor, colour);
                std::u16string shown;
                // The bar is a marker within the caption and is left out of the measured width.
                for (char16_t ch : b->Looks[0].CaptionText)
                    if (ch != u'|') shown += ch;
                // Four pixels are kept spare: in a button 100 wide a text of 96 fits and one of 97
                // is reported.
                if (font != nullptr && font->TextWidth(shown) + 4 > b->Width)
                    out.push_back(std::string(b->Name.begin(), b->Name.end()) + " (" +
                                  std::to_string(font->TextWidth(shown)) + " in " + std::to_string(b->Width) + ")");
            }
            ButtonOverflows(child, out);
        }
    }

    // Writes the frame under KORV_GOLDEN_PNG_DIR.
    void Golden(const std::string& name) {
        const char* dir = std::getenv("KORV_GOLDEN_PNG_DIR");
        // Without the variable nothing is written and the test goes on. The picture is not
        // compared with anything here.
        if (!dir) return;
        // A failed lock returns from this helper only, before the write and the Unlock; the
        // calling test carries on, marked as failed.
        ASSERT_TRUE(back_.LockLayer());
        EXPECT_TRUE(WriteLayerPNG(&back_.layerView, std::string(dir) + "/" + name + ".png"));
        back_.Unlock();
    }
    TFolderDataSource data_{std::string(KORV_BINARY_DIR) + "/data/stage/Data1"};
    TSurf back_{"DialogBack", nullptr, false};
    TSurf* savedBack_ = nullptr;
    uint32_t now_ = 1000;
    TSoundRecorder sounds_;
};

} // namespace korv::frontend::test
