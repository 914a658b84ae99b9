/*
 * Runs the program's main window and its frame cycle. RunMessageLoop empties the message queue
 * through WndProc, then calls an idle procedure such as IdleFrame, which steps the frame timer,
 * has the desktop painted into BackSurf and presents it. CreateMainWindow has to come first, since
 * it makes the timer and the surfaces the frame uses and raises DisplayReady last. AppActive and
 * DisplayReady together gate painting and mode switches. An exception caught in WndProc is parked
 * under a lock and thrown again by the loop, outside the window procedure.
 */
#include "graphics/main_window.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <vector>

#include "core/autoshutdown.h"
#include "core/datasetup.h"
#include "core/log.h"
#include "core/regtree.h"
#include "graphics/desktop_hooks.h"
#include "graphics/draw_lock.h"
#include "graphics/font.h"
#include "graphics/gamma_ramp.h"
#include "graphics/pixel_format.h"
#include "graphics/screenshot.h"
#include "graphics/surf.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/sync.h"

namespace korv {

using namespace korv::platform;

bool Windowed = true;
bool WindowedAtStart = false;
std::atomic<bool> AppActive{true};
std::atomic<bool> DisplayReady{false};
bool SingleBackBuffer = true;
int32_t FlipIndex = 0;
std::atomic<uint32_t> LastIdleTime{0};
TRect SavedWindowRect;
TRect ClientRect;
TRect ClientRectScreen;
uint64_t LastMouseMoveW = 0;
int64_t LastMouseMoveL = 0;
std::atomic<int32_t> MouseRepeatInterval{0};
bool FpsCounterEnabled = false;
bool DeveloperMode = false;
bool TimingDemo = false;
int32_t QuitAfterFrames = 0;
bool FramePacing = true;
TTickTimerSystem* FrameTimer = nullptr;
std::function<uint32_t()> FrameClock;
std::function<void(bool)> UpdateMusicHook;
bool MenuMusicSuppressed = true;
std::function<void()> StopAllSoundsHook;
std::function<void()> StopSoundSystemHook;
std::function<int32_t()> GameTickCounterHook;
std::function<std::string()> NetworkQueueTextHook;
std::function<void()> TimingStatsHook;

namespace {

TKeyHook g_keyDown, g_keyUp;
std::mutex g_errorLock;
// Both texts are guarded by g_errorLock; g_errorWaiting lets the loop ask after every message
// without taking the lock.
std::optional<std::string> g_pendingError;
std::optional<std::string> g_raisedError; // the last one handed on, for the error report
std::atomic<bool> g_errorWaiting{false};
// Calls of CountSPS since g_statsStart; DrawFrameStats restarts both together, so the rate divides
// a count by its own time span.
uint32_t g_spsCount = 0;
uint32_t g_statsStart = 0;
uint32_t g_paintTime = 0;
int64_t g_presented = 0;
// Keeps IdleFrame from calling QuitGame again on the frames that still run after QuitAfterFrames
// is reached.
bool g_quitSent = false;
// The program asked to end (QuitGame): the close request goes through even
// while a modal form is open; the form's loop ends at the quit message.
bool g_quitAsked = false;
std::vector<TDisplayRect> g_presentRects;
// Until this is set, OnScreenModeChange only adjusts the saved rectangle, as there is no display
// to rebuild.
bool g_windowMade = false;
// The auxiliary surfaces of the cursor and the shared interface images.
TSurf* g_mouseSurf = nullptr;
TSurf* g_podkladFalse = nullptr;
TSurf* g_podkladTrue = nullptr;
TSurf* g_mysBuf = nullptr;
TSurf* g_cursors[3] = {};
constexpr uint32_t kRepeatTimer = 666;

// Differences of two results are taken as uint32_t, so they stay right when the 32-bit count
// wraps.
uint32_t Now() { return FrameClock ? FrameClock() : TickCount(); }

std::string Hex8(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

std::string ModeText() {
    return std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + " High Color(16 bit)";
}

// Null entries are skipped because an activation message or a rebuild can come before
// CreateMainWindow has made all four.
void ActivateAuxSurfaces() {
    for (TSurf* s : {g_podkladFalse, g_podkladTrue, g_mouseSurf, g_mysBuf})
        if (s) s->Activate();
}

void ReadWindowRects() {
    const TDisplayRect w = DisplayWindowRect();
    SavedWindowRect = TRect{w.x, w.y, w.x + w.width, w.y + w.height};
    ClientRect = TRect{0, 0, w.width, w.height};
    ClientRectScreen = SavedWindowRect;
}

// Dropped while the program is inactive or the display is not ready, so a rebuild cannot start
// inside another. Lowering DisplayReady makes IdleFrame and the WM_MOVE handler stand back until
// the surfaces are whole again.
void ToggleOrRecreate(bool toggle) {
    if (!(AppActive && DisplayReady)) return;
    DisplayReady = false;
    if (toggle) {
        // Read while it is still a window: the full-screen branch of InitPrimarySurfaces
        // overwrites the two client rectangles but leaves SavedWindowRect alone.
        if (Windowed) ReadWindowRects();
        // Has to flip before ReinitSurfaces, which reads it to choose between window and full
        // screen.
        Windowed = !Windowed;
    }
    ReinitSurfaces();
    DisplayReady = true;
}

// A key passes through up to four stages: moving the window, the developer keys, the key hook, and
// last the built-in function keys or the desktop. A stage that returns early keeps the key from
// the later ones.
int64_t KeyDown(uint16_t key) {
    // With Tab held the arrows move the window by 8 pixels.
    if (KeyHeld(VK_TAB) && key >= VK_LEFT && key <= VK_DOWN) {
        // The arrow codes are consecutive (left, up, right, down), so the range test admits just
        // these four and each changes one axis.
        const TDisplayRect w = DisplayWindowRect();
        const int32_t dx = key == VK_LEFT ? -8 : key == VK_RIGHT ? 8 : 0;
        const int32_t dy = key == VK_UP ? -8 : key == VK_DOWN ? 8 : 0;
        MoveDisplayWindow(w.x + dx, w.y + dy);
        return 0;
    }
    const uint8_t mods = HeldModifiers();
    // Ctrl without Alt, by the modifier bits of TKeyHook. F11 and F12 end here, while F5 and F8 go
    // on to the hook, and F8 then also invalidates the desktop below.
    if ((mods & 4) && !(mods & 2) && DeveloperMode) {
        if (key == VK_F5) DesktopHooks().ShowTestDialog();
        if (key == VK_F8) DesktopHooks().ShowColorDialog();
        if (key == VK_CANCEL) FatalExitBox("Bye!");
        if (key == VK_F11) {
            if (StopAllSoundsHook) StopAllSoundsHook();
            return 0;
        }
        if (key == VK_F12) {
            SaveGamePicture(false);
            return 0;
        }
    }
    // The hook gets the key's address and may replace it, so the tests below act on the key it
    // leaves behind. An exception from the hook is dropped and the key is still handled.
    try {
        if (g_keyDown) g_keyDown(&key, mods);
    } catch (const std::exception&) {
    }
    // Posted rather than called, so the display is rebuilt in a message of its own, after this key
    // is finished.
    if (key == VK_F6) PostWinMessage(WM_COMMAND, kCommandToggleWindow, 0);
    else if (key == VK_F8) DesktopHooks().InvalidateDesktop();
    else if (key == VK_F12) SaveScreenshot();
    else DesktopHooks().DispatchInput(WM_KEYDOWN, key, 0);
    return 0;
}

// Handles one message and returns 0 for all of them; exceptions are left to WndProc. Mouse
// messages are recognised by range after the switch, since they share one path.
int64_t Dispatch(uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
    case WM_DESTROY:
        ProgramClosing = true;
        DebugLog(2, "wm_destroy");
        PostQuitWinMessage(0);
        return 0;
    case WM_MOVE:
        if (AppActive && DisplayReady && Windowed) ReadWindowRects();
        return 0;
    // A minimised window lowers AppActive, so IdleFrame returns false and the message loop waits
    // instead of painting.
    case WM_SIZE: AppActive = !(wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE); return 0;
    case WM_CLOSE: {
        // A second close request while closing (SDL sends one for the window and one to quit) is dropped.
        // The system's request (the window's close button, a signal, the
        // session's end) goes through while a modal form is open too: a
        // modal form's loop ends at the quit message, and the watchdog ends
        // the program should the closing hang.
        const bool system = wParam == kCloseFromSystem;
        if (ProgramClosing || (!g_quitAsked && !system && DesktopHooks().RefusesClose())) return 0;
        // QuitGame starts the watchdog itself; a system request has not been through there, so it
        // starts here, before the worker threads are waited out.
        if (system) StartAutoShutdown();
        ProgramClosing = true;
        DebugLog(2, "wm_close");
        DesktopHooks().StopWorkerThreads();
        // Called directly, so the quit message is posted within this same message and no other
        // message can come between.
        return Dispatch(WM_DESTROY, 0, 0);
    }
    case WM_ACTIVATEAPP: {
        // The old state is needed because the auxiliary surfaces are reactivated only on the
        // change from inactive to active.
        const bool was = AppActive;
        AppActive = wParam == 1 || wParam == 2;
        if (AppActive && !was) ActivateAuxSurfaces();
        // A window keeps running without the focus; only full screen pauses. With wParam 0 the
        // line above gives false, and Windowed turns it back to true.
        AppActive = AppActive || Windowed;
        // Alt's own release can go to another program during Alt+Tab, so one is posted here to
        // keep the key from seeming held.
        if (AppActive) PostWinMessage(WM_KEYUP, VK_MENU, 0);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return KeyDown(static_cast<uint16_t>(wParam));
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        uint16_t key = static_cast<uint16_t>(wParam);
        try {
            if (g_keyUp) g_keyUp(&key, HeldModifiers());
        } catch (const std::exception&) {
        }
        DesktopHooks().DispatchInput(message, key, lParam);
        return 0;
    }
    case WM_CHAR: DesktopHooks().DispatchInput(message, wParam, lParam); return 0;
    case WM_COMMAND:
        switch (LowWord(wParam) & 0xFFFF) {
        case kCommandQuit:
            // Unlike QuitGame this leaves g_quitAsked alone, so an open modal form can refuse the
            // close here and once more when WM_CLOSE arrives.
            if (!DesktopHooks().RefusesClose()) PostWinMessage(WM_CLOSE);
            break;
        case kCommandToggleWindow: ToggleOrRecreate(true); break;
        case kCommandRecreate: ToggleOrRecreate(false); break;
        default: break;
        }
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == kCommandToggleWindow || wParam == SC_MAXIMIZE) PostWinMessage(WM_COMMAND, kCommandToggleWindow);
        return 0;
    case WM_TIMER:
        // The repeated move goes through the mouse path below, which arms the timer again. Setting
        // MouseRepeatInterval to 0 stops the repeats.
        if (wParam == kRepeatTimer && MouseRepeatInterval != 0) PostWinMessage(WM_MOUSEMOVE, LastMouseMoveW, LastMouseMoveL);
        return 0;
    default: break;
    }
    if ((message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSEWHEEL) {
        if (message == WM_MOUSEMOVE) {
            LastMouseMoveW = wParam;
            LastMouseMoveL = lParam;
        }
        DesktopHooks().SignalMouseEvent();
        DesktopHooks().DispatchInput(message, wParam, lParam);
        // The atomic is read once, so the value tested is the value used. Killing and setting the
        // timer restarts its period: with an interval of 100, a move is repeated after 100 ms
        // without mouse input.
        if (const int32_t interval = MouseRepeatInterval; interval != 0) {
            KillWinTimer(kRepeatTimer);
            SetWinTimer(kRepeatTimer, static_cast<uint32_t>(interval));
        }
    }
    return 0;
}

// Draw lock held for a scope, also when an exception passes.
struct TDrawLockScope {
    TDrawLockScope() { LockDraw(); }
    ~TDrawLockScope() { UnlockDraw(); }
};

// Called by IdleFrame with the draw lock held. The rectangles count for one presented frame and
// are then cleared; an empty list means the whole frame. Without a back surface nothing is
// presented or counted, and the list is kept.
void Present() {
    if (!BackSurf || !BackSurf->Exists()) return;
    PresentFrame(BackSurf->Memory(), BackSurf->MemoryPitch(), g_presentRects.data(),
                 static_cast<int32_t>(g_presentRects.size()));
    g_presentRects.clear();
    ++g_presented;
}

} // namespace

// A newer error replaces one not yet taken. The flag goes up after the text is stored, both under
// the lock.
void SetPendingWndProcError(const std::string& text) {
    std::lock_guard<std::mutex> l(g_errorLock);
    g_pendingError = text;
    g_errorWaiting = true;
}

std::optional<std::string> TakePendingWndProcError() {
    if (!g_errorWaiting) return std::nullopt;
    std::lock_guard<std::mutex> l(g_errorLock);
    g_errorWaiting = false;
    auto e = std::move(g_pendingError);
    // A moved-from optional still counts as holding a value, so it has to be emptied explicitly.
    g_pendingError.reset();
    if (e) g_raisedError = e;
    return e;
}

std::optional<std::string> RaisedWndProcError() {
    std::lock_guard<std::mutex> l(g_errorLock);
    return g_raisedError;
}

// The width includes a minus sign: 7 gives "0007", 12345 stays as it is and -5 gives "-005".
std::string IntToStr4(int64_t value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(value));
    return buf;
}

