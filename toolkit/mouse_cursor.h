#pragma once
// The program's own mouse cursor, a 64 x 64 sprite with its hot spot at
// (17, 17). Every frame puts it into the back buffer before presenting
// (DrawCursorAt in full screen, RedrawCursorMoved in a window) and takes the
// picture under it back afterwards. A worker thread keeps it following the
// mouse on the primary surface between frames, about once per millisecond,
// and swaps in the busy image when no frame came for 500 ms and the dead
// image after 60 s. The thread and the frame share the drawing lock; the
// thread touches only the cursor surfaces and the primary surface.
//
// The surfaces come from the display set-up: "MouseSurf" (the sprite),
// "MouseCursor0" to "MouseCursor2" (normal, busy, dead), "PodkladFalse" and
// "PodkladTrue" (what lies under the cursor, slots 0 and 1), "MysBuf" (the
// 128 x 128 merge buffer) and the screen pair.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace korv {

class TSurf;
struct tlayer;

class TMouseCursor {
public:
    static constexpr int32_t kSize = 64, kHotSpot = 17, kBigMove = 32;
    // What one pass of the thread did (tests).
    enum TPass { PassCredits, PassFrozen, PassUnchanged, PassStored, PassBigMove, PassSmallMove };

    ~TMouseCursor();

    // Finds the cursor surfaces by name; false when one is missing.
    bool Bind();
    bool Bound() const { return sprite_ != nullptr; }

    void SelectCursorImage(int32_t n);
    void PauseMouseThread() { Hold = true; }
    void ResumeMouseThread();
    // Frame step, under the drawing lock.
    void UpdateCursorSprite();
    void DrawCursorAt();
    void RestoreCursorBackground(int32_t slot);
    void RedrawCursorMoved();

    // One pass of the thread's loop at the time now with the pointer at (x, y), under the drawing lock.
    TPass Pass(uint32_t now, int32_t x, int32_t y);
    // Starts the thread (it ends at once when asynchronous drawing is disabled); Stop ends and joins it.
    void Start();
    void Stop();
    bool Running() const { return thread_.joinable(); }

    struct TPos {
        int32_t x = -1000, y = -1000;
        friend bool operator==(const TPos&, const TPos&) = default;
    };
    TPos Saved[2];
    std::atomic<bool> Hold{false};
    std::atomic<bool> CreditsRunning{false};
    std::atomic<bool> StopFlag{false};
    std::atomic<bool> Finished{false};
    bool BusyShown = false, DeadShown = false;
    // The registry's "DisableAsyncMouse": the thread ends at once and the cursor moves with the frames only.
    bool AsyncDisabled = false;
    // The game's 64 x 64 cursor layer that UpdateCursorSprite copies into the sprite (none: the image stays).
    const tlayer* GameCursorLayer = nullptr;
    // Seams of the thread: the clock, the pointer and the freeze key (0xC0).
    std::function<uint32_t()> Clock;
    std::function<void(int32_t&, int32_t&)> Pointer;
    std::function<bool()> FreezeKeyHeld;

private:
    int32_t Slot() const;
    TPos PointerSprite() const;
    void Loop();
    TSurf* sprite_ = nullptr;
    TSurf* images_[3] = {};
    TSurf* save_[2] = {};
    TSurf* merge_ = nullptr;
    std::thread thread_;
};

// The one cursor of the program.
TMouseCursor& MouseCursor();

} // namespace korv
