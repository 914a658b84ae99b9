#include "toolkit/toolkit_hooks.h"

#include <algorithm>

#include "graphics/desktop_hooks.h"
#include "graphics/surf.h"
#include "toolkit/form.h"

namespace korv {

namespace {

class TToolkitDesktop : public TDesktopHooks {
public:
    void CreateDesktop(int32_t width, int32_t height) override {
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
};

TToolkitDesktop g_hooks;

void RegisterSurface(void* owner, TSurf* surface, bool add) {
    auto* control = static_cast<TDXControl*>(owner);
    if (!control || !surface) return;
    std::erase(control->Surfaces, surface);
    if (add) control->Surfaces.push_back(surface);
}

} // namespace

void InstallToolkit() {
    SetDesktopHooks(&g_hooks);
    SurfaceRegisterHook = RegisterSurface;
}

void UninstallToolkit() {
    if (Desktop) {
        // Forms and controls are the screens' to free; what is left only loses its root.
        TDXDesktop* d = Desktop;
        Desktop = nullptr;
        d->Destroy();
    }
    ActiveForm = nullptr;
    FormStack.clear();
    FocusControl = nullptr;
    CaptureControl = nullptr;
    SetDesktopHooks(nullptr);
    if (SurfaceRegisterHook == RegisterSurface) SurfaceRegisterHook = nullptr;
}

} // namespace korv
