#pragma once
// Forms: the controls that stand for one screen or dialog. Command ids go
// to the nearest form, Tab cycles the focus, showing checks the screen
// mode, and the top-level forms keep the active form and the stack of the
// ones it covers. A modal form runs its own message loop until its
// ModalResult is set.
#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/control.h"

namespace korv {

class TDXForm : public TDXControl {
public:
    using TIdleCallback = void (*)(TDXForm* form);

    using TDXControl::TDXControl;

    bool Initialized = false;
    bool Modal = false;
    int32_t BackColor = -1;
    int32_t ModalResult = 0;
    uint8_t ScreenMode = 0; // 0 any, 1 menus, 2 video, 3 game
    TIdleCallback IdleCallback = nullptr;

    // Set-up of a form goes into FormCreate; Init stays the form's own.
    void Init() final;
    void Paint() override;
    bool HandleEvent(uievent& event) override;

    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormHide() {}
    virtual void KeyDown(int32_t /*key*/, uint8_t /*shift*/) {}
    virtual void KeyUp(int32_t /*key*/, uint8_t /*shift*/) {}
    virtual void Command(int32_t /*id*/) {}

    int32_t ShowModal();
    void FocusNext();
    void CenterOnScreen();
    void CenterInGameArea();

    // The show and hide hooks installed as OnShow and OnHide.
    void Shown();
    void Hidden() { FormHide(); }
};

// The most focusable controls one form cycles through.
inline constexpr int32_t kMaxFocusControls = 1024;

// A caller about to open a modal dialog may leave an idle procedure here; the next ShowModal takes it.
extern TDXForm::TIdleCallback PendingIdleCallback;

// Delivers a command id to the nearest form above the control (nothing when there is none).
void SendCommand(TDXControl* control, int32_t id);

// What forms ask of the game screen and the session, installed by the layers
// that own them. Unset, the pause and scroll calls do nothing, the game
// screen counts as hidden, MultiplayerGame reads the world's flag and
// InterfaceSide gives the side of the current interface kind.
struct TFormHooks {
    std::function<bool()> GamePaused;
    std::function<void(bool)> SetGamePaused;
    std::function<bool()> MultiplayerGame;
    std::function<void()> ClearMapScroll;
    std::function<void()> DrawGameCursor;
    std::function<bool()> GameScreenVisible;
    std::function<std::string()> InterfaceSide;
    // The game's message line; an empty text clears it.
    std::function<void(const std::u16string& text)> GameMessage;
};
extern TFormHooks FormHooks;

} // namespace korv
