#include "platform/display.h"

#include <cstdlib>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/video_lock.h"
#include "platform/x11_window.h"

namespace korv::platform {
namespace {

struct TBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const TBorders&) const = default;
};

struct TDisplay {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int32_t width = 0, height = 0;
    bool windowed = true;
    bool gammaTable = false;
    bool vsync = false;            // the present waits for the vertical blank
    bool stale = true;             // the window does not show the last upload
    std::vector<uint16_t> shown;   // the last whole frame uploaded (before the gamma table)
    int64_t shows = 0;             // frames given to the window
    uint32_t shown_at = 0;         // SDL's milliseconds at the last show
    std::chrono::steady_clock::time_point next_frame{};
    std::vector<uint16_t> table;   // 65536 entries while gammaTable
    std::vector<uint16_t> staging; // one frame row block for the table path
    TBorders borders;              // the window manager's frame, as the window was placed with it
    bool placedByHand = false;     // the X window was put over the display by hand
};

TDisplay g_display;
// An unchanged frame is shown again after this long.
constexpr uint32_t kReshowMs = 500;

// The pop-up: a borderless window of its own size, no scaling.
struct TPopup {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int32_t width = 0, height = 0;
};

TPopup g_popup;

bool EnsureVideo(std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0) return true;
    if (error) *error = SDL_GetError();
    return false;
}

TDisplayFailure MakeTexture(std::string* error) {
    if (g_display.texture) SDL_DestroyTexture(g_display.texture);
    g_display.texture = SDL_CreateTexture(g_display.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                          g_display.width, g_display.height);
    if (!g_display.texture) {
        if (error) *error = SDL_GetError();
        return TDisplayFailure::NoTexture;
    }
    // The frame keeps its size; the renderer scales it into the window and
    // turns mouse positions back into frame pixels.
    SDL_RenderSetLogicalSize(g_display.renderer, g_display.width, g_display.height);
    g_display.shown.clear();
    SDL_SetRenderDrawColor(g_display.renderer, 0, 0, 0, 255);
    return TDisplayFailure::None;
}

// A window of the frame's size, made smaller (the frame scaled, keeping its
// shape) where the desktop's usable area cannot hold it with its borders,
// and centred in that area, borders included, whenever its size changes or
// the window manager makes its borders known. Full screen is the display's
// size; on an X server without a window manager the window is put there by
// hand (and back again).
void ApplyWindowMode(bool place = false) {
    SDL_Window* window = g_display.window;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_SetWindowFullscreen(window, g_display.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    const bool byHand = X11WithoutWindowManager(window);
    if (!g_display.windowed) {
        SDL_Rect bounds{};
        if (byHand && SDL_GetDisplayBounds(display, &bounds) == 0) {
            X11PlaceWindow(window, bounds.x, bounds.y, bounds.w, bounds.h);
            g_display.placedByHand = true;
        }
        return;
    }
    int32_t w = g_display.width, h = g_display.height;
    SDL_Rect usable{};
    const bool area = SDL_GetDisplayUsableBounds(display, &usable) == 0;
    TBorders& b = g_display.borders;
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) b = TBorders{};
    int32_t x = 0, y = 0;
    if (area) {
        const int32_t room_w = usable.w - b.left - b.right, room_h = usable.h - b.top - b.bottom;
        if (room_w > 0 && room_h > 0 && (w > room_w || h > room_h)) {
            const double scale = std::min(static_cast<double>(room_w) / w, static_cast<double>(room_h) / h);
            w = std::max<int32_t>(1, static_cast<int32_t>(w * scale));
            h = std::max<int32_t>(1, static_cast<int32_t>(h * scale));
        }
        // The window's position is its inside's: the title bar stays on the screen.
        x = usable.x + b.left + std::max(0, room_w - w) / 2;
        y = usable.y + b.top + std::max(0, room_h - h) / 2;
    }
    int32_t cw = 0, ch = 0;
    SDL_GetWindowSize(window, &cw, &ch);
    if (cw == w && ch == h && !place && !g_display.placedByHand) return;
    SDL_SetWindowSize(window, w, h);
    if (area) SDL_SetWindowPosition(window, x, y);
    else
        SDL_SetWindowPosition(window, static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                              static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
    if (byHand && g_display.placedByHand && area) X11PlaceWindow(window, x, y, w, h);
    g_display.placedByHand = false;
}

// The display's refresh period; 60 Hz where the driver names no rate.
std::chrono::microseconds RefreshPeriod() {
    SDL_DisplayMode mode{};
    int hz = 0;
    if (g_display.window && SDL_GetWindowDisplayMode(g_display.window, &mode) == 0) hz = mode.refresh_rate;
    if (hz <= 0 || hz > 1000) hz = 60;
    return std::chrono::microseconds(1000000 / hz);
}

void Upload(const uint16_t* pixels, int32_t pitch, const SDL_Rect& r) {
    const uint8_t* src = reinterpret_cast<const uint8_t*>(pixels) + static_cast<intptr_t>(r.y) * pitch + r.x * 2;
    if (!g_display.gammaTable) {
        SDL_UpdateTexture(g_display.texture, &r, src, pitch);
        return;
    }
    g_display.staging.resize(static_cast<size_t>(r.w) * r.h);
    uint16_t* out = g_display.staging.data();
    for (int y = 0; y < r.h; ++y) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(src + static_cast<intptr_t>(y) * pitch);
        for (int x = 0; x < r.w; ++x) *out++ = g_display.table[row[x]];
    }
    SDL_UpdateTexture(g_display.texture, &r, g_display.staging.data(), r.w * 2);
}

