#pragma once
// The wizard in its window: an SDL window of the wizard's size through the
// platform's display, drawn every frame from the wizard's state; clicks on
// the buttons, the language menu and the folder tree and typing into the
// install-folder edit go to the wizard's handlers. The open language menu
// shows in a pop-up window just below the language button.
#include <cstdint>

#include <memory>

#include "installer/window/verifyscreen.h"
#include "installer/window/wizardinput.h"

namespace korv::setup {

// The window's frames and messages over an open display.
class TWizardWindow {
public:
    TWizardWindow(TFrmMain& form, const TWizardFonts& fonts) : form_(form), fonts_(fonts), input_(form, fonts, state_) {}
    ~TWizardWindow();
    TWizardWindow(const TWizardWindow&) = delete;
    TWizardWindow& operator=(const TWizardWindow&) = delete;

    // Draws and shows the window, and the menu's pop-up while it is open.
    void Frame();
    // Window messages; with work set only painting and refused closes.
    void Pump(bool work);
    const TWizardPaintState& State() const { return state_; }
    // The pop-up's last frame.
    const TWizardFrame& MenuFrame() const { return menu_; }

private:
    void ShowMenu();

    TFrmMain& form_;
    const TWizardFonts& fonts_;
    TWizardPaintState state_;
    TWizardInput input_;
    TWizardFrame frame_, menu_;
};

// Runs until the wizard closes (or after maxFrames frames when that is not
// negative). False when no window could be opened.
bool RunWizardWindow(TFrmMain& form, const TWizardFonts& fonts, int32_t maxFrames = -1);

// The verification window of the start-up, in the same display: shown,
// updated and closed again before the wizard opens.
class TVerifyWindow {
public:
    explicit TVerifyWindow(const TWizardFonts& fonts) : fonts_(fonts) {}
    ~TVerifyWindow();
    // False when no window can be opened (nothing is shown then).
    bool Show();
    void Status(const std::string& text, int32_t position, int32_t maximum);
    void Close();
    bool Open() const { return open_; }

private:
    const TWizardFonts& fonts_;
    bool open_ = false;
    std::unique_ptr<TVerifyScreen> screen_;
};

} // namespace korv::setup
