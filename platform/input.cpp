/*
 * Turns SDL events into Windows-style messages and keeps the key, button and pointer state that
 * goes with them. PeekWinMessage polls SDL until TranslateEvent yields something, queues it and
 * hands out the oldest. Posted messages and timer ticks pass through SDL's event queue as one
 * registered user event, so they keep their order among real input, and the Push functions feed
 * made-up input in at the same point. The state changes when an event is translated, not when it
 * happens, so KeyHeld and its like answer as of the last event translated.
 */
#include "platform/input.h"
#include "platform/display.h"

#include <algorithm>

#include <SDL.h>

#include <array>
#include <atomic>
#include <bitset>
#include <deque>
#include <map>
#include <mutex>
#include <string_view>

#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/video_lock.h"

namespace korv::platform {
namespace {

// What other threads may read: the held keys and the pointer, copied by the translator.
std::array<std::atomic<bool>, 256>& AsyncHeld() {
    static std::array<std::atomic<bool>, 256> held{};
    return held;
}
// Both coordinates share one word, x in the upper half and y in the lower, so that a reader cannot
// get the x of one move with the y of another.
std::atomic<uint64_t> g_pointer{0};

struct TKeyEntry {
    SDL_Keycode key;
    uint16_t vk;
};

// SDL key codes and the virtual keys they stand for. Letters and digits are
// their upper-case ASCII codes and are handled by range below.
constexpr TKeyEntry kKeyTable[] = {
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB}, {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU}, {SDLK_RALT, VK_MENU}, {SDLK_PAUSE, VK_PAUSE}, {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE}, {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END}, {SDLK_HOME, VK_HOME}, {SDLK_LEFT, VK_LEFT}, {SDLK_UP, VK_UP}, {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN}, {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_INSERT, VK_INSERT}, {SDLK_DELETE, VK_DELETE},
    {SDLK_KP_0, VK_NUMPAD0}, {SDLK_KP_1, VK_NUMPAD0 + 1}, {SDLK_KP_2, VK_NUMPAD0 + 2}, {SDLK_KP_3, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_NUMPAD0 + 4}, {SDLK_KP_5, VK_NUMPAD0 + 5}, {SDLK_KP_6, VK_NUMPAD0 + 6},
    {SDLK_KP_7, VK_NUMPAD0 + 7}, {SDLK_KP_8, VK_NUMPAD0 + 8}, {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD}, {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL}, {SDLK_KP_DIVIDE, VK_DIVIDE}, {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL}, {SDLK_LGUI, 0x5B}, {SDLK_RGUI, 0x5C}, {SDLK_APPLICATION, 0x5D},
    {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB}, {SDLK_COMMA, 0xBC}, {SDLK_MINUS, 0xBD}, {SDLK_PERIOD, 0xBE},
    {SDLK_SLASH, 0xBF}, {SDLK_BACKQUOTE, 0xC0}, {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC},
    {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

// Keys whose WM_CHAR the program needs but SDL sends no text input for.
uint16_t ControlChar(uint16_t vk, bool ctrl) {
    switch (vk) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    default: break;
    }
    // Ctrl with a letter gives the letter's place in the alphabet: C is the 3rd, V the 22nd.
    if (ctrl && vk == 'C') return 3;
    if (ctrl && vk == 'V') return 22;
    return 0;
}

struct TInputState {
    std::mutex lock; // guards the queue and the timers (timers post from SDL's thread)
    std::deque<TWinMessage> queue;
    std::map<uint32_t, SDL_TimerID> timers;
    std::bitset<256> held;
    uint32_t buttons = 0; // MK_ flags of the held buttons
    bool captured = false;
    // 0 until UserEventType has registered the event; SDL's user events start well above 0.
    uint32_t userEvent = 0;
};

TInputState& State() {
    static TInputState s;
    return s;
}

// Prepares SDL's events and timers on the first call and returns the registered type. Polling,
// waiting, posting and starting a timer all call it first, so that the hint and the type are in
// place before any event moves.
uint32_t UserEventType() {
    TInputState& s = State();
    if (s.userEvent == 0) {
        // Messages posted while one is handled must be seen by the next
        // peek, as the message queue's are; SDL's poll sentinel would hide
        // them for one round.
        SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
        SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
        const Uint32 t = SDL_RegisterEvents(1);
        // SDL answers with all ones when it has no type left to give; the first user type is used
        // then.
        s.userEvent = t == static_cast<Uint32>(-1) ? static_cast<uint32_t>(SDL_USEREVENT) : t;
    }
    return s.userEvent;
}

// Packs a message into a user event for TranslateEvent to unpack. data1 and data2 hold the numbers
// themselves, not addresses, so an event that is flushed leaves nothing to free.
void PushUser(uint32_t type, uint32_t message, uint64_t wParam, int64_t lParam) {
    SDL_Event e{};
    e.type = type;
    e.user.code = static_cast<Sint32>(message);
    e.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(wParam));
    e.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(lParam));
    SDL_PushEvent(&e);
}