// The texture, scaled into the window.
void Show() {
    std::lock_guard<std::mutex> lock(VideoLock());
    SDL_RenderClear(g_display.renderer);
    SDL_RenderCopy(g_display.renderer, g_display.texture, nullptr, nullptr);
    SDL_RenderPresent(g_display.renderer);
    g_display.stale = false;
    g_display.shown_at = SDL_GetTicks();
    ++g_display.shows;
}

void DestroyWindow(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture) {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

} // namespace

TDisplayFailure OpenDisplay(const std::string& title, int32_t width, int32_t height, bool windowed,
                            std::string* error) {
    if (g_display.window) return ResetDisplay(width, height, windowed, error);
    if (!EnsureVideo(error)) return TDisplayFailure::NoWindow;
    g_display.width = width;
    g_display.height = height;
    g_display.windowed = windowed;
    const Uint32 flags = SDL_WINDOW_SHOWN | (windowed ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    g_display.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, flags);
    if (!g_display.window) {
        if (error) *error = SDL_GetError();
        return TDisplayFailure::NoWindow;
    }
    g_display.renderer = SDL_CreateRenderer(g_display.window, -1, 0);
    if (!g_display.renderer) g_display.renderer = SDL_CreateRenderer(g_display.window, -1, SDL_RENDERER_SOFTWARE);
    if (!g_display.renderer) {
        if (error) *error = SDL_GetError();
        CloseDisplay();
        return TDisplayFailure::NoRenderer;
    }
    SDL_RenderSetVSync(g_display.renderer, g_display.vsync ? 1 : 0);
    const TDisplayFailure f = MakeTexture(error);
    if (f != TDisplayFailure::None) CloseDisplay();
    if (f == TDisplayFailure::None) ApplyWindowMode();
    return f;
}

bool SetDisplayVSync(bool on) {
    g_display.vsync = on;
    if (!g_display.renderer) return true;
    return SDL_RenderSetVSync(g_display.renderer, on ? 1 : 0) == 0;
}

void WaitForNextFrame() {
    using clock = std::chrono::steady_clock;
    const auto period = RefreshPeriod();
    const auto now = clock::now();
    // A frame that took longer than its period starts the count again
    // instead of running the following ones without a pause.
    if (g_display.next_frame <= now || g_display.next_frame > now + period) {
        g_display.next_frame = now + period;
        return;
    }
    std::this_thread::sleep_until(g_display.next_frame);
    g_display.next_frame += period;
}

TDisplayFailure ResetDisplay(int32_t width, int32_t height, bool windowed, std::string* error) {
    if (!g_display.window) return TDisplayFailure::NoWindow;
    const bool resized = width != g_display.width || height != g_display.height;
    g_display.width = width;
    g_display.height = height;
    g_display.windowed = windowed;
    g_display.stale = true;
    ApplyWindowMode();
    if (resized || !g_display.texture) return MakeTexture(error);
    return TDisplayFailure::None;
}

