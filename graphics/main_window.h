#pragma once
// The main window and the frame: the window with its two screen surfaces,
// the window procedure every message goes through, the idle procedure that
// paints the desktop into the back buffer and presents it, the frame and
// tick rate counters with their statistics line, the quit request and the
// clean-up of the display at the end.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "graphics/rect.h"
#include "graphics/tick_timer.h"

namespace korv {

class TSurf;

// Window state.
extern bool Windowed;          // window instead of full screen
extern bool WindowedAtStart;   // "DisableFullScreen" or the switch "WINDOW"
extern std::atomic<bool> AppActive;
extern std::atomic<bool> DisplayReady;
extern bool SingleBackBuffer;
extern int32_t FlipIndex;      // 0 or -1
extern std::atomic<uint32_t> LastIdleTime;
extern TRect SavedWindowRect;
extern TRect ClientRect;
extern TRect ClientRectScreen;
extern uint64_t LastMouseMoveW;
extern int64_t LastMouseMoveL;
extern std::atomic<int32_t> MouseRepeatInterval;
extern bool FpsCounterEnabled;  // the statistics line
extern bool DeveloperMode;      // the switch "DEVMODE"
extern bool TimingDemo;         // the switch "TIMEDEMO": the game runs as fast as it can
extern int32_t QuitAfterFrames; // a test setting: quit after this many frames (0: never)
// Whether the frame loop keeps to the display's rate (off for the timing
// demo, which runs as fast as it can, and under a test's own frame clock).
extern bool FramePacing;
extern TTickTimerSystem* FrameTimer;
// The millisecond clock of the frame (the system tick count unless a test gives its own).
extern std::function<uint32_t()> FrameClock;
// How long the last frame's paint of the desktop took, in ms.
uint32_t LastPaintTime();

// The key hooks: (pointer to the virtual key, modifiers: bit 0 Shift, bit 1 Alt, bit 2 Ctrl).
using TKeyHook = std::function<void(uint16_t* key, uint8_t modifiers)>;

// What the frame asks of the layers above that are not the toolkit; each does nothing when unset.
extern std::function<void(bool)> UpdateMusicHook;
extern std::function<void()> StopAllSoundsHook;
// Holds the menu music back: raised at start-up and whenever a game loads or
// a video or sequence plays, lowered by the menus that the music belongs to.
extern bool MenuMusicSuppressed;
extern std::function<void()> StopSoundSystemHook;
extern std::function<int32_t()> GameTickCounterHook;     // "tck" of the statistics line
extern std::function<std::string()> NetworkQueueTextHook; // appended in a multiplayer game
extern std::function<void()> TimingStatsHook;             // the quit of a timing demo prints its figures

// The text of the last exception caught in WndProc; the message loop raises it.
void SetPendingWndProcError(const std::string& text);
std::optional<std::string> TakePendingWndProcError();
// The last text TakePendingWndProcError handed on (the error report names
// the window procedure as the error's source with it).
std::optional<std::string> RaisedWndProcError();

void CreateMainWindow(TKeyHook keyDown, TKeyHook keyUp);
int32_t InitPrimarySurfaces();
int32_t ReinitSurfaces();
int32_t ReleaseAllObjects();
void OnScreenModeChange();
bool IdleFrame();
void RunIdleFrames();
void DrawFrameStats();
int64_t WndProc(uint32_t message, uint64_t wParam, int64_t lParam);
// The program's main loop: messages through WndProc, the idle procedure
// when none waits, a wait when it returns false; ends with WM_QUIT and
// returns its code.
int32_t RunMessageLoop(const std::function<bool()>& idle);
// Ends the program as its own request: starts the shut-down watchdog and
// closes the window even over an open modal form (whose loop then ends).
void QuitGame();
void SendKeyDown(uint16_t key);
void CountSPS();
[[noreturn]] void FatalDisplayError(uint32_t code, const std::string& text);
void ShutdownDisplay(bool final);
void LoadMouseCursors();
void LogSystemInfo();

// Numbers of at least four digits, left-padded with zeros.
std::string IntToStr4(int64_t value);
// Frames presented since the window was made.
int64_t PresentedFrames();
// Rectangles of the back buffer changed in this frame; when none is given
// the whole frame is presented.
void AddPresentRect(const TRect& rect);

} // namespace korv
