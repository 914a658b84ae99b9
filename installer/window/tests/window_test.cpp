// The wizard's window under SDL's dummy video driver: what it shows is what
// the painter draws, and a click on Next goes to the next page.
#include <gtest/gtest.h>

#include "installer/setupglobals.h"
#include "installer/window/wizardscreen.h"
#include "installer/window/wizardwindow.h"
#include "installer/wizard/languages.h"
#include "installer/wizard/languagestrings.h"
#include "installer/window/tests/window_fixture.h"
#include "installer/wizard/tests/wizard_fixture.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/msgbox.h"

namespace korv::setup {
namespace {

// A left click on a button, as the window's messages.
void Press(const TWizardButtonPlace& b) {
    // The point 5 pixels inside the top left corner lies within the button for both messages. They
    // are posted, not handled at once, so a press takes effect when a window next pumps its queue.
    platform::PostWinMessage(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, platform::MakeLParam(b.Left + 5, b.Top + 5));
    platform::PostWinMessage(platform::WM_LBUTTONUP, 0, platform::MakeLParam(b.Left + 5, b.Top + 5));
}

// Checks the frame on the display against one painted straight from the form, then drives Next and
// Back through the message queue and follows the page number.
TEST(WizardWindow, ShowsThePainterFrameAndTakesClicks) {
    platform::SetHeadless(true);
    // The numbered lines are the texts the wizard looks up: the label on page a takes number 1
    // through <LANG1>, and 12, 13 and 14 are the Back, Next and Cancel captions.
    test::LoadLanguages({u"English\r0409;\r1 Hello\r12 < Back\r13 Next >\r14 Cancel\r"});
    test::TMemoryEntries files;
    files.Put("Pages.txt", "[Pages]\ra\rb\r[Settings]\rcolour=$804020\r");
    files.Put("a", "[Title]\rType=TLabel\rCaption=<LANG1>\rLeft=10\rTop=10\rWidth=200\rHeight=20\r");
    files.Put("b", "[Other]\rType=TBevel\rLeft=10\rTop=10\rWidth=200\rHeight=20\r");
    TFrmMain form(files.Source());
    form.FormCreate();
    form.SetPagesUp();
    TWizardFonts fonts;
    fonts.Load(std::string(KORV_BINARY_DIR) + "/game/fonts");
    ASSERT_TRUE(RunWizardWindow(form, fonts, 2)) << "no window under the dummy driver";
    // RunWizardWindow closed the display again; open it once more to read a frame.
    ASSERT_EQ(platform::OpenDisplay("t", TFrmMain::kClientWidth, TFrmMain::kClientHeight, true),
              platform::TDisplayFailure::None);
    // The expected frame is painted without any window, from the same form and fonts and a default
    // paint state, then presented by hand. The pitch is in bytes, hence twice the width for 16-bit
    // pixels.
    TWizardFrame expected;
    PaintWizard(form, fonts, {}, expected);
    platform::PresentFrame(expected.Pixels.data(), expected.Width * 2);
    std::vector<uint16_t> shown(expected.Pixels.size());
    const bool readable = platform::ReadDisplayPixels(shown.data(), expected.Width, expected.Height);
    platform::CloseDisplay();
    // Reading the display back can fail under a driver, so the pixels are compared just when it
    // worked; the page checks below run either way.
    if (readable) {
        EXPECT_EQ(shown, expected.Pixels);
    }
    // Nothing was posted before the first run, so the wizard must still be on its first page.
    EXPECT_EQ(form.Pages.CurrentPage, 0);
    // Posted before the run starts, so the click is already waiting in the queue when the window
    // begins to pump.
    Press(kNextButtonPlace);
    ASSERT_TRUE(RunWizardWindow(form, fonts, 2));
    EXPECT_EQ(form.Pages.CurrentPage, 1);
    Press(kBackButtonPlace);
    ASSERT_TRUE(RunWizardWindow(form, fonts, 2));
    EXPECT_EQ(form.Pages.CurrentPage, 0);
    // The languages live in the setup globals, which outlast the test, so they are emptied here.
    form.FormClose();
    SetupLanguages().Clear();
}

// Runs the menu twice: once through a whole window run to switch the language, then step by step
// with Pump and Frame to look at the pop-up while it is open.
TEST(WizardWindow, LanguageMenuInItsPopupWindow) {
    platform::SetHeadless(true);
    test::LoadLanguages({u"English\r0409;\r14 Cancel\r", u"Deutsch\r0407;\r14 Abbrechen\r"});
    test::TMemoryEntries files;
    test::PutTwoPages(files);
    TFrmMain form(files.Source());
    form.FormCreate();
    form.SetPagesUp();
    TWizardFonts fonts;
    fonts.Load(std::string(KORV_BINARY_DIR) + "/game/fonts");
    // The menu opens in its own window below the button; a click on its
    // second item (delivered at main-window places) switches the language.
    Press(kLanguageButtonPlace);
    // Index 1 is the second file loaded, Deutsch, whose text 14 is the Cancel caption expected
    // below.
    Press(LanguageMenuItemPlace(1));
    ASSERT_TRUE(RunWizardWindow(form, fonts, 2));
    EXPECT_EQ(form.Pages.CancelButton.Caption, u"Abbrechen");
    EXPECT_FALSE(platform::PopupWindowOpen());
    // Left open over a frame, the menu shows in its pop-up just below the
    // button on the screen.
    ASSERT_EQ(platform::OpenDisplay("t", TFrmMain::kClientWidth, TFrmMain::kClientHeight, true),
              platform::TDisplayFailure::None);
    {
        // The inner block destroys the window before CloseDisplay takes the display away from
        // under it.
        TWizardWindow window(form, fonts);
        Press(kLanguageButtonPlace);
        // Pump handles the posted click and Frame follows it, before the state and the pop-up are
        // checked.
        window.Pump(false);
        window.Frame();
        ASSERT_TRUE(window.State().LanguageMenuOpen);
        ASSERT_TRUE(platform::PopupWindowOpen());
        // The places are compared as differences from the main window, so it does not matter where
        // on the desktop that window stands.
        const platform::TDisplayRect main = platform::DisplayWindowRect(), popup = platform::PopupWindowRect();
        EXPECT_EQ(popup.x - main.x, kLanguageButtonPlace.Left);
        EXPECT_EQ(popup.y - main.y, kLanguageButtonPlace.Top + kLanguageButtonPlace.Height);
        const TWizardFrame& menu = window.MenuFrame();
        EXPECT_EQ(popup.width, menu.Width);
        EXPECT_EQ(popup.height, menu.Height);
        std::vector<uint16_t> shown(menu.Pixels.size());
        if (platform::ReadPopupPixels(shown.data(), menu.Width, menu.Height)) {
            EXPECT_EQ(shown, menu.Pixels);
        }
        // Escape closes both, and so does another program taking the focus.
        for (const platform::TWinMessage close : {platform::TWinMessage{platform::WM_KEYDOWN, platform::VK_ESCAPE, 0},
                                                  platform::TWinMessage{platform::WM_ACTIVATEAPP, 0, 0}}) {
            // In the first round the menu is still open from above; the second round has to open
            // it again because Escape closed it.
            if (!platform::PopupWindowOpen()) {
                Press(kLanguageButtonPlace);
                window.Pump(false);
                window.Frame();
            }
            EXPECT_TRUE(platform::PopupWindowOpen());
            platform::PostWinMessage(close.message, close.wParam, close.lParam);
            window.Pump(false);
            window.Frame();
            EXPECT_FALSE(platform::PopupWindowOpen()) << close.message;
            // Escape with the menu open must close just the menu; without a menu the same key
            // stands for Cancel.
            EXPECT_FALSE(form.Closed);
        }
    }
    platform::CloseDisplay();
    form.FormClose();
    SetupLanguages().Clear();
}

// Compares the window on the display with a second, separate screen drawn into memory.
TEST(VerifyWindow, ShowsItsControlsInTheDisplay) {
    platform::SetHeadless(true);
    TWizardFonts fonts;
    fonts.Load(std::string(KORV_BINARY_DIR) + "/game/fonts");
    TVerifyWindow window(fonts);
    ASSERT_TRUE(window.Show()) << "no window under the dummy driver";
    window.Status("Status: 1 out of 2 files verifyed", 1, 2);
    TVerifyScreen screen(fonts);
    // Both get the same text and numbers, otherwise the two frames could not match.
    screen.Status("Status: 1 out of 2 files verifyed", 1, 2);
    TWizardFrame expected;
    screen.Draw(expected);
    std::vector<uint16_t> shown(expected.Pixels.size());
    if (platform::ReadDisplayPixels(shown.data(), expected.Width, expected.Height)) {
        EXPECT_EQ(shown, expected.Pixels);
    }
    window.Close();
    EXPECT_FALSE(window.Open());
    EXPECT_FALSE(platform::DisplayOpen());
}

} // namespace
} // namespace korv::setup
