// The interface developer tools: the size file rebuild inside the developers'
// folder only, and the test dialog that switches the interface side.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/paksettings.h"
#include "graphics/main_window.h"
#include "graphics/tests/tga_util.h"
#include "graphics/ui_params.h"
#include "platform/atomic_file.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/tests/temp_folder.h"
#include "toolkit/checkbox.h"
#include "toolkit/devtools/color_dialog.h"
#include "toolkit/devtools/image_sizes.h"
#include "toolkit/devtools/side_dialog.h"
#include "toolkit/generic_button.h"
#include "toolkit/interface_files.h"
#include "toolkit/message_loop.h"
#include "widget_fixture.h"

namespace korv {
namespace {

namespace fs = std::filesystem;
using korv::testing::TempFolder;

// Every pixel is the same, because the tools under test read only the picture's size.
std::string Tga(int w, int h) {
    const auto bytes = test::MakeTga(w, h, 24, [](int, int) { return std::vector<uint8_t>{1, 2, 3}; });
    return std::string(bytes.begin(), bytes.end());
}

// The marker tells a file that cannot be read from an empty one, so a comparison can expect the
// absence of a file.
std::string Read(const std::string& name) {
    std::string text;
    return platform::ReadWholeFile(name, 1 << 20, text) ? text : "<missing>";
}

// Each test gets its own folder with two pictures, a file that is no picture and an old size list.
// The pictures are written in the opposite of the expected order, and one has its extension in
// capitals.
class SizeRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        // The closing slash is needed, since file names are simply appended to this path.
        edit_ = tmp_.Path() + "GameData/Interface/Rus/edit/";
        fs::create_directories(edit_);
        korv::testing::WriteBytes(edit_ + "b_corner.tga", Tga(3, 2));
        korv::testing::WriteBytes(edit_ + "A_Edge.TGA", Tga(16, 4));
        korv::testing::WriteBytes(edit_ + "notes.txt", "not a picture");
        korv::testing::WriteBytes(edit_ + "sizes.txt", "old");
    }
    TempFolder tmp_;
    std::string edit_;
};

// The list must come out sorted, with names in their own spelling and extensions removed whatever
// their case. The backup exists only while the rebuild runs and is gone after a success.
TEST_F(SizeRebuild, ListsThePicturesWithoutTheirExtensionAndDropsTheBackup) {
    RebuildImageSizesIn(tmp_.Path(), "Rus");
    EXPECT_EQ(Read(edit_ + "sizes.txt"),
              "File=A_Edge\r\nWidth=16\r\nHeight=4\r\n\r\nFile=b_corner\r\nWidth=3\r\nHeight=2\r\n\r\n");
    EXPECT_FALSE(fs::exists(edit_ + "sizes.bak"));
    // The rebuilt file reads back as a size list.
    ParseImageSizes(Read(edit_ + "sizes.txt"), "sizes.txt");
    int32_t w = 0, h = 0;
    EXPECT_TRUE(FindImageSize("a_edge", w, h));
    // One number checks both sizes: 16 * 100 + 4 = 1604. The lookup uses a lower case name on
    // purpose.
    EXPECT_EQ(w * 100 + h, 1604);
    ClearInterfaceFiles();
}

