/*
 * Shows who is holding up the lobby or the running game and turns the dialog's two buttons into
 * calls on the session. TWaitForGameUi makes the dialog on first use, fills its hooks and sets
 * Reason; the dialog's Update then polls the game through those hooks and refreshes caption and
 * list. Commands leave through the hooks too, so TWaitFor never touches the session directly.
 * MultiStart.MayShowWait gates ShowWaitFor, and leaving a running game through the dialog clears
 * it.
 */
#include "multiplayer/start/dialogs/wait_for.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "frontend/dialogs/multi_debriefing.h"
#include "frontend/menu/main_menu.h"
#include "graphics/main_window.h"
#include "gameui/dialog_form.h"
#include "gameui/panels/message_lines.h"
#include "graphics/pixel_format.h"
#include "multiplayer/session.h"
#include "graphics/ui_params.h"
#include "multiplayer/start/dialogs/form_layout.h"
#include "multiplayer/start/dialogs/start_state.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_listbox.h"

#include <utility>

namespace korv::multiplayer {

namespace {

constexpr const char* kTemplate = "Waitfor";
constexpr uint32_t kListEveryMs = 100;

// Text id of the caption. The ids do not follow the order of the reasons (2 gives 876, 4 gives
// 875), and an unknown reason gives 0.
int32_t ReasonCaption(uint8_t reason) {
    switch (reason) {
    case 1: return 874;
    case 2: return 876;
    case 3: return 877;
    case 4: return 875;
    default: return 0;
    }
}

// Reason 1 falls to the default: in the lobby it is the server that is late, so no player is
// listed.
bool WaitedFor(const tmultiplayer& p, uint8_t reason) {
    switch (reason) {
    case 2: return p.ready == 0;
    case 3: return p.loaded == 0;
    case 4: return p.lagging != 0;
    default: return false;
    }
}

} // namespace

// The lambdas hold the session by reference, so it must outlive the hooks.
TWaitForHooks WaitForHooksOf(TMulti& s) {
    TWaitForHooks h;
    h.Game = [&s] { return s.Game(); };
    h.HostSlot = [&s] { return s.CurrentHostSlot(); };
    h.HostSlotLagging = [&s] { return s.HostSlotLagging(); };
    h.LeaveSession = [&s] { s.Leave(); };
    h.DropWaited = [&s](uint8_t reason) { s.DropUnresponsive(reason); };
    h.HostLost = [&s] { s.SendHostLost(); };
    return h;
}

std::vector<std::u16string> WaitedForPlayers(const tmultigame& game, int32_t hostSlot, uint8_t reason) {
    std::vector<std::u16string> names;
    // Bounded by the slot array as well, so a larger playerCount cannot index past its end.
    const int32_t count = std::min<int32_t>(game.playerCount, int32_t(game.players.size()));
    for (int32_t i = 0; i < count; ++i) {
        const tmultiplayer& p = game.players[size_t(i)];
        if (!WaitedFor(p, reason)) continue;
        names.push_back(Cp1252ToUtf16(p.name + (i == hostSlot ? " (server)" : "")));
    }
    return names;
}

void TWaitFor::FormCreate() {
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Waitfor:|wind");
    DropButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Waitfor:|" + TextById(kWaitDrop) + u"$BtLeft");
    LeaveButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Waitfor:|" + TextById(kWaitLeave) + u"$BtRight");
    Caption = Make<TDXLabel>(this, 0, 0, 0, 0, u"Waitfor why");
    List = Make<TDXImageListBox>(this, 0, 0, 0, 0, u"Waitfor listbox:|Waitfor listbox");
    LayoutKind = -1;
}

void TWaitFor::FormShow() {
    if (LayoutKind != InterfaceKind) {
        PlaceFrame(*this, *Frame, kTemplate);
        PlaceButton(*DropButton, kTemplate, "left", TextById(kWaitDrop), kWaitDrop);
        PlaceButton(*LeaveButton, kTemplate, "right", TextById(kWaitLeave), kWaitLeave);
        PlaceList(*List, "Waitfor listbox", kTemplate, "listbox");
        PlaceLabel(*Caption, kTemplate, "caption");
        Caption->TextFlags = kTextCentreH | kTextWordWrap;
        LayoutKind = InterfaceKind;
        CenterInGameArea();
    }
    CenterOnScreen();
    // The list may date from an earlier showing, so the next Update rebuilds it without waiting
    // for the interval.
    forceList_ = true;
}

void TWaitFor::Update() {
    // FormHide resets shownReason_ to 0, so a new showing sets the caption again even when Reason
    // is the same.
    if (Reason != shownReason_) {
        shownReason_ = Reason;
        Caption->SetCaption(TextById(ReasonCaption(Reason)));
        forceList_ = true;
    }
    const uint32_t now = ToolkitTicks();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms, still under 100, so the list is left alone.
    if (!forceList_ && now - lastList_ < kListEveryMs) return;
    forceList_ = false;
    lastList_ = now;
    List->Clear();
    // Drop is disabled for reason 1, and Command ignores it there as well.
    DropButton->Enabled = Reason != 1;
    if (Hooks.Game) {
        const int32_t host = Hooks.HostSlot ? Hooks.HostSlot() : 0;
        for (const std::u16string& n : WaitedForPlayers(Hooks.Game(), host, Reason)) List->Items.Add(n);
    }
    List->Realign();
    Invalidate();
}

void TWaitFor::Command(int32_t id) {
    if (id == kWaitLeave) {
        Hide();
        if (Reason == 1) {
            if (Hooks.LeaveSession) Hooks.LeaveSession();
        } else {
            // Cleared before the game screen gets its leave command, so ShowWaitFor calls made
            // while the game closes cannot bring the dialog back.
            MultiStart.MayShowWait = false;
            if (Hooks.GameScreenCommand) Hooks.GameScreenCommand(kGameScreenLeave);
        }
    } else if (id == kWaitDrop) {
        if (Reason == 1) return;
        // A lagging host is not dropped like another player: the session is told that the host is
        // lost. In the other cases DropWaited gets the reason, which selects whom to drop.
        if (Reason == 4 && Hooks.HostSlotLagging && Hooks.HostSlotLagging()) {
            if (Hooks.HostLost) Hooks.HostLost();
        } else if (Hooks.DropWaited) {
            Hooks.DropWaited(Reason);
        }
    }
}

void TWaitForGameUi::ShowWaitFor(int32_t mode, bool visible) {
    if (!visible || !MultiStart.MayShowWait) return HideWaitFor();
    TMulti* s = session_ ? session_() : nullptr;
    if (s == nullptr) return;
    if (dialog_ == nullptr) {
        dialog_ = TDXControl::Make<TWaitFor>(Desktop, 0, 0, ScreenWidth, ScreenHeight, u"Multiplayer wait for someone");
        // Dialog and hooks are made once and kept for later showings. WaitForHooksOf leaves
        // GameScreenCommand empty, so it is bound here to this object, which must therefore
        // outlive the dialog's use.
        dialog_->Hooks = WaitForHooksOf(*s);
        dialog_->Hooks.GameScreenCommand = [this](int32_t id) { GameScreenCommand(id); };
    }
    dialog_->Reason = uint8_t(mode);
    // A visible dialog is not shown again, so repeated calls do not rerun FormShow; a changed
    // Reason is picked up by the next Update.
    if (!dialog_->Visible) dialog_->Show();
}

void TWaitForGameUi::HideWaitFor() {
    if (dialog_ != nullptr && dialog_->Visible) dialog_->Hide();
}

void TWaitForGameUi::ShowMessage(const std::u16string& text, int32_t lineKind) {
    gameui::ShowMessageLine(text, lineKind);
}

void TWaitForGameUi::RunIdleFrames(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) IdleFrame();
}

void TWaitForGameUi::ShowMultiDebrief(bool victory) {
    HideWaitFor();
    frontend::ShowMultiDebrief(victory);
}

void TWaitForGameUi::ShowDesktopAndMainMenu() {
    // The menu comes first, so that the dialog with the reason lies over it.
    frontend::ShowMainMenu();
    if (!leaveReason_.empty()) {
        // Taken out of the member before the dialog opens, so one reason is shown once and a later
        // return to the menu finds it empty.
        const std::u16string text = std::exchange(leaveReason_, std::u16string());
        gameui::ShowQueryDialog(text, gameui::Answers485, true);
    }
}

void TWaitForGameUi::ShowLeaveReason(const std::u16string& text) {
    leaveReason_ = text;
    ShowMessage(text, 0);
}

bool TWaitForGameUi::TakeNetworkOpened() {
    // Reads and clears the flag in one step: a second call gives false until the network is opened
    // again.
    return std::exchange(MultiStart.NetworkOpened, false);
}

} // namespace korv::multiplayer
