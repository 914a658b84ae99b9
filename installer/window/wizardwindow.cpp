/*
 * Puts the setup wizard and the start-up check on the platform's display. RunWizardWindow opens
 * the display, then alternates Pump, which hands queued messages to the form and the screen, with
 * Frame, which draws the state they left behind. During the install the form reaches the same pair
 * through PumpMessages, so painting goes on from inside its work. After the main frame, ShowMenu
 * makes the pop-up follow state_.LanguageMenuOpen. TVerifyWindow opens and closes the display for
 * itself.
 */
#include "installer/window/wizardwindow.h"

#include <chrono>
#include <thread>

#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/input.h"

namespace korv::setup {

TWizardWindow::~TWizardWindow() { platform::ClosePopupWindow(); }

void TWizardWindow::Frame() {
    input_.Sync();
    input_.Screen().Draw(frame_);
    platform::PresentFrame(frame_.Pixels.data(), frame_.Width * 2);
    ShowMenu();
}

void TWizardWindow::Pump(bool work) {
    platform::TWinMessage m;
    while (platform::PeekWinMessage(m)) {
        if (m.message == platform::WM_CLOSE) {
            form_.Close();
        } else if (m.message == platform::WM_ACTIVATEAPP && m.wParam == 0) {
            // Another program took the focus: a menu left open would float over it.
            state_.LanguageMenuOpen = false;
        } else if (!work && (m.message == platform::WM_LBUTTONDOWN || m.message == platform::WM_LBUTTONUP ||
                             m.message == platform::WM_MOUSEMOVE || m.message == platform::WM_CHAR ||
                             m.message == platform::WM_KEYDOWN)) {
            // With work set, these input messages are taken off the queue and dropped, so a click
            // made during the install does not press a button afterwards.
            input_.Screen().Dispatch(m.message, m.wParam, m.lParam, platform::KeyHeld(platform::VK_SHIFT));
        }
        if (form_.Closed)
            return;
    }
}

// The open language menu in its pop-up window, just below the language
// button on the screen; a closed menu closes the window.
void TWizardWindow::ShowMenu() {
    if (!state_.LanguageMenuOpen || form_.LanguageMenu.empty()) {
        if (platform::PopupWindowOpen())
            platform::ClosePopupWindow();
        return;
    }
    // Painted before the pop-up opens, because the window takes its size from menu_.
    PaintLanguageMenu(form_, fonts_, state_, menu_);
    if (!platform::PopupWindowOpen()) {
        // The place is worked out at opening; later frames just replace the pixels.
        const platform::TDisplayRect window = platform::DisplayWindowRect();
        const TWizardButtonPlace first = LanguageMenuItemPlace(0);
        platform::OpenPopupWindow(window.x + first.Left, window.y + first.Top, menu_.Width, menu_.Height);
    }
    platform::PresentPopupFrame(menu_.Pixels.data(), menu_.Width * 2);
}

bool RunWizardWindow(TFrmMain& form, const TWizardFonts& fonts, int32_t maxFrames) {
    if (platform::OpenDisplay(platform::Utf16ToCp1252(form.Caption), TFrmMain::kClientWidth,
                              TFrmMain::kClientHeight, true) != platform::TDisplayFailure::None)
        return false;
    TWizardWindow window(form, fonts);
    // While the install runs, the window keeps painting its progress.
    form.PumpMessages = [&window] {
        window.Pump(true);
        window.Frame();
    };
    // A negative maxFrames sets no limit; 3 allows frames 0, 1 and 2.
    for (int32_t frame = 0; !form.Closed && (maxFrames < 0 || frame < maxFrames); ++frame) {
        window.Pump(false);
        if (form.Closed)
            break;
        window.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    // The callback holds a reference to the local window, so it must be gone from the form before
    // this function returns.
    form.PumpMessages = nullptr;
    platform::CloseDisplay();
    return true;
}

TVerifyWindow::~TVerifyWindow() { Close(); }

bool TVerifyWindow::Show() {
    open_ = platform::OpenDisplay("Verifying Contents", TVerifyScreen::kWidth, TVerifyScreen::kHeight, true) ==
            platform::TDisplayFailure::None;
    if (open_)
        screen_ = std::make_unique<TVerifyScreen>(fonts_);
    return open_;
}

void TVerifyWindow::Status(const std::string& text, int32_t position, int32_t maximum) {
    // Without a window a status is ignored, so callers may go on reporting after Show has failed.
    if (!open_)
        return;
    platform::TWinMessage m;
    // Empties the queue without acting on it: clicks and closes have no effect during the check.
    while (platform::PeekWinMessage(m)) {
    }
    screen_->Status(text, position, maximum);
    TWizardFrame frame;
    screen_->Draw(frame);
    platform::PresentFrame(frame.Pixels.data(), frame.Width * 2);
}

// May be called repeatedly, as the destructor does after an explicit Close; open_ keeps the
// display from being closed twice.
void TVerifyWindow::Close() {
    if (open_)
        platform::CloseDisplay();
    open_ = false;
    screen_.reset();
}

} // namespace korv::setup
