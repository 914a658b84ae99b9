#include "installer/window/wizardwindow.h"

#include <chrono>
#include <thread>

#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/input.h"

namespace korv::setup {
namespace {

bool Inside(const TWizardButtonPlace& p, int32_t x, int32_t y) {
    return x >= p.Left && x < p.Left + p.Width && y >= p.Top && y < p.Top + p.Height;
}

bool Inside(const TLayoutControl& c, int32_t x, int32_t y) {
    return c.Visible && x >= c.Left && x < c.Left + c.Width && y >= c.Top && y < c.Top + c.Height;
}

class TWizardWindow {
public:
    TWizardWindow(TFrmMain& form, const TWizardFonts& fonts) : form_(form), fonts_(fonts) {}

    void Frame() {
        PaintWizard(form_, fonts_, state_, frame_);
        platform::PresentFrame(frame_.Pixels.data(), frame_.Width * 2);
    }

    // Window messages; with work set only painting and refused closes.
    void Pump(bool work) {
        platform::TWinMessage m;
        while (platform::PeekWinMessage(m)) {
            if (m.message == platform::WM_CLOSE) {
                form_.Close();
            } else if (!work && m.message == platform::WM_LBUTTONUP) {
                Click(platform::LowWord(static_cast<uint64_t>(m.lParam)),
                      platform::HighWord(static_cast<uint64_t>(m.lParam)));
            } else if (!work && m.message == platform::WM_CHAR) {
                Type(static_cast<char16_t>(m.wParam));
            }
            if (form_.Closed)
                return;
        }
    }

private:
    void Click(int32_t x, int32_t y) {
        TSEPageControl& pages = form_.Pages;
        if (state_.LanguageMenuOpen) {
            state_.LanguageMenuOpen = false;
            for (size_t i = 0; i < form_.LanguageMenu.size(); ++i)
                if (Inside(LanguageMenuItemPlace(static_cast<int32_t>(i)), x, y))
                    form_.LanguageItemClick(form_.LanguageMenu[i].Tag);
            return;
        }
        const auto live = [](const TWizardButton& b) { return b.Visible && b.Enabled; };
        editFocused_ = form_.InstallDirEdit && Inside(*form_.InstallDirEdit, x, y);
        if (live(pages.LanguageButton) && Inside(kLanguageButtonPlace, x, y))
            state_.LanguageMenuOpen = !form_.LanguageMenu.empty();
        else if (live(pages.BackButton) && Inside(kBackButtonPlace, x, y))
            form_.BackButtonClick();
        else if (live(pages.NextButton) && Inside(kNextButtonPlace, x, y))
            form_.NextButtonClick();
        else if (live(pages.CancelButton) && Inside(kCancelButtonPlace, x, y))
            form_.CancelButtonClick();
        else if (form_.ShellTree && Inside(*form_.ShellTree, x, y)) {
            const std::string folder = TreeFolderAt(*form_.ShellTree, fonts_, x, y);
            if (!folder.empty()) {
                form_.ShellTree->SelectedFolder = folder;
                form_.ShellTreeViewChange();
            }
        }
    }

    void Type(char16_t c) {
        if (!editFocused_ || !form_.InstallDirEdit || form_.Pages.CurrentType() != kPageInstallDir)
            return;
        std::u16string& text = form_.InstallDirEdit->Text;
        if (c == 8) {
            if (!text.empty())
                text.pop_back();
        } else if (c >= 32) {
            text.push_back(c);
        } else {
            return;
        }
        form_.InstallDirEditChange();
    }

    TFrmMain& form_;
    const TWizardFonts& fonts_;
    TWizardPaintState state_;
    TWizardFrame frame_;
    bool editFocused_ = false;
};

} // namespace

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
    for (int32_t frame = 0; !form.Closed && (maxFrames < 0 || frame < maxFrames); ++frame) {
        window.Pump(false);
        if (form.Closed)
            break;
        window.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    form.PumpMessages = nullptr;
    platform::CloseDisplay();
    return true;
}

bool TVerifyWindow::Show() {
    open_ = platform::OpenDisplay("Verifying Contents", 321, 70, true) == platform::TDisplayFailure::None;
    return open_;
}

void TVerifyWindow::Status(const std::string& text, int32_t position, int32_t maximum) {
    if (!open_)
        return;
    platform::TWinMessage m;
    while (platform::PeekWinMessage(m)) {
    }
    TWizardFrame frame;
    PaintVerifyWindow(text, position, maximum, fonts_, frame);
    platform::PresentFrame(frame.Pixels.data(), frame.Width * 2);
}

void TVerifyWindow::Close() {
    if (open_)
        platform::CloseDisplay();
    open_ = false;
}

} // namespace korv::setup
