/*
 * Connects the graphics layer to the toolkit: one static object forwards frame, input and cursor
 * requests to the global Desktop or to the mouse cursor. InstallToolkit registers that object and
 * the surface callback; CreateDesktop then has to make the Desktop, and until it has, painting and
 * input do nothing. UninstallToolkit releases the cursor first, then the dialogs and the Desktop,
 * and unregisters the hooks last.
 */
#include "toolkit/toolkit_hooks.h"

#include <algorithm>

#include "core/autoshutdown.h"
#include "graphics/desktop_hooks.h"
#include "graphics/main_window.h"
#include "graphics/surf.h"
#include "toolkit/devtools/color_dialog.h"
#include "toolkit/devtools/side_dialog.h"
#include "toolkit/form.h"
#include "toolkit/mouse_cursor.h"

namespace korv {

namespace {

class TToolkitDesktop : public TDesktopHooks {
public:
    void CreateDesktop(int32_t width, int32_t height) override {
        // A second call keeps the existing Desktop and only resizes it, so pointers to it stay
        // valid.
        if (!Desktop) Desktop = TDXControl::Make<TDXDesktop>(width, height);
        Desktop->SetBounds(0, 0, width, height);
        Desktop->Invalidate();
    }
    void PaintDesktop(TSurf&) override {
        if (Desktop) Desktop->Draw();
    }
    void DispatchInput(uint32_t message, uint64_t wParam, int64_t lParam) override {
        if (Desktop) Desktop->DispatchInput(message, wParam, lParam);
    }
    void InvalidateDesktop() override {
        if (Desktop) Desktop->Invalidate();
    }
    void HideDesktop() override {
        if (Desktop) Desktop->Hide();
    }
    bool RefusesClose() override { return ActiveForm && ActiveForm->Modal; }
    // The program's own cursor (the cursor surfaces are made after the first image is asked for).
    bool DrawsCursor() override { return true; }
    void SelectCursorImage(int32_t index) override {
        if (Cursor()) MouseCursor().SelectCursorImage(index);
    }
    void UpdateCursorSprite() override {
        // Called at a present, right after the frame's tick was taken: no stall.
        if (Cursor()) MouseCursor().UpdateCursorSprite(LastIdleTime.load());
    }
    void DrawCursorAt() override {
        if (Cursor()) MouseCursor().DrawCursorAt();
    }
    void RestoreCursorBackground() override {
        if (Cursor()) MouseCursor().RestoreCursorBackground();
    }
    void StartWorkerThreads() override {
        if (!Cursor()) return;
        MouseCursor().SelectCursorImage(0);
        MouseCursor().StartWatch();
    }
    // The shut-down watchdog names the thread being stopped when it hangs.
    void StopWorkerThreads() override {
        SetLastThreadName("MouseThr");
        MouseCursor().Release();
    }
    void ShowTestDialog() override { korv::ShowTestDialog(); }
    void ShowColorDialog() override { korv::ShowColorDialog(); }

private:
    // Binds on demand: a cursor call that finds the cursor unbound tries Bind. While that fails,
    // the callers skip their work and the next call tries again.
    static bool Cursor() { return MouseCursor().Bound() || MouseCursor().Bind(); }
};

TToolkitDesktop g_hooks;

void RegisterSurface(void* owner, TSurf* surface, bool add) {
    auto* control = static_cast<TDXControl*>(owner);
    if (!control || !surface) return;
    // Erased before adding, so a surface registered twice is listed once.
    std::erase(control->Surfaces, surface);
    if (add) control->Surfaces.push_back(surface);
}

} // namespace

void InstallToolkit() {
    SetDesktopHooks(&g_hooks);
    SurfaceRegisterHook = RegisterSurface;
}

void UninstallToolkit() {
    MouseCursor().Release();
    FreeTestDialog();
    FreeColorDialog();
    if (Desktop) {
        // Forms and controls are the screens' to free; what is left only loses its root.
        TDXDesktop* d = Desktop;
        // The global is cleared before Destroy, so code run by the destruction finds no Desktop.
        Desktop = nullptr;
        d->Destroy();
    }
    ActiveForm = nullptr;
    FormStack.clear();
    FocusControl = nullptr;
    CaptureControl = nullptr;
    SetDesktopHooks(nullptr);
    // A different hook set in the meantime is left in place.
    if (SurfaceRegisterHook == RegisterSurface) SurfaceRegisterHook = nullptr;
}

} // namespace korv