int64_t PresentedFrames() { return g_presented; }

// Turns edges into position and size: left 10, top 20, right 30, bottom 50 becomes 20 wide and 30
// high at (10, 20).
void AddPresentRect(const TRect& r) {
    g_presentRects.push_back(TDisplayRect{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top});
}

void LogSystemInfo() {
    // The display library's version stands where the system's was, the
    // desktop size as it was.
    const TDisplayInfo info = DisplayInfo();
    std::ostringstream s;
    // std::hex takes effect only after the version numbers, so those are decimal and the desktop
    // size is hexadecimal: 1920 x 1080 ends the line with "[1A7803D438]".
    s << "FLAGS:1" << info.major << "2" << info.minor << "3" << (info.patch + 2134) << " [1A" << std::hex
      << info.desktopWidth << "3D" << info.desktopHeight << "]";
    DebugLog(2, s.str());
}

[[noreturn]] void FatalDisplayError(uint32_t code, const std::string& text) {
    ReleaseAllObjects();
    std::string t = text;
    // A text that starts with a space goes out unchanged; any other gets the code, for example " .
    // (Error code 00000001)". An empty text is tested first because t[0] is then no character.
    if (t.empty() || t[0] != ' ') t += " . (Error code " + Hex8(code) + ")";
    DebugLog(2, t);
    // FatalExitBox does not come back, so the logs have to be flushed before it.
    FlushDebugLogs();
    FatalExitBox(t);
}

