#pragma once
// The game's one window: an SDL2 window with a renderer and a streaming
// texture that holds the frame as 16-bit RGB565 pixels. The frame keeps its
// own size and is scaled to the window (in full screen, to the desktop mode).
// The frame is uploaded whole or by changed rectangles. Gamma goes to the
// window's gamma ramp; where the system refuses the ramp, the same ramp is
// applied by a lookup table while uploading.
#include <cstdint>
#include <string>

namespace korv::platform {

struct TDisplayRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

enum class TDisplayFailure { None, NoWindow, NoRenderer, NoTexture };

// Opens the window (or re-uses an open one) with a frame of width x height.
// Windowed: a window of the frame's size, scaled down to fit the desktop
// where it is larger and centred again when it changes size; otherwise full
// screen in the desktop's own mode. On failure the window is closed again and the reason
// (with SDL's text in error) is returned.
TDisplayFailure OpenDisplay(const std::string& title, int32_t width, int32_t height, bool windowed,
                            std::string* error = nullptr);
// Changes the frame size or the window mode of the open display.
TDisplayFailure ResetDisplay(int32_t width, int32_t height, bool windowed, std::string* error = nullptr);
void CloseDisplay();
bool DisplayOpen();
// Whether a window can be expected: a video driver chosen in the environment
// (SDL_VIDEODRIVER), or an X or Wayland display to connect to.
bool VideoDisplayExpected();
int32_t DisplayFrameWidth();
int32_t DisplayFrameHeight();
// The SDL window id of the display, 0 when closed (the translator uses it).
uint32_t DisplayWindowId();
// Window position on the desktop (left, top) and the window size.
TDisplayRect DisplayWindowRect();
void MoveDisplayWindow(int32_t left, int32_t top);
bool DisplayHasFocus();

// Whether a present waits for the display's vertical blank (kept for
// windows opened later). False when the renderer refused it.
bool SetDisplayVSync(bool on);
// Paces the frame loop to the display's refresh rate: sleeps until one
// refresh period after the previous call, unless that moment has passed (a
// present that waited for the blank has already spent it).
void WaitForNextFrame();

// Uploads the frame (pitch in bytes) and shows it: the whole frame when
// count is 0, else only the given rectangles (cut to the frame).
void PresentFrame(const uint16_t* pixels, int32_t pitch, const TDisplayRect* rects = nullptr, int32_t count = 0);
// Something happened to the window (the event translation tells): the next
// present shows the frame even when unchanged (it may have been uncovered,
// resized, restored), and a window whose frame borders the window manager
// has just made known is fitted and placed again with them.
void NoteWindowEvent();
// How many frames the window was given since it was opened (an unchanged
// frame is not given again).
int64_t DisplayShownFrames();

// Hands 256-entry ramps to the window. Returns true when the window took
// them; otherwise they are applied by table at every upload from now on. A
// linear ramp turns the table off.
bool SetDisplayGamma(const uint16_t* red, const uint16_t* green, const uint16_t* blue);
bool DisplayGammaByTable();

// Hides or shows the system's mouse cursor over the window.
void ShowSystemCursor(bool show);

struct TDisplayInfo {
    int32_t major = 0, minor = 0, patch = 0; // the display library's version
    int32_t desktopWidth = 0, desktopHeight = 0;
};
TDisplayInfo DisplayInfo();

// A second window for a pop-up menu: borderless, above the others, at a
// screen position, with its own frame of its own size (not scaled). Only
// one is open at a time; opening another closes the first, and closing the
// display closes it too. Mouse input over it is delivered as if over the
// main window, at main-window coordinates (so beyond its client area).
bool OpenPopupWindow(int32_t left, int32_t top, int32_t width, int32_t height, std::string* error = nullptr);
void PresentPopupFrame(const uint16_t* pixels, int32_t pitch);
void ClosePopupWindow();
bool PopupWindowOpen();
TDisplayRect PopupWindowRect();
// For the input translator: whether the SDL window id is the pop-up's, and
// then the pop-up's position relative to the main window.
bool PopupOffset(uint32_t windowId, int32_t& dx, int32_t& dy);
bool ReadPopupPixels(uint16_t* out, int32_t width, int32_t height);

// Reads back what the window shows, as RGB565 rows of the window size (tests).
bool ReadDisplayPixels(uint16_t* out, int32_t width, int32_t height);

} // namespace korv::platform
