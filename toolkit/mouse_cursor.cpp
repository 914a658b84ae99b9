#include "toolkit/mouse_cursor.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "graphics/draw_lock.h"
#include "graphics/layer.h"
#include "graphics/main_window.h"
#include "graphics/surf.h"
#include "platform/input.h"
#include "platform/sync.h"
#include "toolkit/error_slots.h"

namespace korv {

namespace {

TSurf* Named(const std::string& name) {
    for (TSurf* s : SurfaceList)
        if (s->name == name) return s;
    return nullptr;
}

// Copies a w x h block between surfaces; both sides are cut to their surfaces.
void Copy(TSurf* dst, int32_t x, int32_t y, TSurf* src, int32_t sx, int32_t sy, int32_t w, int32_t h) {
    if (dst && src) BltClipped(dst, x, y, src, sx, sy, w, h, 0);
}

struct TLockScope {
    TLockScope() { LockDraw(); }
    ~TLockScope() { UnlockDraw(); }
};

} // namespace

TMouseCursor& MouseCursor() {
    static TMouseCursor cursor;
    return cursor;
}

TMouseCursor::~TMouseCursor() { Stop(); }

TMouseCursor::TPos TMouseCursor::PointerSprite() const {
    int32_t x = 0, y = 0;
    if (Pointer) Pointer(x, y);
    else platform::PointerPosition(x, y);
    return TPos{x - kHotSpot, y - kHotSpot};
}

bool TMouseCursor::Bind() {
    sprite_ = Named("MouseSurf");
    for (int i = 0; i < 3; ++i) images_[i] = Named("MouseCursor" + std::to_string(i));
    save_[0] = Named("PodkladFalse");
    save_[1] = Named("PodkladTrue");
    merge_ = Named("MysBuf");
    const bool all = sprite_ && images_[0] && images_[1] && images_[2] && save_[0] && save_[1] && merge_;
    if (!all) sprite_ = nullptr;
    Saved[0] = Saved[1] = TPos{};
    return all;
}

int32_t TMouseCursor::Slot() const { return FlipIndex == 0 ? 0 : 1; }

void TMouseCursor::SelectCursorImage(int32_t n) {
    if (!Bound() || n < 0 || n > 2 || !images_[n]->Activate() || !sprite_->Activate()) return;
    sprite_->FillRect(0, 0, kSize, kSize, 0);
    Copy(sprite_, 0, 0, images_[n], 0, 0, kSize, kSize);
}

void TMouseCursor::ResumeMouseThread() {
    Hold = false;
    TLockScope lock;
    SelectCursorImage(0);
}

void TMouseCursor::UpdateCursorSprite() {
    if (!Bound() || !sprite_->Activate()) return;
    if (Hold) {
        sprite_->FillRect(0, 0, kSize, kSize, 0);
        return;
    }
    if (GameCursorLayer && sprite_->Lock()) {
        sprite_->DrawLayer(0, 0, GameCursorLayer, 0, 0, kSize, kSize, 0, 0);
        sprite_->Unlock();
    }
}

void TMouseCursor::DrawCursorAt() {
    if (!Bound() || !BackSurf) return;
    const int32_t slot = Slot();
    const TPos p = PointerSprite();
    Copy(save_[slot], 0, 0, BackSurf, p.x, p.y, kSize, kSize);
    Copy(BackSurf, p.x, p.y, sprite_, 0, 0, kSize, kSize);
    Saved[slot] = p;
}

void TMouseCursor::RestoreCursorBackground(int32_t slot) {
    if (!Bound() || !BackSurf || slot < 0 || slot > 1 || Saved[slot] == TPos{}) return;
    Copy(BackSurf, Saved[slot].x, Saved[slot].y, save_[slot], 0, 0, kSize, kSize);
}

void TMouseCursor::RedrawCursorMoved() {
    if (!Bound() || !BackSurf) return;
    // The frame is the window's client area: screen and client positions are the same pixels.
    const int32_t mine = Slot(), other = 1 - mine;
    const TPos now = PointerSprite();
    Copy(save_[other], 0, 0, BackSurf, now.x, now.y, kSize, kSize);
    if (!(Saved[mine] == TPos{})) Copy(save_[mine], 0, 0, BackSurf, Saved[mine].x, Saved[mine].y, kSize, kSize);
    Copy(BackSurf, now.x, now.y, sprite_, 0, 0, kSize, kSize);
    Saved[other] = now;
}

TMouseCursor::TPass TMouseCursor::Pass(uint32_t now, int32_t mx, int32_t my) {
    if (CreditsRunning) return PassCredits;
    if (FreezeKeyHeld ? FreezeKeyHeld() : platform::KeyHeldAsync(0xC0)) return PassFrozen;
    TLockScope lock;
    if (!Bound() || !PrimSurf || !PrimSurf->Exists()) return PassUnchanged;
    bool changed = false;
    const uint32_t idle = now - LastIdleTime.load();
    if (idle > 60000 && !DeadShown) {
        SelectCursorImage(2);
        DeadShown = true;
        BusyShown = false;
        changed = true;
    } else if (idle > 500 && idle <= 60000 && !BusyShown) {
        SelectCursorImage(1);
        BusyShown = true;
        DeadShown = false;
        changed = true;
    } else if (idle <= 500 && (BusyShown || DeadShown)) {
        SelectCursorImage(0);
        BusyShown = DeadShown = false;
        changed = true;
    }
    const int32_t slot = Slot();
    const TPos p{mx - kHotSpot, my - kHotSpot};
    const TPos old = Saved[slot];
    if (p == old && !changed) return PassUnchanged;
    TPass result = PassStored;
    if (!CreditsRunning) {
        const bool first = old == TPos{};
        if (first || std::abs(p.x - old.x) >= kBigMove || std::abs(p.y - old.y) >= kBigMove) {
            if (!first) Copy(PrimSurf, old.x, old.y, save_[slot], 0, 0, kSize, kSize);
            Copy(save_[slot], 0, 0, PrimSurf, p.x, p.y, kSize, kSize);
            Copy(PrimSurf, p.x, p.y, sprite_, 0, 0, kSize, kSize);
            result = PassBigMove;
        } else {
            // Off-screen in the merge buffer, so that the primary is written once.
            const int32_t ux = std::min(p.x, old.x), uy = std::min(p.y, old.y);
            const int32_t uw = std::max(p.x, old.x) + kSize - ux, uh = std::max(p.y, old.y) + kSize - uy;
            Copy(merge_, 0, 0, PrimSurf, ux, uy, uw, uh);
            Copy(merge_, old.x - ux, old.y - uy, save_[slot], 0, 0, kSize, kSize);
            Copy(save_[slot], 0, 0, merge_, p.x - ux, p.y - uy, kSize, kSize);
            Copy(merge_, p.x - ux, p.y - uy, sprite_, 0, 0, kSize, kSize);
            Copy(PrimSurf, ux, uy, merge_, 0, 0, uw, uh);
            result = PassSmallMove;
        }
    }
    Saved[slot] = p;
    return result;
}

void TMouseCursor::Loop() {
    try {
        if (!AsyncDisabled) {
            do {
                const TPos p = PointerSprite();
                const TPass pass = Pass(Clock ? Clock() : platform::TickCount(), p.x + kHotSpot, p.y + kHotSpot);
                std::this_thread::sleep_for(std::chrono::milliseconds(pass == PassFrozen ? 10 : 1));
            } while (!StopFlag);
        }
    } catch (const std::exception& e) {
        MouseThreadError.Publish(e.what());
    }
    Finished = true;
}

void TMouseCursor::Start() {
    if (thread_.joinable()) return;
    StopFlag = false;
    Finished = false;
    thread_ = std::thread([this] { Loop(); });
}

void TMouseCursor::Stop() {
    StopFlag = true;
    if (thread_.joinable()) thread_.join();
}

} // namespace korv
