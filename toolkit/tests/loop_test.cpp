/*
 * Drives modal forms and the application message loop from inside, by scripts that run on a form's
 * own updates. The fixture's idle procedure counts each pass in frames_ and draws the desktop,
 * then the loop updates the forms, and a scripted step can set ModalResult, open a second dialog,
 * post a quit or publish a worker error. The tests then compare results, update counts and frames.
 * Input, the terminated flag, the error slots and the idle procedure are shared by the whole
 * program, so the fixture resets them around each test.
 */
#include "toolkit/message_loop.h"

#include <SDL.h>

#include <map>

#include "graphics/main_window.h"

#include "platform/error.h"
#include "toolkit/error_slots.h"
#include "toolkit_fixture.h"

namespace korv {
namespace {

using namespace korv::platform;
using test::TRecForm;

// A form that runs a script on its frame updates: update number n calls steps[n] when there is one.
class TScriptForm : public TRecForm {
public:
    using TRecForm::TRecForm;
    // The base counts the update first, so steps[1] runs within the first update. A step may
    // itself call ShowModal: the nested loop then runs inside this call, and updates of this form
    // meanwhile look up later numbers.
    void Update() override {
        TRecForm::Update();
        if (auto it = steps.find(updates); it != steps.end()) it->second();
    }
    // The test is for equality after the base has recorded the key, so the result is set by
    // exactly the key that fills the count. The default of -1 matches no size and leaves the form
    // open.
    void KeyDown(int32_t key, uint8_t shift) override {
        TRecForm::KeyDown(key, shift);
        if (static_cast<int32_t>(keys.size()) == endAfterKeys) ModalResult = 9;
    }
    std::map<int, std::function<void()>> steps;
    int endAfterKeys = -1;
};

class Loop : public test::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ResetInput();
        ResetApplicationTerminated();
        // Returning true lets the loop go on to the updates; the minimised test below returns
        // false and gets none.
        IdleProcedure = [this] {
            ++frames_;
            Desktop->Draw();
            return true;
        };
    }
    // The idle procedure above holds this fixture, so it is replaced before the fixture goes. An
    // error slot keeps its text after it was thrown, and a text left here would end the loops of
    // the next test.
    void TearDown() override {
        IdleProcedure = [] { return IdleFrame(); };
        for (TErrorSlot* s : {&MouseThreadError, &SoundThreadError, &MultiplayerError}) s->Clear();
        ResetApplicationTerminated();
        ResetInput();
        ToolkitTest::TearDown();
    }
    TScriptForm* Script(std::u16string name) { return Add<TScriptForm>(Desktop, 0, 0, 8, 8, std::move(name)); }
    int frames_ = 0;
};

TEST_F(Loop, ShowModalReturnsAtOnceWhenFormShowSetTheResult) {
    TRecForm* f = AddForm();
    f->resultOnShow = 5;
    EXPECT_EQ(f->ShowModal(), 5);
    EXPECT_EQ(frames_, 0);
    EXPECT_FALSE(f->Visible);
    EXPECT_FALSE(f->Modal);
}

TEST_F(Loop, NestedModalFormsKeepUpdatingTheFormsBelow) {
    TScriptForm* screen = Script(u"Screen");
    TScriptForm* a = Script(u"A");
    TScriptForm* b = Script(u"B");
    screen->Show();
    int32_t inner = -1;
    // The frames add up like this: frame 1 runs this step, which blocks in b's loop; frames 2 and
    // 3 are b's two updates, the second of which sets 7. Back here the result 3 ends a without
    // another frame, so frames_ is 3.
    a->steps[1] = [&] {
        EXPECT_TRUE(a->Modal);
        EXPECT_TRUE(DesktopHooks().RefusesClose());
        inner = b->ShowModal();
        EXPECT_EQ(ActiveForm, a);
        a->ModalResult = 3;
    };
    b->steps[2] = [&] { b->ModalResult = 7; };
    EXPECT_EQ(a->ShowModal(), 3);
    EXPECT_EQ(inner, 7);
    EXPECT_EQ(ActiveForm, screen);
    EXPECT_TRUE(screen->Enabled);
    EXPECT_FALSE(DesktopHooks().RefusesClose());
    EXPECT_EQ(screen->updates, frames_); // updated with every frame, under both dialogs
    EXPECT_EQ(b->updates, 2);
    EXPECT_EQ(frames_, 3);
    // Hiding a modal form directly is a developer error.
    a->steps.clear();
    // The update count goes on from the first ShowModal, so the step is keyed to the next number
    // instead of 1.
    a->steps[a->updates + 1] = [&] { a->Hide(); };
    EXPECT_THROW(a->ShowModal(), Error);
}