// Sets the display mode chosen by Windowed and fits both screen surfaces to it. PrimSurf and
// BackSurf must exist already, as they are used without a test. A failed mode ends in
// FatalDisplayError, so a return means success and the result is 0.
int32_t InitPrimarySurfaces() {
    DebugLog(2, "(Re)initializing primary & back surfaces.");
    std::string error;
    TDisplayFailure f;
    if (Windowed) {
        DebugLog(2, "Running in window. ReqScrDim:" + std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight));
        SingleBackBuffer = true;
        f = ResetDisplay(ScreenWidth, ScreenHeight, true, &error);
        ReadWindowRects();
        if (f != TDisplayFailure::None) {
            DebugLog(2, error);
            FatalDisplayError(1, "Cannot run in a WINDOW with current desktop settings. Try setting your desktop to " +
                                     ModeText());
        }
    } else {
        DebugLog(2, "Running in FullScreen mode. ReqScrDim:" + std::to_string(ScreenWidth) + "x" +
                        std::to_string(ScreenHeight));
        f = ResetDisplay(ScreenWidth, ScreenHeight, false, &error);
        ClientRect = ClientRectScreen = TRect{0, 0, ScreenWidth, ScreenHeight};
        SingleBackBuffer = false;
        if (f != TDisplayFailure::None) {
            DebugLog(2, error);
            FatalDisplayError(1, "Video mode " + ModeText() + " is not available. Try lower resolution");
        }
    }
    // The frame is RGB565; the gamma ramp goes to the window, or by table at upload.
    Display565 = true;
    GammaRampSetter = [](const TGammaRamp& ramp) {
        SetDisplayGamma(ramp.red.data(), ramp.green.data(), ramp.blue.data());
    };
    // Repeated after each mode reset, with the setter above already in place, so the new display
    // gets the current brightness and gamma.
    ApplyGammaRamp(Brightness, Gamma);
    DesktopHooks().InvalidateDesktop();
    for (TSurf* s : {PrimSurf, BackSurf}) {
        s->SetSize(ScreenWidth, ScreenHeight, true);
        s->FillRect(0, 0, ScreenWidth, ScreenHeight, 0);
    }
    LetterSpacing = ScreenWidth == 640 ? 0 : 1;
    return 0;
}

