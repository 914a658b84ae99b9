// Widgets fed by SDL events under the dummy driver: the event, the
// translator, the window procedure, the message loop and the control.
#include <SDL.h>
#include <gtest/gtest.h>

#include "toolkit/checkbox.h"
#include "toolkit/generic_button.h"
#include "toolkit/message_loop.h"
#include "widget_fixture.h"

namespace korv {
namespace {

class SdlWidgets : public test::WidgetTest {};

TEST_F(SdlWidgets, ClickAndKeyReachTheWidgets) {
    auto* check = Make<TDXCheckBox>(form_, 10, 40, 60, 16, u"Check");
    auto* button = Make<TDXGenericButton>(form_, 10, 10, 60, 20, u"Btn");
    button->CommandId = 9;
    SetFocus(check);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    platform::ResetInput();
    const auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_SPACE;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    push(key);
    key.type = SDL_KEYUP;
    key.key.state = SDL_RELEASED;
    push(key);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 20;
    move.motion.y = 15;
    push(move);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = SDL_PRESSED;
    b.button.clicks = 1;
    b.button.x = 20;
    b.button.y = 15;
    push(b);
    b.type = SDL_MOUSEBUTTONUP;
    b.button.state = SDL_RELEASED;
    push(b);
    const auto savedIdle = IdleProcedure;
    int frames = 0;
    IdleProcedure = [&] {
        // Quit once the button has delivered its command, or after 100 idle frames without it.
        if (!form_->commands.empty() || ++frames > 100) platform::PostQuitWinMessage(0);
        return true;
    };
    EXPECT_EQ(RunMessageLoop(nullptr), 0);
    IdleProcedure = savedIdle;
    ResetApplicationTerminated();
    EXPECT_TRUE(check->Checked);
    EXPECT_EQ(form_->commands, (std::vector<int32_t>{9}));
    EXPECT_LE(frames, 100);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
} // namespace korv