TEST_F(Loop, WorkerErrorEndsTheModalAndTheApplicationLoopWithOneText) {
    TScriptForm* screen = Script(u"Screen");
    TScriptForm* dialog = Script(u"Dialog");
    screen->Show();
    screen->steps[1] = [&] { dialog->ShowModal(); };
    dialog->steps[2] = [&] {
        // The multiplayer text is published first but reported last: the order of the slots
        // decides, not the order in time. Within one slot the first text wins.
        MultiplayerError.Publish("later slot");
        MouseThreadError.Publish("boom");
        MouseThreadError.Publish("second text is dropped");
    };
    const auto textOf = [] {
        try {
            RunMessageLoop(nullptr);
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(textOf(), "Mouse thread error:  boom");
    EXPECT_TRUE(dialog->Visible); // the exception passed ShowModal without hiding it
    EXPECT_FALSE(dialog->Modal);
    EXPECT_EQ(textOf(), "Mouse thread error:  boom"); // the slot keeps its text
    MouseThreadError.Clear();
    EXPECT_EQ(textOf(), "Multiplayer fatal error:  later slot");
}

TEST_F(Loop, MinimisedHandlesMessagesWithoutFramesOrUpdates) {
    TScriptForm* f = Script(u"F");
    f->endAfterKeys = 2;
    int idleCalls = 0;
    IdleProcedure = [&] {
        // Minimised: nothing drawn; a key arrives while the loop waits.
        if (++idleCalls <= 2) PostWinMessage(WM_KEYDOWN, 'K', 0);
        return false;
    };
    EXPECT_EQ(f->ShowModal(), 9);
    EXPECT_EQ(f->updates, 0);
    EXPECT_EQ(f->keys, (std::vector<int32_t>{'K', 'K'}));
}

// The posted quit ends the modal loop with result 0, and the code 4 is still there for the
// application loop that starts afterwards.
TEST_F(Loop, QuitInsideAModalLoopEndsEveryLoop) {
    TRecForm* f = AddForm();
    PostQuitWinMessage(4);
    EXPECT_EQ(f->ShowModal(), 0);
    EXPECT_TRUE(ApplicationTerminated());
    EXPECT_EQ(RunMessageLoop(nullptr), 4);
}

TEST_F(Loop, SdlEventsReachTheControl) {
    // The whole path: an SDL event, the translator, the window procedure, the hook, the tree.
    TScriptForm* f = Script(u"F");
    test::TRecorder* c = Add(f, 1, 1, 4, 4);
    c->consume = true;
    f->Show();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = 2;
    e.button.y = 3;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // The first update comes after the waiting event was handled, so the quit cannot overtake the
    // click.
    f->steps[1] = [&] { PostQuitWinMessage(0); };
    EXPECT_EQ(RunMessageLoop(nullptr), 0);
    ASSERT_FALSE(c->seen.empty());
    EXPECT_EQ(c->seen[0].Kind, EvLeftDown);
    // The control stands at (1, 1) in a form at the origin, so the click at (2, 3) arrives as (1,
    // 2).
    EXPECT_EQ(c->seen[0].X, 1);
    EXPECT_EQ(c->seen[0].Y, 2);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(Loop, FreeHiddenAutoFreeWalksBackwardsAndOnlyVisibleParents) {
    // Static because a member function of a local class cannot use an automatic variable of the
    // enclosing function. It outlives the test, hence the clearing at both ends.
    static std::vector<std::u16string> freed;
    freed.clear();
    struct TAuto : test::TRecorder {
        using TRecorder::TRecorder;
        void Cleanup() override { freed.push_back(Name); }
    };
    TRecForm* f = AddForm(0, 0, 10, 10);
    f->Show();
    TAuto* x = Add<TAuto>(f, 0, 0, 1, 1, u"x");
    TDXControl* y = Add(f, 0, 0, 5, 5, u"y");
    TAuto* z = Add<TAuto>(y, 0, 0, 1, 1, u"z");
    TDXControl* w = Add(f, 0, 0, 5, 5, u"w");
    TAuto* v = Add<TAuto>(w, 0, 0, 1, 1, u"v");
    for (TAuto* a : {x, z, v}) {
        a->AutoFree = true;
        a->Hide();
    }
    w->Hide();
    // The sweep below frees x and z, so the fixture has to let go of them first. v survives it and
    // stays with the fixture.
    Forget(x);
    Forget(z);
    // The children of f are x, y, w. Going backwards, w is hidden and is passed over together with
    // v, then y gives up z, and x comes last: z, x.
    ProcessVisibleForms();
    EXPECT_EQ(freed, (std::vector<std::u16string>{u"z", u"x"}));
    EXPECT_EQ(f->Children, (std::vector<TDXControl*>{y, w}));
    EXPECT_EQ(w->Children, std::vector<TDXControl*>{v});
    freed.clear();
}

} // namespace
} // namespace korv
