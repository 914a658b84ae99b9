/*
 * Keeps one cursor picture and gets it on screen either as a cached system cursor or by drawing it
 * into the back buffer. Each present enters through UpdateCursorSprite, which checks for a stall,
 * refreshes the picture and ends in ShowPicture. Loading steps reach the same stall check through
 * a hook. The watcher thread shares Stall, the cursor in use and the stall cursors with the main
 * thread, under lock_. Bind must succeed before the drawing methods do anything, and StartWatch
 * needs it too.
 */
#include "toolkit/mouse_cursor.h"

#include <chrono>
#include <exception>

#include "graphics/colour.h"
#include "graphics/layer.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "platform/color_cursor.h"
#include "platform/input.h"
#include "platform/sync.h"
#include "toolkit/error_slots.h"
#include "world/rules/definition_loader.h"

namespace korv {

namespace {

TLoadingStepHook g_nextLoadingStep = nullptr;

// Uses the frame clock when one is set, so the stall is measured on the same time base as the
// frames, then passes the step on.
void LoadingStepWithCursor(int32_t id, const std::string& text) {
    MouseCursor().CheckStall(FrameClock ? FrameClock() : platform::TickCount());
    if (g_nextLoadingStep) g_nextLoadingStep(id, text);
}

TSurf* Named(const std::string& name) {
    for (TSurf* s : SurfaceList)
        if (s->name == name) return s;
    return nullptr;
}

} // namespace

void CursorPixels(const TSurf& sprite, std::vector<uint32_t>& argb) {
    const int32_t w = sprite.width, h = sprite.height;
    argb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // Without pixels the result stays all zero, which is a fully transparent picture of the right
    // size.
    if (!sprite.Exists()) return;
    const int32_t key = sprite.Key16();
    const uint16_t* p = sprite.Memory();
    for (size_t i = 0; i < argb.size(); ++i) {
        if (static_cast<int32_t>(p[i]) == key) continue;
        const TRGB c = Display565 ? Pixel565ToRGB(p[i]) : Pixel555ToRGB(p[i]);
        argb[i] = 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    }
}

void InstallCursorLoadingStep() {
    // A second install would make the hook its own successor and recurse without end.
    if (LoadingStepHook == LoadingStepWithCursor) return;
    g_nextLoadingStep = LoadingStepHook;
    LoadingStepHook = LoadingStepWithCursor;
}

void RemoveCursorLoadingStep() {
    // If another hook was put on top, nothing changes, because that one may still call this one
    // and needs the successor kept.
    if (LoadingStepHook != LoadingStepWithCursor) return;
    LoadingStepHook = g_nextLoadingStep;
    g_nextLoadingStep = nullptr;
}

TMouseCursor& MouseCursor() {
    static TMouseCursor cursor;
    return cursor;
}

TMouseCursor::TMouseCursor() {
    System.Create = platform::CreateColorCursor;
    System.Set = platform::SetColorCursor;
    System.Free = platform::FreeColorCursor;
}

TMouseCursor::~TMouseCursor() {
    StopWatch();
    ClearCache();
}

void TMouseCursor::ClearCache() {
    // The watcher is joined before lock_ is taken: WatchStep takes the same lock, so joining while
    // holding it could deadlock. It also must not set a cursor freed below.
    StopWatch();
    std::lock_guard<std::mutex> lock(lock_);
    // The cursor in use is taken off before the cache frees it.
    if (shown_ && System.Set) System.Set(nullptr);
    shown_ = nullptr;
    for (auto*& c : stall_cursors_) c = nullptr;
    for (auto& [key, c] : cache_)
        if (System.Free) System.Free(c);
    cache_.clear();
}

bool TMouseCursor::Bind() {
    sprite_ = Named("MouseSurf");
    for (int i = 0; i < 3; ++i) images_[i] = Named("MouseCursor" + std::to_string(i));
    save_ = Named("PodkladFalse");
    const bool all = sprite_ && images_[0] && images_[1] && images_[2] && save_;
    // One missing surface makes Bound() false, which turns the drawing methods into no-ops.
    if (!all) sprite_ = nullptr;
    SavedX = SavedY = -1000;
    refused_ = false;
    return all;
}

void TMouseCursor::Release() {
    ClearCache();
    sprite_ = save_ = nullptr;
    for (TSurf*& s : images_) s = nullptr;
    refused_ = false;
    Stall = 0;
}

void TMouseCursor::SelectCursorImage(int32_t n) {
    if (!Bound() || n < 0 || n > 2 || !images_[n]->Activate() || !sprite_->Activate()) return;
    sprite_->FillRect(0, 0, kSize, kSize, 0);
    BltClipped(sprite_, 0, 0, images_[n], 0, 0, kSize, kSize, 0);
    // The key must be set before ShowPicture, which finds the system cursor by it; the busy image
    // 1 gets (-2, 0).
    key_ = TKey{-1 - n, 0};
    ShowPicture();
}

void TMouseCursor::PauseMouseThread() {
    Hold = true;
    ShowPicture();
}

void TMouseCursor::ResumeMouseThread() {
    Hold = false;
    SelectCursorImage(0);
}

void TMouseCursor::CheckStall(uint32_t now) {
    // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFF00 to 0x00000200
    // gives 768 ms, which is busy.
    const uint32_t idle = now - LastIdleTime.load();
    const int32_t want = idle > kDeadAfter ? 2 : idle > kBusyAfter ? 1 : 0;
    {
        // The lock ends before SelectCursorImage, because ShowPicture locks the same non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(lock_);
        if (want == Stall) return;
        Stall = want;
    }
    SelectCursorImage(want);
}

void TMouseCursor::StartWatch() {
    if (Watching() || !Bound() || FrameClock || DrawsIntoFrame()) return;
    // The busy and dead cursors are made here, on the main thread; the
    // watcher only sets them.
    for (int32_t n : {1, 2, 0}) SelectCursorImage(n);
    {
        std::lock_guard<std::mutex> lock(lock_);
        for (int32_t n = 1; n <= 2; ++n) {
            const auto it = cache_.find(TKey{-1 - n, 0});
            stall_cursors_[n] = it != cache_.end() ? it->second : nullptr;
        }
    }
    if (!stall_cursors_[1] || !stall_cursors_[2]) return;
    // Cleared before the thread starts, or a watcher started again after StopWatch would end at
    // once.
    stop_watch_ = false;
    watch_ = std::thread([this] {
        // A failure ends the watcher; the message loop raises its text on the
        // main thread, and the frames go on drawing the cursor.
        try {
            while (!stop_watch_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                WatchStep(platform::TickCount());
            }
        } catch (const std::exception& e) {
            MouseThreadError.Publish(e.what());
        }
    });
}

void TMouseCursor::StopWatch() {
    if (!watch_.joinable()) return;
    stop_watch_ = true;
    // Waits out the current sleep of about 10 ms; after the join Watching() is false and a new
    // watch can start.
    watch_.join();
}

void TMouseCursor::WatchStep(uint32_t now) {
    if (Hold || MainWaiting || DrawsIntoFrame()) return;
    const uint32_t idle = now - LastIdleTime.load();
    const int32_t want = idle > kDeadAfter ? 2 : idle > kBusyAfter ? 1 : 0;
    std::lock_guard<std::mutex> lock(lock_);
    // Only the main thread goes back to the normal picture, with its next frame.
    if (want <= Stall || stall_cursors_[want] == nullptr) return;
    Stall = want;
    shown_ = stall_cursors_[want];
    if (System.Set) System.Set(shown_);
}

void TMouseCursor::UpdateCursorSprite(uint32_t now) {
    const bool freeze = platform::KeyHeldAsync(kFreezeKey);
    // The corner is read before Frozen is set, since CursorCorner returns the stored place once it
    // is.
    if (freeze && !Frozen) CursorCorner(frozen_x_, frozen_y_); // frozen where the pointer is now
    Frozen = freeze;
    CheckStall(now);
    if (!Bound() || !sprite_->Activate()) return;
    if (Hold) {
        sprite_->FillRect(0, 0, kSize, kSize, 0);
    } else if (GameCursorLayer && Stall == 0 && sprite_->Lock()) {
        sprite_->DrawLayer(0, 0, GameCursorLayer, 0, 0, kSize, kSize, 0, 0);
        sprite_->Unlock();
        key_ = GameCursorKey;
    }
    ShowPicture();
}

void TMouseCursor::ShowPicture() {
    if (!Bound() || AsyncDisabled || refused_) return;
    platform::TColorCursor* want = nullptr;
    // A held, drawn or frozen cursor leaves want null, which hides the system cursor. The blank
    // picture of a hold is thus never cached under the key still in key_.
    if (!Hold && !CreditsRunning && !Frozen) {
        auto it = cache_.find(key_);
        if (it == cache_.end()) {
            CursorPixels(*sprite_, argb_);
            platform::TColorCursor* made =
                System.Create ? System.Create(argb_.data(), sprite_->width, sprite_->height, kHotSpot, kHotSpot) : nullptr;
            if (!made) {
                // The system refuses colour cursors: from now on the frames carry the cursor.
                refused_ = true;
                if (System.Set) System.Set(nullptr);
                shown_ = nullptr;
                return;
            }
            it = cache_.emplace(key_, made).first;
        }
        want = it->second;
    }
    std::lock_guard<std::mutex> lock(lock_);
    if (want == shown_) return;
    shown_ = want;
    if (System.Set) System.Set(want);
}

void TMouseCursor::DrawCursorAt() {
    if (!Bound() || !DrawsIntoFrame() || !BackSurf || !save_->Activate() || !sprite_->Activate()) return;
    CursorCorner(SavedX, SavedY);
    // The background must be saved before the picture goes over it. A pointer at (100, 50) gives
    // the corner (83, 33).
    BltClipped(save_, 0, 0, BackSurf, SavedX, SavedY, kSize, kSize, 0);
    BltClipped(BackSurf, SavedX, SavedY, sprite_, 0, 0, kSize, kSize, 0);
}

void TMouseCursor::CursorCorner(int32_t& x, int32_t& y) {
    if (Frozen) {
        x = frozen_x_, y = frozen_y_;
        return;
    }
    if (Pointer) Pointer(x, y);
    else platform::PointerPosition(x, y);
    x -= kHotSpot;
    y -= kHotSpot;
}

void TMouseCursor::RestoreCursorBackground() {
    if (!Bound() || !BackSurf || SavedX == -1000 || !save_->Activate()) return;
    BltClipped(BackSurf, SavedX, SavedY, save_, 0, 0, kSize, kSize, 0);
    // Marks the background as used, so a second call without a new draw does nothing.
    SavedX = SavedY = -1000;
}

} // namespace korv
