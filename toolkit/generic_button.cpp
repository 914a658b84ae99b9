/*
 * Implements a push button whose mouse, hot key, Enter and Escape paths all end in Click, which
 * sends the command id to the nearest form. HandleEvent keeps Hover, Pressed and the toolkit-wide
 * CaptureControl in step, and Paint picks the picture state from the first two. Update uses the
 * time noted when the capture was taken to show the hint.
 */
#include "toolkit/generic_button.h"

#include <algorithm>

#include "core/cp1252.h"
#include "core/lang.h"
#include "graphics/font.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "platform/codepage.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/popups/floating_hint.h"

namespace korv {

TDXGenericButton::~TDXGenericButton() {
    // The global list must drop the surface before it is deleted, or it would keep a dangling
    // pointer.
    std::erase(Surfaces, Picture);
    delete Picture;
}

void TDXGenericButton::Init() {
    TDXControl::Init();
    Picture = new TSurf(Utf16ToCp1252(Name) + "ImSurf", this);
}

void TDXGenericButton::SetCommand(int32_t id) {
    CommandId = id;
    SetCaption(TextById(id));
    const char16_t c = GetAccelChar(Caption);
    // Folded so that it can be compared with key codes in HandleEvent; the mark for no hot key
    // passes unchanged.
    HotKey = c == u'#' ? u'#' : platform::FoldCase(c);
    if (Visible) Invalidate();
}

void TDXGenericButton::SetCaption(const std::u16string& text) {
    Caption = text;
    if (TextFlags & kTextWordWrap) {
        int32_t colour = 0;
        const TDXFont* font = GetUIColorFont("Button text", colour);
        int32_t widest = 0;
        const int32_t lines = font ? font->WrapText(Caption, Width, widest) : 0;
        // Two lines of a font 14 high give 2 * 14 + 10 = 38. The parent is redrawn too, since a
        // shrinking button uncovers part of it.
        Height = FontHeight(font) * lines + 10;
        if (Parent) Parent->Invalidate();
    }
    Invalidate();
}

void TDXGenericButton::Click() { SendCommand(this, CommandId); }

void TDXGenericButton::Paint() {
    int32_t fontColour = 0;
    Canvas->font = GetUIColorFont("Button text", fontColour);
    if (Picture->imageFile.empty()) {
        const int32_t frame = GetUIColor(Enabled ? "Button text hi-light" : "Button text hi-light disable");
        const int32_t text = Enabled ? fontColour : GetUIColor("Button text disable");
        Canvas->FrameRect(0, 0, Width, Height, 1, static_cast<uint32_t>(frame));
        if (Canvas->Lock()) {
            Canvas->TextRect(0, 0, Width, Height, static_cast<uint32_t>(TextFlags | kTextCentreH | kTextCentreV),
                             Caption, static_cast<uint32_t>(text), frame, 0);
            Canvas->Unlock();
        }
        return;
    }
    if (!Picture->Activate()) return;
    // A button held down with the pointer moved off shows the normal state, as releasing there
    // will not click. For a picture 90 wide with states side by side, the pressed state starts at
    // 60.
    const int32_t state = Hover && Pressed ? 2 : Hover ? 1 : 0;
    if (StatesSideBySide) {
        const int32_t w = Picture->width / 3;
        Canvas->Draw(Picture, 0, 0, state * w, 0, w, Height, 0);
    } else {
        const int32_t h = Picture->height / 3;
        Canvas->Draw(Picture, 0, 0, 0, state * h, Width, h, 0);
    }
}

bool TDXGenericButton::HandleEvent(uievent& e) {
    if (e.IsMouse && (e.Kind == EvLeftDown || e.Kind == EvLeftUp || e.Kind == EvMouseMove)) {
        const bool inside = e.X >= 0 && e.X < Width && e.Y >= 0 && e.Y < Height;
        if (inside && !CaptureControl) {
            CaptureControl = this;
            HoverStart = ToolkitTicks();
            if (HoverStart == 0) HoverStart = 1; // 0 stands for none
        }
        if (!inside && CaptureControl) {
            // While pressed the capture is kept outside the button, so that the release still
            // arrives here and ends the press.
            if (!Pressed && CaptureControl == this) CaptureControl = nullptr;
            if (MessageTextId != 0 && FormHooks.GameMessage) FormHooks.GameMessage(u"");
        }
        if (e.Kind == EvLeftDown) {
            Pressed = true;
            Invalidate();
        } else if (e.Kind == EvLeftUp) {
            if (KeepHoverOnRelease) {
                Hover = inside;
            } else {
                if (CaptureControl == this) CaptureControl = nullptr;
                Hover = false;
            }
            if (MessageTextId != 0 && FormHooks.GameMessage) FormHooks.GameMessage(u"");
            const bool click = Pressed && inside;
            Pressed = false;
            Invalidate();
            // Comes last, so the command runs with the button already released and its state
            // settled.
            if (click) Click();
        } else if (Hover != inside) {
            Hover = inside;
            Invalidate();
        }
        return true;
    }
    if (!e.IsMouse && e.Kind == EvKeyDown) {
        // Ctrl blocks the hot key only; Enter and Escape below click whatever the modifiers.
        bool click = !(e.Shift & ShiftCtrl) && HotKey != u'#' && e.Key == static_cast<int32_t>(HotKey);
        if ((e.Key == 27 && Cancel) || (e.Key == 13 && Default)) click = true;
        if (click) {
            Click();
            return true;
        }
    }
    return false;
}

void TDXGenericButton::Update() {
    if (HoverStart == 0) return;
    if (CaptureControl == this) {
        if (ToolkitTicks() - HoverStart > 500) {
            // Zeroed so that the hint appears once per hover; taking the capture again restarts
            // the wait.
            HoverStart = 0;
            ShowFloatingHint(this, TextById(CommandId));
        }
    } else if (CaptureControl) {
        // Another control took the mouse, so the pending hint is dropped.
        HoverStart = 0;
    }
}

void TDXGenericButton::CaptureLost() {
    Hover = false;
    Pressed = false;
    Invalidate();
}

} // namespace korv
