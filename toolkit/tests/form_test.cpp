/*
 * Checks how forms are shown, stacked, focused, sent commands and keys, and centred. Showing a
 * form makes it active and disables the one before, which waits in FormStack until the active form
 * hides. The tests share program-wide state such as ActiveForm, FocusControl, the screen size and
 * FormHooks, so those that change the screen mode, the screen size or a hook put it back at their
 * end. Recording forms and controls note the calls they receive, and the tests compare those
 * notes.
 */
#include "toolkit/form.h"

#include "graphics/screen_modes.h"
#include "platform/error.h"
#include "toolkit_fixture.h"

namespace korv {
namespace {

using namespace korv::platform;
using test::TRecForm;
using test::TRecorder;

class Forms : public test::ToolkitTest {};

TEST_F(Forms, StackOfActiveForms) {
    TRecForm* a = AddForm(0, 0, 4, 4, u"A");
    TRecForm* b = AddForm(0, 0, 4, 4, u"B");
    TRecForm* c = AddForm(0, 0, 4, 4, u"C");
    a->Show();
    b->Show();
    EXPECT_EQ(ActiveForm, b);
    EXPECT_FALSE(a->Enabled);
    c->Show();
    // The stack holds the waiting forms, oldest first; the active form c is not in it.
    EXPECT_EQ(FormStack, (std::vector<TDXForm*>{a, b}));
    b->Hide(); // not active: only leaves the stack
    EXPECT_EQ(ActiveForm, c);
    EXPECT_EQ(FormStack, std::vector<TDXForm*>{a});
    // b was disabled when c covered it, and leaving the stack does not enable it again.
    EXPECT_FALSE(b->Enabled);
    c->Hide();
    // Hiding the active form takes the top of the stack, a, makes it active and enables it.
    EXPECT_EQ(ActiveForm, a);
    EXPECT_TRUE(a->Enabled);
    EXPECT_TRUE(FormStack.empty());
    b->Show(); // comes back disabled until something enables it
    EXPECT_EQ(ActiveForm, b);
    EXPECT_FALSE(b->Enabled);
    EXPECT_EQ(Desktop->Children.back(), b); // shown forms come to the front
    EXPECT_EQ(b->shows, 2);
    EXPECT_EQ(b->hides, 1);
    b->Show(); // already visible: nothing
    EXPECT_EQ(b->shows, 2);
}

TEST_F(Forms, ShowingChecksSizeAndScreenMode) {
    TRecForm* empty = AddForm(0, 0, 0, 5, u"Empty");
    try {
        empty->Show();
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Cannot show form \"Empty\", because its size (0,5) is invalid.");
    }
    // Show marks the form visible before the size check throws, so the test has to hide it before
    // it goes on.
    EXPECT_TRUE(empty->Visible);
    empty->Hide();
    const uint8_t savedMode = CurrentScreenMode;
    CurrentScreenMode = 1;
    TRecForm* menu = AddForm(0, 0, 4, 4, u"Menu");
    menu->ScreenMode = 1;
    menu->Show();
    TRecForm* game = AddForm(0, 0, 4, 4, u"Game");
    // Mode 3 conflicts with the visible menu's mode 1; the failed Show leaves CurrentScreenMode at
    // 1.
    game->ScreenMode = 3;
    try {
        game->Show();
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Unable to show form \"Game\" because another visible form \"Menu\" uses different "
                               "screen mode");
    }
    EXPECT_EQ(ActiveForm, game); // the form stays shown and active
    EXPECT_EQ(CurrentScreenMode, 1);
    CurrentScreenMode = savedMode;
}

TEST_F(Forms, TabCyclesForwardAndWraps) {
    TRecForm* f = AddForm(0, 0, 20, 10);
    TRecorder* a = Add(f, 0, 0, 1, 1);
    TRecorder* hidden = Add(f, 0, 0, 1, 1);
    TDXControl* box = Add(f, 0, 0, 5, 5);
    TRecorder* inBox = Add(box, 0, 0, 1, 1);
    TRecorder* off = Add(f, 0, 0, 1, 1);
    // Of these four just a and inBox can take the focus: one is hidden and one disabled. box is no
    // stop itself, but its child is still found.
    for (TRecorder* c : {a, hidden, inBox, off}) c->TabStop = true;
    hidden->Hide();
    off->Enabled = false;
    f->Show(); // focus moves into the form
    EXPECT_EQ(FocusControl, a);
    // Tab goes from a to inBox, Shift+Tab from there back to a, and the next Tab to inBox again.
    const struct {
        uint8_t mods;
        TDXControl* then;
    } steps[] = {{0, inBox}, {ShiftKey, a}, {0, inBox}};
    for (const auto& s : steps) {
        mods_ = s.mods;
        EXPECT_TRUE(Key(WM_KEYDOWN, VK_TAB));
        EXPECT_EQ(FocusControl, s.then);
    }
    // A form with nothing to focus leaves the focus where it was.
    TRecForm* bare = AddForm(0, 0, 3, 3);
    bare->Show();
    EXPECT_EQ(FocusControl, inBox);
}