// Only deactivates the two surfaces; the objects live on for InitPrimarySurfaces to size again.
// The null tests matter because FatalDisplayError can come here before CreateMainWindow has made
// them.
int32_t ReleaseAllObjects() {
    DebugLog(2, "ReleaseAllObjects");
    if (BackSurf) BackSurf->Deactivate();
    if (PrimSurf) PrimSurf->Deactivate();
    return 0;
}

int32_t ReinitSurfaces() {
    // The same lock IdleFrame presents under, held over the whole rebuild so that no holder of it
    // meets half-built surfaces.
    TDrawLockScope lock;
    ReleaseAllObjects();
    const int32_t r = InitPrimarySurfaces();
    ActivateAuxSurfaces();
    return r;
}

// Keeps the top left corner and moves the other: left 100 with a ScreenWidth of 800 gives right
// 900.
void OnScreenModeChange() {
    SavedWindowRect.Right = SavedWindowRect.Left + ScreenWidth;
    SavedWindowRect.Bottom = SavedWindowRect.Top + ScreenHeight;
    if (g_windowMade) ReinitSurfaces();
}

// May be called again: the old picture is deleted before its replacement is made, and deleting a
// null entry on the first call does nothing.
void LoadMouseCursors() {
    static const char* const kImages[3] = {"sipka2", "sipka_hodiny", "sipka_dead"};
    for (int i = 0; i < 3; ++i) {
        delete g_cursors[i];
        g_cursors[i] = new TSurf("MouseCursor" + std::to_string(i));
        g_cursors[i]->systemMemory = true;
        g_cursors[i]->SetImageFile(std::string(kImages[i]) + ".tga");
        g_cursors[i]->Activate();
    }
}