// Runs on SDL's timer thread. It reads userEvent directly because SetWinTimer has registered it
// before the timer starts. Returning the interval keeps the timer going; 0 would end it.
Uint32 TimerCallback(Uint32 interval, void* param) {
    const uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(param));
    PushUser(State().userEvent, WM_TIMER, id, 0);
    return interval;
}

uint32_t MouseKeys(uint32_t buttons, uint16_t mod) {
    uint32_t w = buttons;
    if (mod & KMOD_SHIFT) w |= MK_SHIFT;
    if (mod & KMOD_CTRL) w |= MK_CONTROL;
    return w;
}

// 0 marks a button without a message, such as a side button; TranslateEvent drops its events.
uint32_t ButtonFlag(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return MK_LBUTTON;
    case SDL_BUTTON_RIGHT: return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return MK_MBUTTON;
    default: return 0;
    }
}

uint32_t ButtonMessage(uint8_t button, bool down) {
    switch (button) {
    case SDL_BUTTON_LEFT: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    // Stands for the middle button, as the caller has already dropped the others.
    default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

void SetCapture(TInputState& s, bool on) {
    // Spares a call to SDL on each button event that changes nothing, such as a second button
    // pressed during a drag.
    if (s.captured == on) return;
    s.captured = on;
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void TranslateKey(const SDL_KeyboardEvent& k, std::vector<TWinMessage>& out) {
    TInputState& s = State();
    const bool down = k.type == SDL_KEYDOWN;
    const uint16_t vk = VirtualKeyOf(k.keysym.sym);
    const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    if (vk == 0) return;
    const bool wasHeld = s.held[vk];
    // Noted before the accelerators return, so the key counts as held even when no key message
    // goes out for it.
    s.held[vk] = down;
    AsyncHeld()[vk].store(down, std::memory_order_relaxed);
    // The accelerator table: Alt+Enter toggles window and full screen,
    // Alt+X quits; the key itself goes no further.
    if (down && alt && !ctrl && (vk == VK_RETURN || vk == 'X')) {
        // A repeat is swallowed without a command; otherwise holding Alt+Enter would flip the
        // window back and forth.
        if (!k.repeat) out.push_back({WM_COMMAND, vk == VK_RETURN ? kCommandToggleWindow : kCommandQuit, 0});
        return;
    }
    // lParam: repeat count 1, the scan code, bit 29 with Alt held, bit 30
    // when the key was down before (a repeat), bit 31 on release.
    uint32_t lp = 1u | (static_cast<uint32_t>(k.keysym.scancode) & 0xFFu) << 16;
    if (alt) lp |= 1u << 29;
    if (!down || k.repeat || wasHeld) lp |= 1u << 30;
    if (!down) lp |= 1u << 31;
    // Ctrl+Alt counts as ordinary input. Alt is also named by its own key, so that its release is
    // a system message even when the modifiers no longer show it.
    const bool sys = (alt && !ctrl) || vk == VK_F10 || (vk == VK_MENU);
    const uint32_t msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Pressing A (SDL scan code 4) gives 0x00040001 and releasing it 0xC0040001. lp is unsigned,
    // so bit 31 does not make the wider value negative.
    out.push_back({msg, vk, static_cast<int64_t>(lp)});
    if (down && !alt) {
        if (const uint16_t c = ControlChar(vk, ctrl)) out.push_back({WM_CHAR, c, static_cast<int64_t>(lp)});
    }
}

void TranslateWindow(const SDL_WindowEvent& w, std::vector<TWinMessage>& out) {
    // Whatever happened to the window, its picture may need showing again.
    NoteWindowEvent();
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: out.push_back({WM_CLOSE, kCloseFromSystem, 0}); break;
    case SDL_WINDOWEVENT_MINIMIZED: out.push_back({WM_SIZE, SIZE_MINIMIZED, 0}); break;
    case SDL_WINDOWEVENT_RESTORED:
    // Maximizing is reported as restored: the program learns only whether the window is minimized.
    case SDL_WINDOWEVENT_MAXIMIZED: out.push_back({WM_SIZE, SIZE_RESTORED, 0}); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({WM_ACTIVATEAPP, 1, 0}); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        // Keys held when the focus goes never see their release.
        State().held.reset();
        out.push_back({WM_ACTIVATEAPP, 0, 0});
        break;
    }
    case SDL_WINDOWEVENT_MOVED: out.push_back({WM_MOVE, 0, MakeLParam(w.data1, w.data2)}); break;
    default: break;
    }
}

} // namespace

