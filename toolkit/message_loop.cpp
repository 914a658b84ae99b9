/*
 * Takes either one window message or one idle frame per pass, so frames run only while no message
 * waits. The end conditions and the stored errors are checked before each message. The quit flag
 * and code are shared by nested loops, so one WM_QUIT unwinds them all.
 */
#include "toolkit/message_loop.h"
#include "toolkit/mouse_cursor.h"

#include "graphics/main_window.h"
#include "graphics/tick_timer.h"
#include "platform/error.h"
#include "platform/input.h"
#include "toolkit/error_slots.h"
#include "toolkit/form.h"

namespace korv {

using namespace korv::platform;

std::function<bool()> IdleProcedure = [] { return IdleFrame(); };

namespace {

bool g_terminated = false;
int32_t g_quitCode = 0;

} // namespace

bool ApplicationTerminated() { return g_terminated; }

void ResetApplicationTerminated() {
    g_terminated = false;
    g_quitCode = 0;
}

int32_t RunMessageLoop(TDXForm* form) {
    for (;;) {
        // Tested before the quit flag: a form that already has its result returns 0 even while the
        // program quits.
        if (form && form->ModalResult != 0) return 0;
        if (g_terminated) return g_quitCode;
        if (auto e = TakePendingWndProcError()) throw Error("WndProc: " + *e);
        RaiseWorkerErrors();
        TWinMessage m;
        if (PeekWinMessage(m)) {
            if (m.message == WM_QUIT) {
                g_terminated = true;
                g_quitCode = static_cast<int32_t>(m.wParam);
                return g_quitCode;
            }
            // The translator has already turned the accelerator keys into their commands.
            WndProc(m.message, m.wParam, m.lParam);
        } else if (IdleProcedure && IdleProcedure()) {
            ProcessVisibleForms();
            if (form && form->IdleCallback) form->IdleCallback(form);
        } else {
            // Waiting for input is no stall of the main thread.
            MouseCursor().MainWaiting = true;
            WaitWinMessage();
            MouseCursor().MainWaiting = false;
        }
        if (form && FormHooks.DrawGameCursor) FormHooks.DrawGameCursor();
    }
}

void ProcessVisibleForms() {
    if (!Desktop) return;
    // The size is read anew each time, since ProcessFrame may change the list.
    for (size_t i = 0; i < Desktop->Children.size(); ++i)
        if (Desktop->Children[i]->Visible) Desktop->Children[i]->ProcessFrame();
    const bool gameShown = FormHooks.GameScreenVisible && FormHooks.GameScreenVisible();
    if (!gameShown && FrameTimer) FrameTimer->Tick(true);
    FreeHiddenAutoFree(Desktop);
}

void FreeHiddenAutoFree(TDXControl* control) {
    for (size_t i = control->Children.size(); i-- > 0;) {
        // One Destroy may remove several children: if five shrink to two at index 4, indexes 3 and
        // 2 are skipped and the walk goes on at 1.
        if (i >= control->Children.size()) continue;
        TDXControl* c = control->Children[i];
        if (c->Visible) FreeHiddenAutoFree(c);
        else if (c->AutoFree) c->Destroy();
    }
}

} // namespace korv