void CloseDisplay() {
    ClosePopupWindow();
    DestroyWindow(g_display.window, g_display.renderer, g_display.texture);
    const bool vsync = g_display.vsync;
    g_display = TDisplay{};
    g_display.vsync = vsync;
}

bool DisplayOpen() { return g_display.window != nullptr; }

bool VideoDisplayExpected() {
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v != nullptr && *v != 0) return true;
    return false;
}
int32_t DisplayFrameWidth() { return g_display.width; }
int32_t DisplayFrameHeight() { return g_display.height; }
uint32_t DisplayWindowId() { return g_display.window ? SDL_GetWindowID(g_display.window) : 0; }

TDisplayRect DisplayWindowRect() {
    TDisplayRect r;
    if (!g_display.window) return r;
    SDL_GetWindowPosition(g_display.window, &r.x, &r.y);
    SDL_GetWindowSize(g_display.window, &r.width, &r.height);
    return r;
}

void MoveDisplayWindow(int32_t left, int32_t top) {
    if (g_display.window) SDL_SetWindowPosition(g_display.window, left, top);
}

bool DisplayHasFocus() {
    return g_display.window && (SDL_GetWindowFlags(g_display.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void PresentFrame(const uint16_t* pixels, int32_t pitch, const TDisplayRect* rects, int32_t count) {
    if (!g_display.texture || !pixels) return;
    const SDL_Rect frame{0, 0, g_display.width, g_display.height};
    if (count > 0) {
        for (int32_t i = 0; i < count; ++i) {
            const SDL_Rect want{rects[i].x, rects[i].y, rects[i].width, rects[i].height};
            SDL_Rect r;
            if (SDL_IntersectRect(&want, &frame, &r) == SDL_TRUE) Upload(pixels, pitch, r);
        }
        g_display.shown.clear();
        Show();
        return;
    }
    // A whole frame: only the band of rows that differ from the last one is
    // uploaded, and a frame equal to it is not shown again (a menu repaints
    // the same picture every frame; showing it costs the renderer a scaled
    // copy of the window each time).
    const size_t w = static_cast<size_t>(frame.w);
    const auto row = [&](int32_t y) {
        return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                 static_cast<intptr_t>(y) * pitch);
    };
    const auto same = [&](int32_t y) {
        return std::equal(row(y), row(y) + w, g_display.shown.data() + static_cast<size_t>(y) * w);
    };
    int32_t first = 0, last = frame.h - 1;
    if (g_display.shown.size() == w * frame.h) {
        while (first <= last && same(first)) ++first;
        while (last >= first && same(last)) --last;
    } else {
        g_display.shown.assign(w * frame.h, 0);
    }
    if (first > last) {
        // The window manager can resize, map or uncover the window without
        // a word to the program; an unchanged frame is shown again now and
        // then so that the window never keeps a wrong picture for long.
        if (g_display.stale || SDL_GetTicks() - g_display.shown_at >= kReshowMs) Show();
        return;
    }
    for (int32_t y = first; y <= last; ++y) std::copy(row(y), row(y) + w, g_display.shown.data() + y * w);
    Upload(pixels, pitch, SDL_Rect{0, first, frame.w, last - first + 1});
    Show();
}

void NoteWindowEvent() {
    g_display.stale = true;
    if (!g_display.window || !g_display.windowed) return;
    // The window manager tells its borders once it has framed the window:
    // the window is fitted and placed again with them.
    TBorders now;
    if (SDL_GetWindowBordersSize(g_display.window, &now.top, &now.left, &now.bottom, &now.right) != 0) return;
    if (!(now == g_display.borders)) ApplyWindowMode(true);
}

int64_t DisplayShownFrames() { return g_display.shows; }

bool OpenPopupWindow(int32_t left, int32_t top, int32_t width, int32_t height, std::string* error) {
    ClosePopupWindow();
    if (!g_display.window || width <= 0 || height <= 0) {
        if (error) *error = "no main window";
        return false;
    }
    // A pop-up menu window stays above its owner and keeps out of the task bar.
    const Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP |
                         SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SHOWN;
    g_popup.window = SDL_CreateWindow("", left, top, width, height, flags);
    if (g_popup.window) {
        g_popup.renderer = SDL_CreateRenderer(g_popup.window, -1, 0);
        if (!g_popup.renderer) g_popup.renderer = SDL_CreateRenderer(g_popup.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (g_popup.renderer)
        g_popup.texture = SDL_CreateTexture(g_popup.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                            width, height);
    if (!g_popup.texture) {
        if (error) *error = SDL_GetError();
        ClosePopupWindow();
        return false;
    }
    g_popup.width = width;
    g_popup.height = height;
    return true;
}

void PresentPopupFrame(const uint16_t* pixels, int32_t pitch) {
    if (!g_popup.texture || !pixels) return;
    SDL_UpdateTexture(g_popup.texture, nullptr, pixels, pitch);
    SDL_RenderClear(g_popup.renderer);
    SDL_RenderCopy(g_popup.renderer, g_popup.texture, nullptr, nullptr);
    SDL_RenderPresent(g_popup.renderer);
}

void ClosePopupWindow() {
    DestroyWindow(g_popup.window, g_popup.renderer, g_popup.texture);
    g_popup = TPopup{};
}

bool PopupWindowOpen() { return g_popup.window != nullptr; }

TDisplayRect PopupWindowRect() {
    TDisplayRect r;
    if (!g_popup.window) return r;
    SDL_GetWindowPosition(g_popup.window, &r.x, &r.y);
    SDL_GetWindowSize(g_popup.window, &r.width, &r.height);
    return r;
}

bool PopupOffset(uint32_t windowId, int32_t& dx, int32_t& dy) {
    if (!g_popup.window || !g_display.window || windowId != SDL_GetWindowID(g_popup.window)) return false;
    int32_t px = 0, py = 0, mx = 0, my = 0;
    SDL_GetWindowPosition(g_popup.window, &px, &py);
    SDL_GetWindowPosition(g_display.window, &mx, &my);
    dx = px - mx;
    dy = py - my;
    return true;
}

bool ReadPopupPixels(uint16_t* out, int32_t width, int32_t height) {
    if (!g_popup.renderer) return false;
    SDL_Rect r{0, 0, width, height};
    return SDL_RenderReadPixels(g_popup.renderer, &r, SDL_PIXELFORMAT_RGB565, out, width * 2) == 0;
}

bool SetDisplayGamma(const uint16_t* red, const uint16_t* green, const uint16_t* blue) {
    // The next frame goes up whole, through the new ramp.
    g_display.shown.clear();
    if (g_display.window && SDL_SetWindowGammaRamp(g_display.window, red, green, blue) == 0) {
        g_display.gammaTable = false;
        g_display.table.clear();
        return true;
    }
    // The table maps each 565 pixel through the ramps (16-bit ramp values,
    // the top bits of each taken as the new field).
    bool linear = true;
    for (int i = 0; i < 256 && linear; ++i) {
        const int want = i * 257;
        linear = red[i] == want && green[i] == want && blue[i] == want;
    }
    g_display.gammaTable = !linear;
    g_display.table.clear();
    if (linear) return false;
    g_display.table.resize(65536);
    for (uint32_t p = 0; p < 65536; ++p) {
        const uint32_t r = red[((p >> 11) & 31) << 3 | ((p >> 13) & 7)] >> 11;
        const uint32_t g = green[((p >> 5) & 63) << 2 | ((p >> 9) & 3)] >> 10;
        const uint32_t b = blue[(p & 31) << 3 | ((p >> 2) & 7)] >> 11;
        g_display.table[p] = static_cast<uint16_t>(r << 11 | g << 5 | b);
    }
    return false;
}

bool DisplayGammaByTable() { return g_display.gammaTable; }

void ShowSystemCursor(bool show) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

TDisplayInfo DisplayInfo() {
    TDisplayInfo info;
    SDL_version v;
    SDL_GetVersion(&v);
    info.major = v.major;
    info.minor = v.minor;
    info.patch = v.patch;
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        info.desktopWidth = mode.w;
        info.desktopHeight = mode.h;
    }
    return info;
}

bool ReadDisplayPixels(uint16_t* out, int32_t width, int32_t height) {
    if (!g_display.renderer) return false;
    SDL_Rect r{0, 0, width, height};
    return SDL_RenderReadPixels(g_display.renderer, &r, SDL_PIXELFORMAT_RGB565, out, width * 2) == 0;
}

} // namespace korv::platform