// The order matters: the display is opened first, then the screen surfaces are made and sized,
// then the desktop, the cursor pictures and the auxiliary surfaces, and last the worker threads
// start. Either display failure ends the program, with code 1 when no window could be made and 2
// otherwise.
void CreateMainWindow(TKeyHook keyDown, TKeyHook keyUp) {
    g_keyDown = std::move(keyDown);
    g_keyUp = std::move(keyUp);
    FlipIndex = 0;
    Windowed = WindowedAtStart;
    ProgramClosing = false;
    g_quitSent = false;
    g_quitAsked = false;
    g_presented = 0;
    SetSurfaceMainThread();
    if (!FrameTimer) FrameTimer = new TTickTimerSystem();
    std::string error;
    DebugLog(2, "Preparing to DirectDrawCreate");
    SetDisplayVSync(!NoVSync);
    const TDisplayFailure f = OpenDisplay("Korvath", ScreenWidth, ScreenHeight, Windowed, &error);
    if (f == TDisplayFailure::NoWindow) {
        DebugLog(2, error);
        FatalDisplayError(1, "CreateWindow Failed");
    }
    if (f != TDisplayFailure::None) {
        DebugLog(2, error);
        FatalDisplayError(2, "DirectDrawCreate FAILED");
    }
    ReadWindowRects();
    LogSystemInfo();
    DebugLog(2, "Finished DirectDrawCreate");
    if (!PrimSurf) PrimSurf = new TSurf("PrimSurf", nullptr, false);
    if (!BackSurf) BackSurf = new TSurf("BackSurf", nullptr, false);
    g_windowMade = true;
    InitPrimarySurfaces();
    DesktopHooks().CreateDesktop(ScreenWidth, ScreenHeight);
    g_mouseSurf = new TSurf("MouseSurf");
    g_mouseSurf->colorKey = static_cast<int32_t>(0x80000000u);
    g_mouseSurf->SetImageFile("sipka2.tga");
    LoadMouseCursors();
    DesktopHooks().SelectCursorImage(0);
    g_podkladFalse = new TSurf("PodkladFalse");
    g_podkladFalse->SetSize(64, 64, true);
    g_podkladTrue = new TSurf("PodkladTrue");
    g_podkladTrue->SetSize(64, 64, true);
    g_mysBuf = new TSurf("MysBuf");
    g_mysBuf->SetSize(128, 128, true);
    for (auto [name, image] : {std::pair{"ScrollbarImages", "ScrollbarImage.tga"}, {"FaceIconsSurf", "FaceIcons.tga"}}) {
        TSurf* s = new TSurf(name);
        s->colorKey = 255;
        s->SetImageFile(image);
    }
    bool all = false;
    // Tries again until all four are active in the same pass, or until the program is closing.
    while (!all && !ProgramClosing) {
        all = true;
        // Activate stands on the left of && so that it runs for each surface even after an earlier
        // one failed.
        for (TSurf* s : {g_podkladFalse, g_podkladTrue, g_mouseSurf, g_mysBuf}) all = s->Activate() && all;
    }
    // The system cursor stays unless the toolkit draws its own.
    if (DesktopHooks().DrawsCursor()) ShowSystemCursor(false);
    DesktopHooks().LoadDialogFrameImages(true);
    LastIdleTime = Now();
    DesktopHooks().StartWorkerThreads();
    g_statsStart = Now();
    // Raised last: until now IdleFrame paints nothing and mode switches are ignored.
    DisplayReady = true;
}

