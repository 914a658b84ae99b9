#include "gameui/game_window.h"

#include <algorithm>
#include <cstring>

#include "graphics/change_list.h"
#include "graphics/layer.h"
#include "graphics/main_window.h"
#include "graphics/surf.h"
#include "gameui/game_screen.h"
#include "gameui/pause_flags.h"
#include "session/game_keys.h"
#include "toolkit/form.h"
#include "view/object_layer.h"

namespace korv::gameui {

bool MouseOffMap = true;
bool DisableHWScroll = false;
TWindowPaintStats LastWindowPaint;

void TGameWindow::Paint() {
    if (ClearOnce) {
        ClearOnce = false;
        Canvas->FillRect(0, 0, Width, Height, 0);
        return;
    }
    PaintGameWindow(this);
}

bool TGameWindow::HandleEvent(uievent& event) {
    if (!event.IsMouse) return false;
    MouseOffMap = false;
    switch (event.Kind) {
    case EvLeftDown:
    case EvRightDown:
        // A click on the map closes the message log.
        if (GameScreen != nullptr)
            if (TDXControl* log = GameScreen->LogWindow(); log != nullptr && log->Visible) log->Hide();
        // A drag that leaves the map view still ends with its release here.
        CaptureControl = this;
        break;
    case EvLeftUp:
    case EvRightUp:
        if ((event.Shift & (ShiftLeftButton | ShiftRightButton)) == 0 && CaptureControl == this)
            CaptureControl = nullptr;
        break;
    case EvMouseMove:
    case EvWheel: break;
    default: return false;
    }
    // The position inside the view and the shift-and-button flags as they
    // stand after the event: the map mouse finds presses and releases from
    // how the buttons changed.
    session::GameMouseEvent(event.Shift, event.X, event.Y, event.Kind == EvWheel ? event.WheelDelta : 0);
    // The map takes the event without consuming it: what lies under the
    // window and the screen still see it.
    return false;
}

namespace {

// Repaints from the layer the map under every control over the window, so
// that a shift of the back buffer drags no piece of them across the map.
void PaintUnderControls(TGameWindow* window, const tlayer* layer, int32_t dx, int32_t dy, bool moved) {
    if (!window->Canvas->LockLayer()) return;
    tlayer& target = window->Canvas->layerView;
    const TRect win{0, 0, std::min(window->Width, layer->dx), std::min(window->Height, layer->dy)};
    const auto under = [&](const TDXControl* c, int32_t left, int32_t top) {
        // The control's rectangle in window coordinates.
        TRect r{left, top, left + c->Width, top + c->Height};
        r.Left = std::max(r.Left, win.Left), r.Top = std::max(r.Top, win.Top);
        r.Right = std::min(r.Right, win.Right), r.Bottom = std::min(r.Bottom, win.Bottom);
        if (r.Left >= r.Right || r.Top >= r.Bottom) return;
        TRect src{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
        if (src.Left < 0 || src.Top < 0 || src.Right > layer->dx || src.Bottom > layer->dy) return;
        paste_layer2layer_rect(src, layer, r, &target);
    };
    const auto wanted = [&](const TDXControl* c) { return c->Visible && (moved || c->LeaveFakeOnHide); };
    if (TDXControl* screen = window->Parent; screen != nullptr) {
        for (const TDXControl* c : screen->Children)
            if (c != window && wanted(c)) under(c, c->Left - window->Left, c->Top - window->Top);
    }
    for (const TDXControl* c : window->Children)
        if (wanted(c)) under(c, c->Left, c->Top);
    if (Desktop != nullptr) {
        const int32_t sx = window->ScreenLeft(), sy = window->ScreenTop();
        for (const TDXControl* f : Desktop->Children)
            if (f->Visible && f != window->ParentForm() && f != window)
                under(f, f->Left - sx, f->Top - sy);
    }
    window->Canvas->Unlock();
}

} // namespace

void PaintGameWindow(TGameWindow* window) { PaintGameWindow(window, GetObjectLayer()); }

void PaintGameWindow(TGameWindow* window, const tlayer* layer) {
    TWindowPaintStats stats;
    if (layer == nullptr) return;
    const int32_t w = std::min(layer->dx, window->Width), h = std::min(layer->dy, window->Height);
    BuildRedrawList();
    int32_t dx = 0, dy = 0;
    const bool moved = Windowed ? GetFrameMove(dx, dy) : GetTotalMove(dx, dy);
    bool whole = false;
    if (moved && (dx != 0 || dy != 0)) {
        if (DisableHWScroll || window->ParentForm() != ActiveForm) {
            whole = true;
        } else {
            PaintUnderControls(window, layer, dx, dy, true);
            // Move the still valid part of the window's picture in the back buffer.
            const int32_t pw = w - std::abs(dx), ph = h - std::abs(dy);
            if (pw > 0 && ph > 0 && BackSurf != nullptr && BackSurf->Lock()) {
                const int32_t sx = window->ScreenLeft() + std::max(-dx, 0), sy = window->ScreenTop() + std::max(-dy, 0);
                const int32_t tx = window->ScreenLeft() + std::max(dx, 0), ty = window->ScreenTop() + std::max(dy, 0);
                const int32_t cw = std::min(pw, BackSurf->width - std::max(sx, tx));
                const int32_t ch = std::min(ph, BackSurf->height - std::max(sy, ty));
                uint8_t* base = reinterpret_cast<uint8_t*>(BackSurf->pixels);
                const int32_t pitch = BackSurf->pitch;
                // Rows in the order that reads each source row before it is overwritten;
                // memmove takes care of the overlap within a row.
                for (int32_t i = 0; i < ch && cw > 0; ++i) {
                    const int32_t r = dy > 0 ? ch - 1 - i : i;
                    std::memmove(base + static_cast<ptrdiff_t>(ty + r) * pitch + tx * 2,
                                 base + static_cast<ptrdiff_t>(sy + r) * pitch + sx * 2, static_cast<size_t>(cw) * 2);
                }
                BackSurf->Unlock();
                stats.shifted = true;
            }
        }
    } else {
        PaintUnderControls(window, layer, 0, 0, false);
    }
    stats.dx = dx, stats.dy = dy;
    if (!window->Canvas->Lock()) return;
    TRect r;
    while (NextRedrawRect(r)) {
        r.Left = std::max(r.Left, 0), r.Top = std::max(r.Top, 0);
        r.Right = std::min(r.Right, w), r.Bottom = std::min(r.Bottom, h);
        if (r.Left >= r.Right || r.Top >= r.Bottom) continue;
        window->Canvas->DrawLayer(layer, r.Left, r.Top, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, 0);
        ++stats.rects;
    }
    LogChangeListStats();
    if (!MultiplayerPaused && window->AfterPause) {
        window->AfterPause = false;
        window->FullRedraw = std::max(window->FullRedraw, 2);
    }
    if (window->FullRedraw > 0) {
        --window->FullRedraw;
        whole = true;
    }
    if (whole) {
        window->Canvas->DrawLayer(layer, 0, 0, 0, 0, w, h, 0);
        stats.full = true;
    }
    window->Canvas->Unlock();
    if (MultiplayerPaused) {
        window->Canvas->FillRect(0, 0, window->Width, window->Height, 0);
        window->AfterPause = true;
    }
    LastWindowPaint = stats;
}

} // namespace korv::gameui
