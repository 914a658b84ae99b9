/*
 * Runs the life of a form: set-up, showing with a screen mode check, key and focus handling,
 * centring and the modal loop. Init installs Shown and Hidden as the show and hide hooks, so Show
 * inside ShowModal leads to FormShow before the loop starts. Game state such as pausing is reached
 * only through FormHooks, and each hook is tested before it is called.
 */
#include "toolkit/form.h"

#include <string>

#include "graphics/pixel_format.h"
#include "graphics/screen_modes.h"
#include "platform/error.h"
#include "platform/input.h"
#include "toolkit/interface_files.h"
#include "toolkit/message_loop.h"
#include "world/sides/sides.h"

namespace korv {

TDXForm::TIdleCallback PendingIdleCallback = nullptr;
TFormHooks FormHooks;

namespace {

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 256 ? static_cast<char>(c) : '?';
    return out;
}

// Depth first, parent before its children; only visible and enabled subtrees.
void CollectFocusable(TDXControl* c, std::vector<TDXControl*>& out) {
    for (TDXControl* child : c->Children) {
        // Tested before each child, so nested calls together cannot push the list past the limit.
        if (out.size() >= static_cast<size_t>(kMaxFocusControls)) return;
        if (!child->Visible || !child->Enabled) continue;
        if (child->TabStop) out.push_back(child);
        CollectFocusable(child, out);
    }
}

} // namespace

void TDXForm::Init() {
    TDXControl::Init();
    BackColor = -1;
    // Runs after BackColor is reset, so a form can choose its colour here, but before the hooks
    // below are set, which replace an OnShow or OnHide assigned in it.
    FormCreate();
    OnShow = [](TDXControl* c) { static_cast<TDXForm*>(c)->Shown(); };
    OnHide = [](TDXControl* c) { static_cast<TDXForm*>(c)->Hidden(); };
    Initialized = true;
}

void TDXForm::Paint() {
    if (BackColor != -1) Canvas->FillRect(0, 0, Width, Height, static_cast<uint32_t>(BackColor));
}

bool TDXForm::HandleEvent(uievent& event) {
    if (event.IsMouse) return false;
    if (event.Kind == EvKeyUp) {
        KeyUp(event.Key, event.Shift);
        return false;
    }
    if (event.Kind != EvKeyDown) return false;
    if (event.Key == platform::VK_TAB) FocusNext();
    KeyHandled = false;
    KeyDown(event.Key, event.Shift);
    // KeyDown sets KeyHandled to keep a key from going further. A form directly on the desktop
    // consumes every key press, handled or not.
    return KeyHandled || (Parent && Parent == Desktop);
}

void TDXForm::FocusNext() {
    std::vector<TDXControl*> list;
    list.reserve(16);
    CollectFocusable(this, list);
    if (list.empty()) return;
    // Stays 0 when the focused control is not in the list, so the first entry gets the focus; from
    // the last entry the modulo wraps to the first.
    size_t next = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == FocusControl) next = (i + 1) % list.size();
    SetFocus(list[next]);
}

void TDXForm::Shown() {
    if (ScreenMode != 0 && ScreenMode != CurrentScreenMode) {
        if (Desktop)
            for (TDXControl* c : Desktop->Children) {
                auto* other = dynamic_cast<TDXForm*>(c);
                if (!other || other == this || !other->Visible) continue;
                if (other->ScreenMode != 0 && other->ScreenMode != ScreenMode)
                    throw Error("Unable to show form \"" + Narrow(Name) + "\" because another visible form \"" +
                                Narrow(other->Name) + "\" uses different screen mode");
            }
        // Reached only after all other visible forms passed the check, so a refused form leaves
        // the screen mode as it was.
        SelectScreenMode(ScreenMode);
    }
    FocusNext();
    FormShow();
    BringToFront();
}

void TDXForm::CenterOnScreen() {
    Left = (ScreenWidth - Width) / 2;
    Top = (ScreenHeight - Height) / 2;
}

void TDXForm::CenterInGameArea() {
    const std::string side = FormHooks.InterfaceSide ? FormHooks.InterfaceSide() : CurrentInterfaceSide();
    const int heightClass = ScreenHeight == 480 ? 0 : ScreenHeight == 600 ? 1 : 2;
    int32_t areaTop = 0, areaHeight = ScreenHeight;
    if (side == "Alien") {
        static constexpr int32_t heights[3] = {380, 500, 668};
        areaTop = 100;
        areaHeight = heights[heightClass];
    } else if (side == "Amer" || side == "Rus") {
        static constexpr int32_t tops[3] = {15, 19, 24};
        static constexpr int32_t heights[3] = {345, 431, 551};
        areaTop = tops[heightClass];
        areaHeight = heights[heightClass];
    }
    Left = (ScreenWidth - Width) / 2;
    // On the Rus side at height 600, a form 231 high gets (431 - 231) / 2 + 19 = 119. One 500 high
    // would get -15 and is centred on the whole screen instead, at 50.
    Top = (areaHeight - Height) / 2 + areaTop;
    if (Top < 0) CenterOnScreen();
}

int32_t TDXForm::ShowModal() {
    // Taken and cleared at once, so a dialog opened from within this one does not inherit the
    // procedure.
    IdleCallback = PendingIdleCallback;
    PendingIdleCallback = nullptr;
    const bool wasPaused = FormHooks.GamePaused ? FormHooks.GamePaused() : false;
    const bool multiplayer = FormHooks.MultiplayerGame ? FormHooks.MultiplayerGame() : MultiplayerGame != 0;
    if (!multiplayer && FormHooks.SetGamePaused) FormHooks.SetGamePaused(true);
    if (FormHooks.ClearMapScroll) FormHooks.ClearMapScroll();
    // Cleared before Show, because FormShow may already set a result; the loop is then skipped.
    ModalResult = 0;
    Show();
    if (ModalResult == 0) {
        Modal = true;
        try {
            RunMessageLoop(this);
        } catch (...) {
            // The error passes on; the form stays shown, but no longer runs a loop.
            Modal = false;
            throw;
        }
        Modal = false;
    }
    // Termination of the application overrides the form's own result with 0.
    const int32_t result = ApplicationTerminated() ? 0 : ModalResult;
    if (FormHooks.SetGamePaused) FormHooks.SetGamePaused(wasPaused);
    Hide();
    return result;
}

void SendCommand(TDXControl* control, int32_t id) {
    if (!control) return;
    if (TDXForm* f = control->ParentForm()) f->Command(id);
}

} // namespace korv
