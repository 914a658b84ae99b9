#pragma once
// Keyboard, mouse and window input as the window messages the game is
// written against. One translator turns SDL events into those messages:
// virtual keys from one table, key repeat, WM_CHAR from text input plus the
// control codes SDL sends no text for, double clicks, mouse capture while a
// button is held, the system's close requests (the window's close button,
// SIGTERM, SIGINT, the session's end) as a WM_CLOSE marked as the system's, the
// two accelerator keys (Alt+Enter and Alt+X), posted messages and timers as
// SDL user events, and the wait for the next message.
#include <cstdint>
#include <vector>

union SDL_Event;

namespace korv::platform {

// True when Caps Lock is toggled on and its key is not held down right now.
bool CapsLockToggled();

// Window messages and their parameters.
enum : uint32_t {
    WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005, WM_CLOSE = 0x0010, WM_QUIT = 0x0012,
    WM_ACTIVATEAPP = 0x001C, WM_SETCURSOR = 0x0020, WM_GETMINMAXINFO = 0x0024, WM_NCHITTEST = 0x0084,
    WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105,
    WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A,
};
enum : uint32_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXHIDE = 4, SC_MAXIMIZE = 0xF030 };
// Mouse message key flags; a double click is its button's down message with kDoubleClick.
enum : uint32_t { MK_LBUTTON = 1, MK_RBUTTON = 2, MK_SHIFT = 4, MK_CONTROL = 8, MK_MBUTTON = 16, kDoubleClick = 64 };
// WM_CLOSE's wParam when the system asks the program to end (the window's
// close button, a signal, the session's end): such a request is not refused.
enum : uint64_t { kCloseFromSystem = 1 };
// The commands of the accelerator keys.
enum : uint32_t { kCommandQuit = 1001, kCommandToggleWindow = 1002, kCommandRecreate = 1003 };

// Virtual keys (the ones the program names).
enum : uint16_t {
    VK_CANCEL = 0x03, VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
    VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
    VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70,
    VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75, VK_F8 = 0x77, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
};

struct TWinMessage {
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    friend bool operator==(const TWinMessage&, const TWinMessage&) = default;
};

inline int64_t MakeLParam(int32_t low, int32_t high) {
    return static_cast<int64_t>((static_cast<uint32_t>(high) & 0xFFFFu) << 16 | (static_cast<uint32_t>(low) & 0xFFFFu));
}
inline int32_t LowWord(uint64_t v) { return static_cast<int16_t>(v & 0xFFFFu); }
inline int32_t HighWord(uint64_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFFu); }

// The virtual key of an SDL key code; 0 for keys the table does not know.
uint16_t VirtualKeyOf(int32_t sdlKey);

// Translates one SDL event into the messages it stands for (appended to
// out) and keeps the held keys and buttons up to date.
void TranslateEvent(const SDL_Event& event, std::vector<TWinMessage>& out);

// Takes the next message: translated SDL events and posted messages in the
// order they arrived. False when none waits.
bool PeekWinMessage(TWinMessage& msg);
// Blocks until an event arrives (WaitMessage).
void WaitWinMessage();
// Queues a message behind the events already waiting (PostMessage).
void PostWinMessage(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0);
void PostQuitWinMessage(int32_t code);
// A timer that posts WM_TIMER with its id every interval milliseconds until killed.
void SetWinTimer(uint32_t id, uint32_t interval);
void KillWinTimer(uint32_t id);

// Whether the key (a virtual key; VK_SHIFT, VK_CONTROL and VK_MENU for
// either side) is held now, as the translator saw it (GetAsyncKeyState).
bool KeyHeld(uint16_t vk);
// The same for any thread (the mouse-cursor thread).
bool KeyHeldAsync(uint16_t vk);
// The last pointer position the translator saw, in frame pixels; any thread.
void PointerPosition(int32_t& x, int32_t& y);
// Held modifiers: bit 0 Shift, bit 1 Alt, bit 2 Ctrl.
uint8_t HeldModifiers();
// True while a mouse button is held and the mouse is captured by the window.
bool MouseCaptured();
// Synthetic input (test scripts): pushed as SDL events of no window, so
// that they take the translator's path like the hardware's (held keys and
// buttons, modifier flags, double clicks). Positions are frame pixels; a
// modifier key (VK_SHIFT, VK_CONTROL, VK_MENU) also sets SDL's modifier state.
void PushMouseMotion(int32_t x, int32_t y);
void PushMouseButton(bool right, bool down, int32_t x, int32_t y, int32_t clicks);
// False for a key the translator does not know.
bool PushKey(uint16_t vk, bool down);
// The window's close button.
void PushWindowClose();
// Forgets held keys and buttons and drops waiting messages (tests, window re-creation).
void ResetInput();

} // namespace korv::platform
