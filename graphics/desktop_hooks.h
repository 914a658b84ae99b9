#pragma once
// What the frame asks of the widget toolkit: the desktop of forms (made,
// painted into the back buffer, fed the input, invalidated, hidden), the
// refusal to close while a form forbids it, the program's cursor at each
// present, the developer dialogs and what ends at close. The
// toolkit installs its implementation at start-up; with none installed the
// calls do nothing, so the frame stays black and closing is never refused.
#include <cstdint>

namespace korv {

class TSurf;

class TDesktopHooks {
public:
    virtual ~TDesktopHooks() = default;
    // The desktop control "Desktop" of the screen size, shown.
    virtual void CreateDesktop(int32_t /*width*/, int32_t /*height*/) {}
    // Paints the invalidated controls into the back buffer.
    virtual void PaintDesktop(TSurf& /*back*/) {}
    // Routes a keyboard or mouse message through the control tree.
    virtual void DispatchInput(uint32_t /*message*/, uint64_t /*wParam*/, int64_t /*lParam*/) {}
    virtual void InvalidateDesktop() {}
    virtual void HideDesktop() {}
    // The active form refuses closing.
    virtual bool RefusesClose() { return false; }
    // The program's cursor: it replaces the system's; at each present its
    // picture is brought up to date (the stall pictures, the game's cursor)
    // and, where the frames carry it, drawn before and taken away after.
    virtual bool DrawsCursor() { return false; }
    virtual void SignalMouseEvent() {}
    virtual void SelectCursorImage(int32_t /*index*/) {}
    virtual void UpdateCursorSprite() {}
    virtual void DrawCursorAt() {}
    virtual void RestoreCursorBackground() {}
    virtual void LoadDialogFrameImages(bool /*force*/) {}
    // Shows the cursor once the display is ready; lets it go at close.
    virtual void StartWorkerThreads() {}
    virtual void StopWorkerThreads() {}
    // Developer dialogs.
    virtual void ShowTestDialog() {}
    virtual void ShowColorDialog() {}
};

// The installed hooks (a do-nothing set when none is installed).
TDesktopHooks& DesktopHooks();
void SetDesktopHooks(TDesktopHooks* hooks);

} // namespace korv