// Tells whether Caps Lock is on, but only once the key is up: while it is held down the answer is
// false whatever the modifier says.
bool CapsLockToggled() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const bool held = keys && keys[SDL_SCANCODE_CAPSLOCK];
    return (SDL_GetModState() & KMOD_CAPS) != 0 && !held;
}

// Letters, digits and F1 to F12 are consecutive in both numberings, so the distance from the first
// carries over: SDLK_c is 2 past SDLK_a and gives 'C'. The rest come from the table; 0 means no
// virtual key, and TranslateKey drops such a key.
uint16_t VirtualKeyOf(int32_t sdlKey) {
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return static_cast<uint16_t>('A' + (sdlKey - SDLK_a));
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return static_cast<uint16_t>('0' + (sdlKey - SDLK_0));
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return static_cast<uint16_t>(VK_F1 + (sdlKey - SDLK_F1));
    for (const TKeyEntry& e : kKeyTable)
        if (e.key == sdlKey) return e.vk;
    return 0;
}

void TranslateEvent(const SDL_Event& e, std::vector<TWinMessage>& out) {
    TInputState& s = State();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(e.key, out); break;
    case SDL_TEXTINPUT: {
        // One WM_CHAR per UTF-16 code unit of the typed text.
        const auto wide = Utf8ToUtf16(std::string_view(e.text.text));
        // A character beyond U+FFFF arrives as two messages, one for each surrogate. Text that
        // does not convert gives none.
        if (wide)
            for (char16_t c : *wide) out.push_back({WM_CHAR, static_cast<uint64_t>(c), 1});
        break;
    }
    case SDL_MOUSEMOTION: {
        // Over the pop-up window, positions are taken as the main window's.
        int32_t dx = 0, dy = 0;
        PopupOffset(e.motion.windowID, dx, dy);
        const int32_t x = e.motion.x + dx, y = e.motion.y + dy;
        // The cast to 32 unsigned bits keeps a negative y from spreading its sign over x: -1 is
        // stored as 0xFFFFFFFF and PointerPosition reads it back as -1.
        g_pointer.store(static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y),
                        std::memory_order_relaxed);
        out.push_back({WM_MOUSEMOVE, MouseKeys(s.buttons, static_cast<uint16_t>(SDL_GetModState())),
                       MakeLParam(x, y)});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const uint32_t flag = ButtonFlag(e.button.button);
        if (flag == 0) break;
        // Updated before the message is built, so a button-down carries its own flag and a
        // button-up does not.
        s.buttons = down ? (s.buttons | flag) : (s.buttons & ~flag);
        // While any button is held the window keeps the mouse, so that a
        // drag that leaves the window still ends with its button-up.
        SetCapture(s, s.buttons != 0);
        uint64_t w = MouseKeys(s.buttons, static_cast<uint16_t>(SDL_GetModState()));
        // SDL counts quick clicks on: the 2nd and 4th carry the flag, the 1st and 3rd do not, so
        // four quick clicks make two double clicks.
        if (down && e.button.clicks >= 2 && e.button.clicks % 2 == 0) w |= kDoubleClick;
        int32_t dx = 0, dy = 0;
        PopupOffset(e.button.windowID, dx, dy);
        out.push_back({ButtonMessage(e.button.button, down), w, MakeLParam(e.button.x + dx, e.button.y + dy)});
        break;
    }
    case SDL_MOUSEWHEEL: {
        int32_t x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // One notch is 120, the Windows wheel unit. A notch of -1 gives -120, which goes into the
        // upper half of the low 32 bits as 0xFF88; the 16-bit cast keeps its sign out of the bits
        // above.
        const int32_t delta = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
        const uint64_t w = (static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16) |
                           MouseKeys(s.buttons, static_cast<uint16_t>(SDL_GetModState()));
        out.push_back({WM_MOUSEWHEEL, w, MakeLParam(x, y)});
        break;
    }
    case SDL_WINDOWEVENT: {
        // The pop-up's own closing, focus and moves are not the main window's.
        int32_t dx = 0, dy = 0;
        if (!PopupOffset(e.window.windowID, dx, dy)) TranslateWindow(e.window, out);
        break;
    }
    // SDL turns SIGTERM and SIGINT into its quit event.
    case SDL_QUIT: out.push_back({WM_CLOSE, kCloseFromSystem, 0}); break;
    default:
        // While no type is registered userEvent is 0, which must not be taken for a match.
        if (s.userEvent != 0 && e.type == s.userEvent)
            out.push_back({static_cast<uint32_t>(e.user.code),
                           static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e.user.data1)),
                           static_cast<int64_t>(reinterpret_cast<intptr_t>(e.user.data2))});
        break;
    }
}

