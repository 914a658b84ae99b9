/*
 * Lets control tests run without a window: messages go straight to Desktop->DispatchInput, and
 * painting lands in a 24 x 12 surface that takes the place of the global BackSurf. SetUp puts the
 * surface, screen size and hooks in place before it creates the desktop, and TearDown destroys the
 * controls before it removes the toolkit. Tests create controls with Add and read the results from
 * the recorders' counters or from the text picture that Frame returns.
 */
#pragma once
// A desktop over an in-memory back buffer with injected modifier keys, and
// a small recording control; every test starts with empty toolkit globals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/desktop_hooks.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "platform/input.h"
#include "toolkit/form.h"
#include "toolkit/toolkit_hooks.h"

namespace korv::test {

// Records what reaches it; consumes mouse events through the base hover tracking.
class TRecorder : public TDXControl {
public:
    using TDXControl::TDXControl;
    // The event is stored before anything else, so it is seen even when not consumed. With consume
    // set the base class is skipped, and its hover tracking does not run.
    bool HandleEvent(uievent& e) override {
        seen.push_back(e);
        return consume || TDXControl::HandleEvent(e);
    }
    void Update() override { ++updates; }
    void CaptureLost() override { ++captureLost; }
    void Paint() override {
        ++paints;
        // A negative colour, the default, counts the paint but draws nothing.
        if (colour >= 0) Canvas->FillRect(0, 0, Width, Height, static_cast<uint32_t>(colour));
    }
    std::vector<uievent> seen;
    bool consume = false;
    int updates = 0, captureLost = 0, paints = 0;
    int32_t colour = -1;
};

class TRecForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    void KeyDown(int32_t key, uint8_t) override { keys.push_back(key); }
    void Command(int32_t id) override { commands.push_back(id); }
    void FormShow() override {
        ++shows;
        // Lets a test give the form a modal result as soon as it is shown, with no input; 0 leaves
        // ModalResult alone.
        if (resultOnShow) ModalResult = resultOnShow;
    }
    void FormHide() override { ++hides; }
    void Update() override { ++updates; }
    std::vector<int32_t> keys, commands;
    int shows = 0, hides = 0, updates = 0;
    int32_t resultOnShow = 0;
};

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        back_.SetSize(kWidth, kHeight, true);
        back_.FillRect(0, 0, kWidth, kHeight, 0);
        // BackSurf is about to point at a member of this fixture, so the old pointer must be
        // restored before the fixture is destroyed.
        savedBack_ = BackSurf;
        BackSurf = &back_;
        ScreenWidth = kWidth;
        ScreenHeight = kHeight;
        ModifierState = [this] { return mods_; };
        InstallToolkit();
        DesktopHooks().CreateDesktop(kWidth, kHeight);
    }
    void TearDown() override {
        // Runs from newest to oldest, so a child made after its parent goes first. A control the
        // test has already destroyed must have been passed to Forget.
        for (size_t i = made_.size(); i-- > 0;) made_[i]->Destroy();
        UninstallToolkit();
        // The function set in SetUp captures this fixture, so it must not stay in the global after
        // the test.
        ModifierState = [] { return platform::HeldModifiers(); };
        BackSurf = savedBack_;
    }
    template <class T = TRecorder>
    T* Add(TDXControl* parent, int32_t l, int32_t t, int32_t w, int32_t h, std::u16string name = u"c") {
        T* c = TDXControl::Make<T>(parent, l, t, w, h, std::move(name));
        made_.push_back(c);
        return c;
    }
    TRecForm* AddForm(int32_t l = 0, int32_t t = 0, int32_t w = 40, int32_t h = 30, std::u16string name = u"F") {
        return Add<TRecForm>(Desktop, l, t, w, h, std::move(name));
    }
    // Forgets a control the test freed itself.
    void Forget(TDXControl* c) { std::erase(made_, c); }
    static bool Mouse(uint32_t message, int32_t x, int32_t y, uint64_t keys = 0) {
        return Desktop->DispatchInput(message, keys, platform::MakeLParam(x, y));
    }
    static bool Key(uint32_t message, uint64_t key) { return Desktop->DispatchInput(message, key, 0); }
    // The back buffer as one character a pixel, by the legend's colours ('?' for others).
    std::vector<std::string> Frame(const std::vector<std::pair<char, uint32_t>>& legend) const {
        std::vector<std::string> rows;
        for (int y = 0; y < kHeight; ++y) {
            std::string row;
            for (int x = 0; x < kWidth; ++x) {
                const uint16_t p = back_.Memory()[y * kWidth + x];
                char ch = '?';
                // Colours are compared in their 16 bit form, so two that shrink to the same value
                // look alike. The loop does not stop at a match, and the later legend entry wins.
                for (const auto& [c, rgb] : legend)
                    if (RGBTo16(rgb) == p) ch = c;
                row += ch;
            }
            rows.push_back(row);
        }
        return rows;
    }
    static constexpr int kWidth = 24, kHeight = 12;
    TSurf back_{"TestBack", nullptr, false};
    TSurf* savedBack_ = nullptr;
    uint8_t mods_ = 0;
    std::vector<TDXControl*> made_;
};

} // namespace korv::test
