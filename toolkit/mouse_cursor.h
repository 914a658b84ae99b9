#pragma once
// The program's own mouse cursor, a 64 x 64 picture with its hot spot at
// (17, 17). Where the window system takes colour cursors, the picture becomes
// one (made once per picture and frame and kept), which the system moves
// with the mouse even while the main thread is busy; otherwise ("DisableAsyncMouse",
// or a system without colour cursors) the main thread draws the picture
// into every frame before presenting it and takes the picture under it back
// afterwards. The main thread draws and chooses the pictures; a watcher
// thread only hands the window system the busy or dead colour cursor the
// main thread made before.
//
// While the key with virtual-key code 0xC0 (the key left of 1) is held, the
// picture stays where it was when the key went down: the frames carry it
// there and the system cursor is hidden, until the key is released.
//
// When no frame was presented for over 500 ms the busy picture is shown, after
// 60 s the dead one; this is checked at every present and at every loading
// step, and, while the watcher runs, whenever the main thread stalls (not
// while it waits for input); the first frame after a stall brings back the
// normal picture.
//
// The surfaces come from the display set-up: "MouseSurf" (what is drawn),
// "MouseCursor0" to "MouseCursor2" (normal, busy, dead) and "PodkladFalse"
// (the picture under a drawn cursor).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace korv {

class TSurf;
struct tlayer;

namespace platform {
struct TColorCursor;
}

class TMouseCursor {
public:
    static constexpr int32_t kSize = 64, kHotSpot = 17;
    static constexpr uint32_t kBusyAfter = 500, kDeadAfter = 60000;
    static constexpr uint16_t kFreezeKey = 0xC0;
    // The window system's colour cursors (tests put doubles here).
    struct TSystemCursors {
        std::function<platform::TColorCursor*(const uint32_t* argb, int32_t w, int32_t h, int32_t hx, int32_t hy)>
            Create;
        std::function<void(platform::TColorCursor*)> Set;
        std::function<void(platform::TColorCursor*)> Free;
    };
    // What the picture is: (-1 - n, 0) for cursor image n, else the game's (picture, frame).
    using TKey = std::pair<int32_t, int32_t>;

    TMouseCursor();
    ~TMouseCursor();

    // Finds the cursor surfaces by name; false when one is missing.
    bool Bind();
    bool Bound() const { return sprite_ != nullptr; }
    // Frees the colour cursors and forgets the surfaces (the display closes).
    void Release();

    // Copies cursor image n (0 normal, 1 busy, 2 dead) into the picture and shows it.
    void SelectCursorImage(int32_t n);
    // Videos and long loads hold the cursor: it is blank until ResumeMouseThread.
    void PauseMouseThread();
    void ResumeMouseThread();
    // The stall check at now, against the tick of the last frame (LastIdleTime).
    void CheckStall(uint32_t now);
    // The watcher thread: makes the busy and dead colour cursors (main
    // thread), then checks the stall every 10 ms against the system clock.
    // Nothing starts under a test's own frame clock or without colour cursors.
    void StartWatch();
    void StopWatch();
    bool Watching() const { return watch_.joinable(); }
    // One check of the watcher at now (tests call it directly).
    void WatchStep(uint32_t now);
    // Set by the message loop while it waits for input: no stall then.
    std::atomic<bool> MainWaiting{false};
    // At every present: the stall check, the game's cursor layer into the picture, the system cursor.
    void UpdateCursorSprite(uint32_t now);
    // Drawn cursor only: the picture into the back buffer at the pointer, and the background back.
    void DrawCursorAt();
    void RestoreCursorBackground();
    // Whether the frames carry the cursor (no colour cursor in use). While the
    // credits run the frames carry it too: nothing moves it between frames then.
    bool DrawsIntoFrame() const { return AsyncDisabled || refused_ || CreditsRunning || Frozen; }
    // The system cursor in use (nullptr: none; tests).
    platform::TColorCursor* Current() const { return shown_; }
    size_t CachedCursors() const { return cache_.size(); }
    TKey Picture() const { return key_; }

    // Where the drawn cursor's background was saved (top-left; -1000 none).
    int32_t SavedX = -1000, SavedY = -1000;
    std::atomic<bool> Hold{false};
    // Set by the titles and credits form while it runs; the next present hands the cursor to the frames.
    std::atomic<bool> CreditsRunning{false};
    // Set at each present while the freeze key is held; the picture then stays at SavedX, SavedY.
    std::atomic<bool> Frozen{false};
    // 0 normal, 1 busy, 2 dead: the stall picture shown.
    int32_t Stall = 0;
    // The registry's "DisableAsyncMouse": no colour cursor, the frames carry it.
    bool AsyncDisabled = false;
    // The game's 64 x 64 cursor layer copied into the picture at each present, and what it shows.
    const tlayer* GameCursorLayer = nullptr;
    TKey GameCursorKey{0, 0};
    // The pointer position (the input layer's when unset).
    std::function<void(int32_t&, int32_t&)> Pointer;
    TSystemCursors System;

private:
    void ShowPicture();
    // Where the drawn cursor goes: the pointer's place, or the frozen one.
    void CursorCorner(int32_t& x, int32_t& y);
    int32_t frozen_x_ = 0, frozen_y_ = 0;
    void ClearCache();
    // Guards the system cursor in use between the main thread and the watcher.
    std::mutex lock_;
    std::thread watch_;
    std::atomic<bool> stop_watch_{false};
    platform::TColorCursor* stall_cursors_[3] = {};
    TSurf* sprite_ = nullptr;
    TSurf* images_[3] = {};
    TSurf* save_ = nullptr;
    TKey key_{-1, 0};
    bool refused_ = false;
    platform::TColorCursor* shown_ = nullptr;
    std::map<TKey, platform::TColorCursor*> cache_;
    std::vector<uint32_t> argb_;
};

// The one cursor of the program.
TMouseCursor& MouseCursor();

// Puts the stall check in front of the loading step hook (the hook found is
// still called after it), so that the busy cursor shows during long loads;
// Remove puts the hook found back.
void InstallCursorLoadingStep();
void RemoveCursorLoadingStep();

// The cursor picture as 0xAARRGGBB pixels: the surface's key colour transparent, the rest opaque.
void CursorPixels(const TSurf& sprite, std::vector<uint32_t>& argb);

} // namespace korv