// Takes out the oldest message without waiting; false when neither the queue nor SDL has one. One
// event may give several messages, hence the queue, or none, in which case the loop polls on.
bool PeekWinMessage(TWinMessage& msg) {
    TInputState& s = State();
    UserEventType();
    std::vector<TWinMessage> out;
    while (s.queue.empty()) {
        SDL_Event e;
        int got = 0;
        {
            // Held for the poll alone; the event is translated after the lock is let go.
            std::lock_guard<std::mutex> lock(VideoLock());
            got = SDL_PollEvent(&e);
        }
        if (got == 0) return false;
        out.clear();
        TranslateEvent(e, out);
        s.queue.insert(s.queue.end(), out.begin(), out.end());
    }
    msg = s.queue.front();
    s.queue.pop_front();
    return true;
}

// Returns at once when translated messages are left. The null argument leaves the event in SDL's
// queue for the next PeekWinMessage, which may still return false if that event translates to
// nothing.
void WaitWinMessage() {
    if (!State().queue.empty()) return;
    UserEventType();
    SDL_WaitEvent(nullptr);
}

// Returns before the message is handled; it comes after the messages already translated and the
// events already waiting in SDL.
void PostWinMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
    PushUser(UserEventType(), message, wParam, lParam);
}

void PostQuitWinMessage(int32_t code) { PostWinMessage(WM_QUIT, static_cast<uint64_t>(code), 0); }

// An id has one timer at a time: setting it again replaces the old one and its interval.
void SetWinTimer(uint32_t id, uint32_t interval) {
    UserEventType();
    TInputState& s = State();
    std::lock_guard<std::mutex> l(s.lock);
    if (auto it = s.timers.find(id); it != s.timers.end()) {
        SDL_RemoveTimer(it->second);
        s.timers.erase(it);
    }
    // 0 is raised to 1, since TimerCallback returns the interval and SDL ends a timer whose
    // callback returns 0.
    const SDL_TimerID t = SDL_AddTimer(interval == 0 ? 1 : interval, TimerCallback,
                                       reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    if (t != 0) s.timers[id] = t;
}

// An id without a timer is ignored. A tick already in SDL's queue is still delivered afterwards.
void KillWinTimer(uint32_t id) {
    TInputState& s = State();
    std::lock_guard<std::mutex> l(s.lock);
    if (auto it = s.timers.find(id); it != s.timers.end()) {
        SDL_RemoveTimer(it->second);
        s.timers.erase(it);
    }
}

// Only the event is made up: SDL's own pointer stays where it is, and a wheel event, which asks
// SDL for the position, does not see this one.
void PushMouseMotion(int32_t x, int32_t y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x, e.motion.y = y;
    SDL_PushEvent(&e);
}

void PushWindowClose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}