uint32_t LastPaintTime() { return g_paintTime; }

// Returns true after a painted frame, so the loop comes straight back, and false when inactive or
// not ready, so the loop sleeps until a message. The music hook runs in both cases.
bool IdleFrame() {
    LastIdleTime = Now();
    if (UpdateMusicHook) UpdateMusicHook(false);
    if (!(AppActive && DisplayReady)) return false;
    FrameTimer->Step();
    TDesktopHooks& hooks = DesktopHooks();
    const uint32_t paintStart = Now();
    hooks.PaintDesktop(*BackSurf);
    // Covers the desktop's paint alone, without the statistics line, the cursor or the wait for
    // the display.
    g_paintTime = Now() - paintStart;
    if (FpsCounterEnabled) DrawFrameStats();
    {
        // One back buffer: a drawn cursor goes in just before the upload and out right after it.
        TDrawLockScope lock;
        hooks.UpdateCursorSprite();
        // Alternates 0, -1, 0 from frame to frame in full screen; in a window it stays as it is.
        if (!Windowed) FlipIndex = FlipIndex == 0 ? -1 : 0;
        hooks.DrawCursorAt();
        Present();
        hooks.RestoreCursorBackground();
    }
    // One frame a display refresh: the present waited for the vertical
    // blank, or the loop sleeps out the rest of the period.
    if (FramePacing && !FrameClock) WaitForNextFrame();
    // The test setting: after so many frames the program quits as the user would.
    if (QuitAfterFrames > 0 && g_presented >= QuitAfterFrames && !g_quitSent) {
        g_quitSent = true;
        QuitGame();
    }
    return true;
}

// Runs four frames back to back without handling messages between them and ignores whether they
// painted.
void RunIdleFrames() {
    for (int i = 0; i < 4; ++i) IdleFrame();
}