// The first two failures happen before anything is touched, so the old list stays. A damaged
// picture is found only after the list was moved to sizes.bak, so the old content survives there
// and sizes.txt is missing.
TEST_F(SizeRebuild, FailuresWriteNothingOutsideAndKeepTheBackup) {
    const struct {
        std::string root, side;
        bool damaged;
        const char* error;
        const char* sizes; // sizes.txt afterwards
        bool backup;
    } cases[] = {
        {"", "Rus", false, "DeveloperRoot", "old", false},
        {tmp_.Path(), "Arab", false, "does not exist", "old", false},
        {tmp_.Path(), "Rus", true, "broken.tga", "<missing>", true},
    };
    for (const auto& c : cases) {
        // The damaged case has to stay last: its broken picture and the moved list remain in the
        // folder for whatever runs after it.
        if (c.damaged) korv::testing::WriteBytes(edit_ + "broken.tga", "TGA?");
        try {
            RebuildImageSizesIn(c.root, c.side);
            ADD_FAILURE() << c.error;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(Read(edit_ + "sizes.txt"), c.sizes) << c.error;
        EXPECT_EQ(fs::exists(edit_ + "sizes.bak"), c.backup) << c.error;
        if (c.backup) {
            EXPECT_EQ(Read(edit_ + "sizes.bak"), "old");
        }
    }
}

TEST_F(SizeRebuild, WithoutTheSettingTheToolSaysSo) {
    SetPakDeveloperRoot("");
    // Without this the message would wait for someone to close it.
    platform::SetHeadless(true);
    const int before = platform::LastMessageBox().count;
    EXPECT_FALSE(RebuildImageSizes());
    EXPECT_EQ(platform::LastMessageBox().count, before + 1);
    EXPECT_EQ(platform::LastMessageBox().text, kNoDeveloperRoot);
    EXPECT_EQ(Read(edit_ + "sizes.txt"), "old");
}

class SideDialogTest : public test::WidgetTest {};

TEST_F(SideDialogTest, BoxesAreOneChoiceAndConfirmingReloadsThatSide) {
    // The side boxes are numbered like InterfaceKind, so the box at index 2 stands for side 2. The
    // button is marked Cancel, which lets Escape confirm the choice with its command 485.
    auto* d = Make<TSDlg>(Desktop, 0, 0, 200, 170, u"Dialog");
    d->Show();
    ASSERT_NE(d->Button, nullptr);
    EXPECT_EQ(d->Button->CommandId, 485);
    EXPECT_TRUE(d->Button->Cancel);
    EXPECT_EQ(d->Button->Width, 180);
    const char16_t* captions[4] = {u"Alien", u"Americane", u"Rusove", u"Arabove"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d->Boxes[i]->Caption, captions[i]);
        EXPECT_EQ(d->Boxes[i]->Top, 10 + 30 * i);
        EXPECT_EQ(d->Boxes[i]->Checked, i == 0);
    }
    // The last step returns to a box that was cleared before, so a choice must be repeatable and
    // must clear the others each time.
    const struct {
        int pick;
        bool checked[4];
    } steps[] = {{2, {false, false, true, false}}, {3, {false, false, false, true}}, {2, {false, false, true, false}}};
    for (const auto& s : steps) {
        d->Boxes[s.pick]->SetChecked(true);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d->Boxes[i]->Checked, s.checked[i]) << s.pick << " " << i;
    }
    Frame();
    Golden("side_dialog");
    EXPECT_EQ(Pixel(0, 0), RGBTo16(0xFFFFFF));
    EXPECT_EQ(Pixel(199, 100), RGBTo16(0xFFFFFF));
    // Everything loaded is thrown away and the side set to 0, so the side and the counts checked
    // below can only come from confirming the dialog.
    ClearInterfaceFiles();
    InterfaceKind = 0;
    Key(platform::WM_KEYDOWN, 27);
    EXPECT_EQ(d->ModalResult, 485);
    EXPECT_EQ(InterfaceKind, 2);
    EXPECT_EQ(CurrentInterfaceSide(), "Rus");
    EXPECT_GT(ImageSizeCount(), 0u);
    EXPECT_GT(TemplateCount(), 0u);
    EXPECT_GT(CompositionCount(), 0u);
    // A copy is walked because Destroy takes the child out of the list.
    for (TDXControl* c : std::vector<TDXControl*>(d->Children)) c->Destroy();
    ClearInterfaceFiles();
    InterfaceKind = 0;
}

// Ctrl+F5 and Ctrl+F8 in developer mode open the dialogs modally; Escape closes them.
TEST_F(SideDialogTest, DeveloperKeysOpenTheDialogs) {
    platform::ResetInput();
    SDL_Event ctrl{};
    ctrl.type = SDL_KEYDOWN;
    ctrl.key.keysym.sym = SDLK_LCTRL;
    ctrl.key.keysym.scancode = SDL_SCANCODE_LCTRL;
    std::vector<platform::TWinMessage> out;
    // Ctrl is pressed through the normal event path, since the shortcuts look at the held state of
    // the key and not at the message.
    platform::TranslateEvent(ctrl, out);
    ASSERT_TRUE(platform::KeyHeld(platform::VK_CONTROL));
    DeveloperMode = true;
    // A side other than 0, so that the change made by closing the dialog can be seen.
    InterfaceKind = 3;
    // The frames of the modal loop: Escape comes once the dialog was drawn.
    int32_t frames = 0;
    // WndProc does not return until the modal dialog closes, so the test can act only from this
    // idle callback. It refers to the local counter and must be replaced before the test ends.
    IdleProcedure = [&frames] {
        Desktop->Draw();
        // Equality, not a lower bound, posts Escape once per dialog, after two draws.
        if (++frames == 2) platform::PostWinMessage(platform::WM_KEYDOWN, platform::VK_ESCAPE);
        if (frames == 50) platform::PostQuitWinMessage(0); // a dialog that ignored Escape ends the loop
        return true;
    };
    WndProc(platform::WM_KEYDOWN, platform::VK_F5, 0);
    ASSERT_NE(SideDialog(), nullptr);
    EXPECT_EQ(SideDialog()->ModalResult, 485);
    EXPECT_FALSE(SideDialog()->Visible);
    EXPECT_EQ(InterfaceKind, 0); // "Alien" is the first choice
    // The second dialog needs its own count from 0, or its Escape would not be posted.
    frames = 0;
    WndProc(platform::WM_KEYDOWN, platform::VK_F8, 0);
    ASSERT_NE(ColorDialog(), nullptr);
    EXPECT_EQ(ColorDialog()->ModalResult, TColorDlg::kCancel);
    EXPECT_EQ(ColorDialog()->Width, TColorDlg::kWidth);
    // Fewer than 50 frames shows that Escape closed the dialog and not the emergency quit.
    EXPECT_LT(frames, 50);
    DeveloperMode = false;
    // Puts back a callback that no longer refers to the local counter.
    IdleProcedure = [] { return IdleFrame(); };
    ResetApplicationTerminated();
    platform::ResetInput();
    ClearInterfaceFiles();
}

} // namespace
} // namespace korv