void PushMouseButton(bool right, bool down, int32_t x, int32_t y, int32_t clicks) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The event holds the count in 8 bits: unclamped, 256 would become 0. Passing 2 makes a press
    // a double click.
    e.button.clicks = static_cast<Uint8>(std::clamp(clicks, 1, 255));
    e.button.x = x, e.button.y = y;
    SDL_PushEvent(&e);
}

// The reverse of VirtualKeyOf. Where several keys share a virtual key the first in the table wins,
// so VK_SHIFT gives the left Shift and VK_RETURN the main Return key. False, with nothing pushed,
// when no key matches.
bool PushKey(uint16_t vk, bool down) {
    SDL_Keycode key = SDLK_UNKNOWN;
    if (vk >= 'A' && vk <= 'Z') key = SDLK_a + (vk - 'A');
    else if (vk >= '0' && vk <= '9') key = SDLK_0 + (vk - '0');
    else if (vk >= VK_F1 && vk <= VK_F12) key = SDLK_F1 + (vk - VK_F1);
    else
        for (const TKeyEntry& t : kKeyTable)
            if (t.vk == vk) {
                key = t.key;
                break;
            }
    if (key == SDLK_UNKNOWN) return false;
    SDL_Keymod mod = SDL_GetModState();
    const int flag = vk == VK_SHIFT ? KMOD_LSHIFT : vk == VK_CONTROL ? KMOD_LCTRL : vk == VK_MENU ? KMOD_LALT : 0;
    // Pushing an event does not change SDL's modifier state, so it is set here for the keys and
    // mouse events that follow. A pushed Shift, Ctrl or Alt stays on until its release is pushed
    // too.
    if (flag != 0) {
        mod = static_cast<SDL_Keymod>(down ? (mod | flag) : (mod & ~flag));
        SDL_SetModState(mod);
    }
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = static_cast<Uint16>(mod);
    SDL_PushEvent(&e);
    return true;
}

// The range check comes first because the set has 256 entries.
bool KeyHeld(uint16_t vk) { return vk < 256 && State().held[vk]; }

bool KeyHeldAsync(uint16_t vk) { return vk < 256 && AsyncHeld()[vk].load(std::memory_order_relaxed); }

// One load fetches both halves, so x and y belong to the same move; 0, 0 before the first.
void PointerPosition(int32_t& x, int32_t& y) {
    const uint64_t p = g_pointer.load(std::memory_order_relaxed);
    x = static_cast<int32_t>(static_cast<uint32_t>(p >> 32));
    y = static_cast<int32_t>(static_cast<uint32_t>(p));
}

// Shift is 1, Alt 2 and Ctrl 4, added together: Shift with Ctrl gives 5.
uint8_t HeldModifiers() {
    return static_cast<uint8_t>((KeyHeld(VK_SHIFT) ? 1 : 0) | (KeyHeld(VK_MENU) ? 2 : 0) |
                                (KeyHeld(VK_CONTROL) ? 4 : 0));
}

bool MouseCaptured() { return State().captured; }

// Forgets held keys and buttons and drops all waiting events, posted messages and timer ticks
// among them. The timers themselves run on, so their later ticks still arrive.
void ResetInput() {
    TInputState& s = State();
    s.queue.clear();
    s.held.reset();
    for (auto& h : AsyncHeld()) h.store(false, std::memory_order_relaxed);
    s.buttons = 0;
    SetCapture(s, false);
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

} // namespace korv::platform
