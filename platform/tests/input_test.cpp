/*
 * Checks how SDL events become Windows-style messages and how those messages are queued. Most
 * tests build an event by hand and hand it straight to the translation, so no window or keyboard
 * is needed; the last two go through the real queue and a timer. Held keys and the mouse capture
 * are remembered between calls, so the fixture resets that state before and after each test.
 */
#include "platform/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace korv::platform {
namespace {

// One scan code for every key of the tests; it goes to bits 16-23 of lParam.
constexpr SDL_Scancode kScanCode = SDL_SCANCODE_F20;
// The cast comes before the shift so that the value has the width of lParam and can be joined with
// the higher bits in the tables.
constexpr int64_t kScan = int64_t(SDL_SCANCODE_F20) << 16;

SDL_Event Key(bool down, SDL_Keycode key, uint16_t mod = 0, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = kScanCode; // the key table needs no keyboard map

    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Button(bool down, uint8_t button, int x, int y, uint8_t clicks = 1) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = clicks;
    return e;
}

SDL_Event Window(uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Translating also updates the held keys and buttons, so some tests call this for that effect
// alone and drop the messages.
std::vector<TWinMessage> Translate(const SDL_Event& e) {
    std::vector<TWinMessage> out;
    TranslateEvent(e, out);
    return out;
}

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue and timer tests need both subsystems; the video part of SDL is not started.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER), 0);
        ResetInput();
    }
    void TearDown() override { ResetInput(); }
};

TEST_F(Input, VirtualKeyTable) {
    // Left and right modifiers fall together on one code, and so do the two Enter keys. 0x65 is
    // the 5 of the number pad and 0xBC the comma key. A key without a counterpart gives 0.
    const struct {
        SDL_Keycode key;
        uint16_t vk;
    } cases[] = {{SDLK_a, 'A'},         {SDLK_z, 'Z'},          {SDLK_0, '0'},         {SDLK_9, '9'},
                 {SDLK_F1, VK_F1},      {SDLK_F12, VK_F12},     {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
                 {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RCTRL, VK_CONTROL}, {SDLK_LALT, VK_MENU}, {SDLK_ESCAPE, VK_ESCAPE},
                 {SDLK_LEFT, VK_LEFT},  {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_KP_5, 0x65},    {SDLK_COMMA, 0xBC},
                 {SDLK_DELETE, VK_DELETE}, {SDLK_UNDO, 0}};
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyOf(c.key), c.vk) << SDL_GetKeyName(c.key);
}

TEST_F(Input, KeysTheirRepeatAndControlCharacters) {
    // In lParam the low bits hold the repeat count 1, bit 29 says that Alt is down, bit 30 that
    // the key was down before, and bit 31 that it is going up. A release sets the last two, hence
    // 3 << 30, written as long long because it does not fit an int. Ctrl with a letter gives the
    // letter's code less 64: C is 67 and gives 3, V is 86 and gives 22. An accelerator that
    // repeats gives no second command.
    const struct {
        SDL_Event event;
        std::vector<TWinMessage> want;
    } cases[] = {
        // A plain key: down without a character (the text comes from text input).
        {Key(true, SDLK_a), {{WM_KEYDOWN, 'A', 1 | kScan}}},
        // The repeat sets the previous-state bit.
        {Key(true, SDLK_a, 0, 1), {{WM_KEYDOWN, 'A', 1 | kScan | 1 << 30}}},
        {Key(false, SDLK_a), {{WM_KEYUP, 'A', 1 | kScan | 3ll << 30}}},
        {Key(true, SDLK_BACKSPACE),
         {{WM_KEYDOWN, VK_BACK, 1 | kScan}, {WM_CHAR, 8, 1 | kScan}}},
        {Key(true, SDLK_RETURN),
         {{WM_KEYDOWN, VK_RETURN, 1 | kScan}, {WM_CHAR, 13, 1 | kScan}}},
        {Key(true, SDLK_c, KMOD_LCTRL),
         {{WM_KEYDOWN, 'C', 1 | kScan}, {WM_CHAR, 3, 1 | kScan}}},
        {Key(true, SDLK_v, KMOD_LCTRL),
         {{WM_KEYDOWN, 'V', 1 | kScan}, {WM_CHAR, 22, 1 | kScan}}},
        // Alt makes the system kind; the accelerators become commands.
        {Key(true, SDLK_F4, KMOD_LALT), {{WM_SYSKEYDOWN, VK_F4, 1 | kScan | 1 << 29}}},
        {Key(true, SDLK_RETURN, KMOD_LALT), {{WM_COMMAND, kCommandToggleWindow, 0}}},
        {Key(true, SDLK_x, KMOD_RALT), {{WM_COMMAND, kCommandQuit, 0}}},
        {Key(true, SDLK_x, KMOD_RALT, 1), {}},
        {Key(true, SDLK_UNDO), {}},
    };
    for (const auto& c : cases) {
        // The cases press keys without releasing them, so each starts from a clean state.
        ResetInput();
        EXPECT_EQ(Translate(c.event), c.want) << SDL_GetKeyName(c.event.key.keysym.sym);
    }
}

TEST_F(Input, HeldKeysAndModifiers) {
    Translate(Key(true, SDLK_TAB));
    Translate(Key(true, SDLK_LCTRL, KMOD_LCTRL));
    EXPECT_TRUE(KeyHeld(VK_TAB));
    // Ctrl alone makes up the 4; Tab is held too but is no modifier.
    EXPECT_EQ(HeldModifiers(), 4);
    Translate(Key(false, SDLK_TAB));
    EXPECT_FALSE(KeyHeld(VK_TAB));
    // Losing the focus forgets every held key.
    Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    // The release of a key goes to whichever window has the focus by then, so Ctrl would otherwise
    // seem held for good.
    EXPECT_EQ(HeldModifiers(), 0);
}