void DrawFrameStats() {
    try {
        if (!BackSurf || !BackSurf->Lock()) return;
        const uint32_t now = Now();
        const uint32_t elapsed = now - g_statsStart;
        // The rate below divides by elapsed, so a call within the same millisecond as the restart
        // draws no line.
        if (elapsed > 0) {
            const auto piece = [](std::string s) { return s.size() > 255 ? s.substr(0, 255) : s; };
            // Calls per second: 150 calls in 2000 ms give 150 / 2.0 = 75.
            const int32_t sps = static_cast<int32_t>(std::nearbyint(g_spsCount / (elapsed / 1000.0)));
            std::string line = piece("FPS: " + IntToStr4(FrameTimer->GetRate()));
            line = piece(line + " AFPS: " + IntToStr4(FrameTimer->GetAverageRate()));
            line = piece(line + " TPS: " + IntToStr4(FrameTimer->Rate()));
            line = piece(line + " SPS: " + IntToStr4(sps));
            line = piece(line + " tck: " + IntToStr4(GameTickCounterHook ? GameTickCounterHook() : 0));
            if (NetworkQueueTextHook) line = piece(line + NetworkQueueTextHook());
            std::u16string wide(line.begin(), line.end());
            BackSurf->TextRect(3, 3, ScreenWidth, 0, 65, wide, 0xFFFFFF, -1, 0);
        }
        // The count starts afresh after more than two seconds, so the rate follows recent frames
        // and not the whole run.
        if (elapsed > 2000) {
            g_statsStart = now;
            g_spsCount = 0;
        }
        BackSurf->Unlock();
    } catch (const std::exception&) {
        if (BackSurf) BackSurf->Unlock();
    }
}

// Keeps exceptions from leaving the window procedure. A text containing "socket" is dropped
// without a log entry; any other is logged and parked for RunMessageLoop to throw. The message
// then counts as handled with 0.
int64_t WndProc(uint32_t message, uint64_t wParam, int64_t lParam) {
    try {
        return Dispatch(message, wParam, lParam);
    } catch (const std::exception& e) {
        const std::string text = e.what();
        if (text.find("socket") == std::string::npos) {
            DebugLog(16, "WndProc reached with exception:");
            DebugLog(16, "-> " + text);
            SetPendingWndProcError(text);
        }
        return 0;
    }
}

int32_t RunMessageLoop(const std::function<bool()>& idle) {
    for (;;) {
        TWinMessage m;
        while (PeekWinMessage(m)) {
            if (m.message == WM_QUIT) return static_cast<int32_t>(m.wParam);
            WndProc(m.message, m.wParam, m.lParam);
            // Asked after each message, so the error is thrown before the next message is handled.
            if (auto e = TakePendingWndProcError()) throw Error("WndProc: " + *e);
        }
        if (!idle || !idle()) WaitWinMessage();
    }
}

void QuitGame() {
    StartAutoShutdown();
    if (TimingDemo && TimingStatsHook) TimingStatsHook();
    // Set before the post, because Dispatch reads it to let the close through over an open modal
    // form.
    g_quitAsked = true;
    PostWinMessage(WM_CLOSE);
}

void SendKeyDown(uint16_t key) { PostWinMessage(WM_KEYDOWN, key, 0); }

void CountSPS() { ++g_spsCount; }

// Worker threads stop before any surface goes. Without final, the window closes but the surfaces
// and the desktop are kept.
void ShutdownDisplay(bool final) {
    // The system cursors made from the cursor pictures go before the pictures and the window.
    DesktopHooks().StopWorkerThreads();
    DisplayReady = false;
    if (final) {
        DebugLog(2, "Desktop.Hide");
        DesktopHooks().HideDesktop();
        FreeSurfaceList();
        // The list has just freed these surfaces; a pointer left behind would be used by
        // ActivateAuxSurfaces or deleted again by LoadMouseCursors.
        g_mouseSurf = g_podkladFalse = g_podkladTrue = g_mysBuf = nullptr;
        for (TSurf*& c : g_cursors) c = nullptr;
        ReleaseAllObjects();
        delete PrimSurf;
        delete BackSurf;
        // Counted after the last delete, so anything above zero is a surface still held somewhere.
        const int64_t left = LiveSurfaceBlocks();
        if (left != 0)
            ShowMessageBox("Debug warning", std::to_string(left) + " surface(s) not correctly released.",
                           TMsgButtons::Ok, TMsgKind::Warning, TMsgAnswer::Ok);
        if (StopSoundSystemHook) StopSoundSystemHook();
    }
    // Dropped before the display closes, so a later gamma change does not reach a closed window.
    GammaRampSetter = nullptr;
    CloseDisplay();
    g_windowMade = false;
}

} // namespace korv