TEST_F(Forms, FocusCyclesThroughTheFirst1024) {
    TRecForm* f = AddForm(0, 0, 20, 10);
    std::vector<TRecorder*> many;
    // Six controls more than the focus table holds, so the last six have no place in it.
    for (int i = 0; i < kMaxFocusControls + 6; ++i) {
        many.push_back(Add(f, 0, 0, 1, 1));
        many.back()->TabStop = true;
    }
    SetFocus(many[kMaxFocusControls - 1]);
    f->FocusNext();
    // The last control in the table is followed by the first, not by the control after it in the
    // form.
    EXPECT_EQ(FocusControl, many[0]);
    SetFocus(many[kMaxFocusControls + 3]); // beyond the table: counts as none
    f->FocusNext();
    EXPECT_EQ(FocusControl, many[0]);
}

TEST_F(Forms, CommandsGoToTheNearestForm) {
    TRecForm* outer = AddForm(0, 0, 20, 10);
    TRecForm* inner = Add<TRecForm>(outer, 0, 0, 10, 10);
    TDXControl* button = Add(inner, 0, 0, 2, 2);
    // The search starts at the sender's parent: the button's command reaches inner, while inner's
    // own command goes to outer. The Desktop has no form above it, so command 1 reaches neither.
    SendCommand(button, 42);
    SendCommand(inner, 7);
    SendCommand(Desktop, 1);
    EXPECT_EQ(inner->commands, std::vector<int32_t>{42});
    EXPECT_EQ(outer->commands, std::vector<int32_t>{7});
}

TEST_F(Forms, NestedFormsPassKeysOnUnlessHandled) {
    TRecForm* outer = AddForm(0, 0, 20, 10);
    TRecForm* inner = Add<TRecForm>(outer, 0, 0, 10, 10);
    outer->Show();
    // One key press is recorded once by the nested form and once by the outer one.
    EXPECT_TRUE(Key(WM_KEYDOWN, 'Q'));
    EXPECT_EQ(inner->keys, std::vector<int32_t>{'Q'});
    EXPECT_EQ(outer->keys, std::vector<int32_t>{'Q'});
}

TEST_F(Forms, Centring) {
    TRecForm* f = AddForm(0, 0, 100, 50);
    const int32_t savedW = ScreenWidth, savedH = ScreenHeight;
    // Each side leaves its own area free, and the first number of the sum is that area's top. For
    // "Alien" at 480 the area is 380 high from 100, so a form of 50 sits at 100 + (380 - 50) / 2 =
    // 265. "Arab" and an empty side use the full screen: (600 - 50) / 2 = 275. The last form gives
    // (480 - 900) / 2 = -210.
    const struct {
        const char* side;
        int32_t screenHeight, formHeight, top;
    } cases[] = {{"Alien", 480, 50, 100 + 165}, {"Alien", 768, 50, 100 + 309}, {"Amer", 600, 50, 19 + 190},
                 {"Rus", 480, 50, 15 + 147},    {"Arab", 600, 50, 275},        {"", 700, 50, 325},
                 {"Alien", 480, 900, -210}}; // negative in the area: centred on the screen
    for (const auto& c : cases) {
        ScreenWidth = 640;
        ScreenHeight = c.screenHeight;
        f->Height = c.formHeight;
        // The hook refers to this test's own table, so it has to be cleared before the test
        // returns.
        FormHooks.InterfaceSide = [&] { return std::string(c.side); };
        f->CenterInGameArea();
        // The width plays no part in the sides: (640 - 100) / 2 = 270 in each case.
        EXPECT_EQ(f->Left, 270) << c.side << c.screenHeight;
        EXPECT_EQ(f->Top, c.top) << c.side << c.screenHeight;
    }
    f->CenterOnScreen();
    EXPECT_EQ(f->Top, -210);
    FormHooks.InterfaceSide = nullptr;
    ScreenWidth = savedW;
    ScreenHeight = savedH;
}

} // namespace
} // namespace korv