TEST_F(Input, TextInputBecomesCharacters) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Three characters in 1 + 2 + 4 bytes of UTF-8 become four messages, as each carries one
    // UTF-16 unit. The last is U+1F600: less 0x10000 that is 0xF600, whose upper ten bits 0x3D
    // give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
    std::strcpy(e.text.text, "a\xC3\xA4\xF0\x9F\x98\x80"); // a, a-umlaut, one character outside the BMP
    const auto out = Translate(e);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].wParam, u'a');
    EXPECT_EQ(out[1].wParam, 0xE4u);
    EXPECT_EQ(out[2].wParam, 0xD83Du);
    EXPECT_EQ(out[3].wParam, 0xDE00u);
}

TEST_F(Input, MouseButtonsDoubleClickAndCapture) {
    auto down = Translate(Button(true, SDL_BUTTON_LEFT, 10, 20));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0], (TWinMessage{WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(10, 20)}));
    EXPECT_TRUE(MouseCaptured());
    auto right = Translate(Button(true, SDL_BUTTON_RIGHT, 11, 20));
    EXPECT_EQ(right[0].message, WM_RBUTTONDOWN);
    // wParam lists the buttons held after the event. The one just pressed is included, and one
    // just released is not, so the last release below carries 0.
    EXPECT_EQ(right[0].wParam, MK_LBUTTON | MK_RBUTTON);
    Translate(Button(false, SDL_BUTTON_LEFT, 11, 20));
    EXPECT_TRUE(MouseCaptured()); // the right button is still held
    auto up = Translate(Button(false, SDL_BUTTON_RIGHT, 12, 21));
    EXPECT_EQ(up[0], (TWinMessage{WM_RBUTTONUP, 0, MakeLParam(12, 21)}));
    EXPECT_FALSE(MouseCaptured());
    // The second click of a double click is the down message with flag 64.
    auto dbl = Translate(Button(true, SDL_BUTTON_LEFT, 10, 20, 2));
    EXPECT_EQ(dbl[0], (TWinMessage{WM_LBUTTONDOWN, MK_LBUTTON | kDoubleClick, MakeLParam(10, 20)}));
    // The -3 is stored as 0xFFFD in the low word and must not spill its sign into the high word,
    // which stays 700. Reading the low word back has to restore the sign, as a drag can leave the
    // window to the left.
    EXPECT_EQ(HighWord(static_cast<uint64_t>(MakeLParam(-3, 700))), 700);
    EXPECT_EQ(LowWord(static_cast<uint64_t>(MakeLParam(-3, 700))), -3);
}

TEST_F(Input, WindowEvents) {
    const struct {
        SDL_Event event;
        std::vector<TWinMessage> want;
    } cases[] = {
        {Window(SDL_WINDOWEVENT_CLOSE), {{WM_CLOSE, kCloseFromSystem, 0}}},
        {Window(SDL_WINDOWEVENT_MINIMIZED), {{WM_SIZE, SIZE_MINIMIZED, 0}}},
        {Window(SDL_WINDOWEVENT_RESTORED), {{WM_SIZE, SIZE_RESTORED, 0}}},
        {Window(SDL_WINDOWEVENT_FOCUS_GAINED), {{WM_ACTIVATEAPP, 1, 0}}},
        {Window(SDL_WINDOWEVENT_FOCUS_LOST), {{WM_ACTIVATEAPP, 0, 0}}},
        {Window(SDL_WINDOWEVENT_EXPOSED), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Translate(c.event), c.want) << int(c.event.window.event);
}

TEST_F(Input, PostedMessagesKeepTheirOrderWithEvents) {
    // Three sources are mixed here: a posted message, an SDL event and the quit request. They must
    // come out in the order they went in, and the two messages made from Escape stay together
    // ahead of the quit.
    PostWinMessage(WM_COMMAND, kCommandRecreate, 7);
    SDL_Event k = Key(true, SDLK_ESCAPE);
    SDL_PushEvent(&k);
    PostQuitWinMessage(3);
    TWinMessage m;
    ASSERT_TRUE(PeekWinMessage(m));
    EXPECT_EQ(m, (TWinMessage{WM_COMMAND, kCommandRecreate, 7}));
    ASSERT_TRUE(PeekWinMessage(m));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    ASSERT_TRUE(PeekWinMessage(m));
    // The expected value borrows lParam from m itself, so only the message and the character are
    // really compared.
    EXPECT_EQ(m, (TWinMessage{WM_CHAR, 27, m.lParam}));
    ASSERT_TRUE(PeekWinMessage(m));
    EXPECT_EQ(m, (TWinMessage{WM_QUIT, 3, 0}));
    EXPECT_FALSE(PeekWinMessage(m));
}

TEST_F(Input, TimerPostsUntilKilled) {
    SetWinTimer(666, 1);
    TWinMessage m;
    // The wait may return before a message is ready, so it is repeated until one can be taken.
    do {
        WaitWinMessage();
    } while (!PeekWinMessage(m));
    EXPECT_EQ(m, (TWinMessage{WM_TIMER, 666, 0}));
    KillWinTimer(666);
    ResetInput();
}

} // namespace
} // namespace korv::platform
