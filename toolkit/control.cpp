/*
 * Runs the tree of controls: lifetime, visibility, layout, painting, updates and input. Painting
 * and updates walk from parent to child, while input is offered to the topmost child first and
 * falls back to the parent when no child takes it. Focus and capture are global pointers into the
 * tree, so hiding or freeing a control has to clear them. Forms directly on the Desktop also form
 * a stack, of which only the top one is active. Handlers may add or remove controls during a walk,
 * which is why several loops go by index.
 */
#include "toolkit/control.h"

#include <algorithm>
#include <cstdio>

#include "graphics/main_window.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "platform/error.h"
#include "platform/input.h"
#include "platform/sync.h"
#include "toolkit/form.h"

namespace korv {

using namespace korv::platform;

TDXDesktop* Desktop = nullptr;
TDXForm* ActiveForm = nullptr;
std::vector<TDXForm*> FormStack;
TDXControl* FocusControl = nullptr;
TDXControl* CaptureControl = nullptr;
bool KeyHandled = false;
TMousePos LastMousePos;
std::function<uint8_t()> ModifierState = [] { return HeldModifiers(); };

namespace {

// Set by every control that repaints in this frame; forms above it repaint too.
bool g_painted = false;

// The mask keeps the Shift, Alt and Ctrl bits; with no source set, nothing counts as held.
uint8_t Modifiers() { return ModifierState ? static_cast<uint8_t>(ModifierState() & 7) : 0; }

// Codes below 256 keep their value as one byte; others become a question mark. Used for error
// texts.
std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 256 ? static_cast<char>(c) : '?';
    return out;
}

// Replaces each %s by the name and copies everything else unchanged, so the text may have any
// length.
std::string Format(const char* pattern, const std::string& name) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += name;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

bool IsMouseMessage(uint32_t m) { return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || m == WM_MOUSEWHEEL; }

bool Inside(const TDXControl* c, const uievent& e) { return e.X >= 0 && e.X < c->Width && e.Y >= 0 && e.Y < c->Height; }

} // namespace

TDXControl::TDXControl(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                       std::u16string name)
    : Left(left), Top(top), Width(width), Height(height), Parent(parent), Name(std::move(name)) {
    Visible = parent == nullptr || parent != Desktop;
    if (parent) parent->Children.push_back(this);
    Canvas = std::make_unique<TDXCanvas>(this);
}

void TDXControl::Construct() {
    Init();
    Realign();
}

// After Destroy the tree is already left. On a direct delete the release happens here, where
// virtual calls no longer reach a derived class, so an overridden CaptureLost does not run.
TDXControl::~TDXControl() {
    if (!destroying_) {
        // Freed without Destroy: still leave the tree and the globals consistent.
        ReleaseHidden(true, false);
        if (Parent) std::erase(Parent->Children, this);
    }
    // Surviving children become roots. Their owned mark is dropped too, since no parent is left to
    // free them.
    for (TDXControl* c : Children) {
        c->Parent = nullptr;
        c->OwnedByParent = false;
    }
    for (TSurf* s : Surfaces) s->owner = nullptr;
    if (FocusControl == this) FocusControl = nullptr;
    if (CaptureControl == this) CaptureControl = nullptr;
}

void TDXControl::DestroyTree() {
    DestroyUnownedDescendants();
    Destroy();
}

// Children first, last child first, every descendant but the pieces owned by
// their parents; the walk goes on inside an owned piece, whose own children
// may belong to no one.
void TDXControl::DestroyUnownedDescendants() {
    for (;;) {
        auto it = std::find_if(Children.rbegin(), Children.rend(), [](const TDXControl* c) { return !c->OwnedByParent; });
        if (it == Children.rend()) break;
        (*it)->DestroyTree();
    }
    const std::vector<TDXControl*> owned = Children;
    for (TDXControl* c : owned) c->DestroyUnownedDescendants();
}

// Hide comes first, while the control is whole and its handlers can still run. It does nothing on
// a control already hidden, so ReleaseHidden is called again, this time to deactivate the surfaces
// in any case. Cleanup runs before the delete so that overrides are still reached. The control is
// gone on return.
void TDXControl::Destroy() {
    Hide();
    ReleaseHidden(true, false);
    Cleanup();
    destroying_ = true;
    if (Parent) std::erase(Parent->Children, this);
    Parent = nullptr;
    delete this;
}

void TDXControl::Init() { ColorPrefix.clear(); }

void TDXControl::Invalidate() {
    // The frame is presented from one back buffer that keeps its contents, so one repaint suffices.
    RedrawCount = 1;
}

// Only a root without visible children is blacked out; otherwise the base control draws nothing.
void TDXControl::Paint() {
    if (Parent) return;
    for (const TDXControl* c : Children)
        if (c->Visible) return;
    Canvas->FillRect(0, 0, Width, Height, 0);
}

void TDXControl::Realign() { Invalidate(); }

// Bounds are relative to the parent, so the screen position is the sum up the chain: a child at 10
// in a form at 200 lies at 210. Moving a parent moves its children.
int32_t TDXControl::ScreenLeft() const {
    int32_t x = 0;
    for (const TDXControl* c = this; c; c = c->Parent) x += c->Left;
    return x;
}

int32_t TDXControl::ScreenTop() const {
    int32_t y = 0;
    for (const TDXControl* c = this; c; c = c->Parent) y += c->Top;
    return y;
}

// Stores the numbers only; the caller asks for the repaint or the realignment, as ApplyLayout does
// with Realign.
void TDXControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

void SetControlVisible(TDXControl* control, bool value) {
    if (!control) throw Error("Unable to show/hide NIL control");
    control->SetVisible(value);
}

// Does nothing when the state is already right, so the form stack and the handlers see real
// changes only. The parent is invalidated, not just this control, because hiding uncovers what
// lies beneath.
void TDXControl::SetVisible(bool value) {
    if (Visible == value) return;
    Visible = value;
    TDXForm* form = dynamic_cast<TDXForm*>(this);
    if (form) {
        if (!form->Initialized)
            throw Error(Format("Zabit Purna: zase jsi predefinoval Init nejakeho formu (%s). Init se u formu nesmi "
                               "redefinovat, inicializacni kod si u tohoto formu premisti do FormCreate",
                               Narrow(Name)));
        if (!value && form->Modal)
            throw Error(Format("Zabit Purna : Modalni dialog (%s) nelze schovavat pomoci Hide protoze tim se "
                               "neukonci modalni smycka a skryte ale zakerne se to pak projevuje hned na nekolika "
                               "mistech! Spravny postup na ukonceni modalniho okna je naplneni promenne "
                               "ModalResult, form potom automaticky zmizi a vse se korektne ukonci.",
                               Narrow(Name)));
    }
    (Parent ? Parent : this)->Invalidate();
    const bool topLevel = Parent && Parent == Desktop;
    // Showing form B over active form A disables A and puts it on the stack; hiding B takes A back
    // and enables it. Hiding A while B is active only removes it from the stack, so it does not
    // come back later.
    if (topLevel && form) {
        if (value) {
            ApplyLayoutTree();
            if (ActiveForm) {
                ActiveForm->Enabled = false;
                FormStack.push_back(ActiveForm);
            }
            ActiveForm = form;
        } else if (ActiveForm == form) {
            if (!FormStack.empty()) {
                ActiveForm = FormStack.back();
                FormStack.pop_back();
                ActiveForm->Enabled = true;
            } else {
                ActiveForm = nullptr;
            }
        } else {
            std::erase(FormStack, form);
        }
    } else if (topLevel && value) {
        // Top-level controls that are not forms get their layout but take no part in the stack.
        ApplyLayoutTree();
    }
    // Focus and capture are given up in the whole subtree, but OnHide fires for this control
    // alone.
    if (!value) ReleaseHidden(false, true);
    if (value && OnShow) OnShow(this);
    if (!value && LeaveFakeOnHide && !dynamic_cast<TFakeControl*>(this) && Parent)
        Make<TFakeControl>(Parent, Left, Top, Width, Height, u"FakeControl_" + Name);
    // Checked last, so both the layout and OnShow have had their chance to set a size.
    if (value && topLevel && (Width == 0 || Height == 0)) {
        char text[512];
        std::snprintf(text, sizeof text, "Cannot show form \"%s\", because its size (%d,%d) is invalid.",
                      Narrow(Name).c_str(), Width, Height);
        throw Error(text);
    }
}

void TDXControl::ReleaseHidden(bool deactivateSurfaces, bool fireHide) {
    if (FocusControl == this) FocusControl = nullptr;
    if (CaptureControl == this) {
        CaptureControl = nullptr;
        CaptureLost();
    }
    // Once a control deactivates its surfaces, its whole subtree does too, whatever the
    // descendants' own flags say.
    const bool deactivate = deactivateSurfaces || ReleaseSurfacesOnHide;
    if (deactivate)
        for (TSurf* s : Surfaces) s->Deactivate();
    for (TDXControl* c : Children) c->ReleaseHidden(deactivate, false);
    if (fireHide && OnHide) OnHide(this);
}

void TDXControl::Draw() {
    if (!Visible) return;
    // Each pass starts at the Desktop, so the mark covers one frame. Desktop children are drawn
    // bottom to top, and once anything has painted, those drawn later repaint, since they may have
    // been painted over.
    if (this == Desktop) g_painted = false;
    if (Parent && Parent == Desktop && g_painted) Invalidate();
    if (RedrawCount == 0) {
        for (TDXControl* c : Children) c->Draw();
        return;
    }
    // Counted down before Paint, so an Invalidate made while painting asks for another paint in
    // the next frame.
    --RedrawCount;
    g_painted = true;
    Paint();
    if (OnPaint) OnPaint(this);
    // The parent has just painted over its children, so all of them must follow.
    for (TDXControl* c : Children) {
        c->Invalidate();
        c->Draw();
    }
}

// A hidden child is skipped with its whole subtree; the control the call starts at is updated even
// when hidden.
void TDXControl::ProcessFrame() {
    PreUpdate();
    Update();
    // Indices, not iterators: an update may add controls.
    for (size_t i = 0; i < Children.size(); ++i)
        if (Children[i]->Visible) Children[i]->ProcessFrame();
}

// The address of the parameter is kept, not its values, so each ApplyLayout reads the rows as they
// are then.
void TDXControl::SetLayoutName(const std::string& name) { LayoutParam = &GetUIParameter(name); }

void TDXControl::ApplyLayout() {
    if (LayoutParam) {
        // With more than two rows, InterfaceKind picks the row if it is in range; otherwise row 1
        // counts. A count of 4 with kind 2 gives row 2, a count of 2 gives row 1.
        const bool perKind = LayoutParam->count > 2 && InterfaceKind >= 0 &&
                             InterfaceKind < static_cast<int32_t>(LayoutParam->rows.size());
        const tuiparamrow& row = LayoutParam->rows[perKind ? InterfaceKind : 1];
        SetBounds(row.x, row.y, row.width, row.height);
    }
    Realign();
}

void TDXControl::ApplyLayoutTree() {
    ApplyLayout();
    for (size_t i = 0; i < Children.size(); ++i) Children[i]->ApplyLayoutTree();
}

// The last child is the topmost: it is drawn last and offered input first.
void TDXControl::BringToFront() {
    if (!Parent) return;
    auto& list = Parent->Children;
    std::erase(list, this);
    list.push_back(this);
}

void TDXControl::SendToBack() {
    if (!Parent) return;
    auto& list = Parent->Children;
    std::erase(list, this);
    list.insert(list.begin(), this);
}

TDXForm* TDXControl::ParentForm() const {
    // The search starts at the parent, so a form does not find itself.
    for (TDXControl* c = Parent; c; c = c->Parent)
        if (auto* f = dynamic_cast<TDXForm*>(c)) return f;
    return nullptr;
}

bool TDXControl::HandleEvent(uievent& event) {
    if (!event.IsMouse || event.Kind > EvMouseMove || !OnMouse) return false;
    // OnMouse gets a copy, so its changes do not reach the caller. The first event inside takes
    // the capture and becomes an enter event; the first one outside gives it up and becomes a
    // leave event. Only these two count as consumed; others are reported to OnMouse and passed on.
    uievent e = event;
    e.Inside = Inside(this, e);
    bool result = false;
    if (CaptureControl == this && !e.Inside) {
        e.Kind = EvMouseLeave;
        CaptureControl = nullptr;
        result = true;
    } else if (!CaptureControl && e.Inside) {
        e.Kind = EvMouseEnter;
        CaptureControl = this;
        result = true;
    }
    OnMouse(this, e);
    return result;
}

bool TDXControl::DispatchInput(uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: return DispatchKey(message, wParam);
    default: break;
    }
    if (IsMouseMessage(message)) return DispatchMouse(message, wParam, lParam);
    return false;
}

bool TDXControl::DispatchKey(uint32_t message, uint64_t wParam) {
    uievent e;
    e.Kind = message == WM_CHAR ? EvChar : (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) ? EvKeyDown : EvKeyUp;
    e.IsMouse = 0;
    e.Key = static_cast<int32_t>(wParam);
    e.Shift = Modifiers();
    const bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // Without Alt, and except for Tab, a key goes to the focused control alone. A press it does
    // not consume is also shown to the active form, but the result stays false. All other keys
    // walk the tree, topmost child first.
    if (!(e.Shift & ShiftAlt) && e.Key != VK_TAB && FocusControl) {
        const bool consumed = FocusControl->HandleEvent(e);
        if (!consumed && keyDown && ActiveForm) ActiveForm->KeyDown(e.Key, e.Shift);
        return consumed;
    }
    for (size_t i = Children.size(); i-- > 0;) {
        // A handler may have removed several children, so the index is checked again before use.
        if (i >= Children.size()) continue;
        TDXControl* c = Children[i];
        if (c->Visible && c->Enabled && c->DispatchKey(message, wParam)) return true;
    }
    return HandleEvent(e);
}

bool TDXControl::DispatchMouse(uint32_t message, uint64_t wParam, int64_t lParam) {
    // The low 16 bits hold x and the next 16 hold y: 0x00640032 is x 50, y 100.
    const int32_t x = static_cast<int32_t>(static_cast<uint64_t>(lParam) & 0xFFFFu);
    const int32_t y = static_cast<int32_t>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFFu);
    LastMousePos = {x, y};
    uievent e;
    e.IsMouse = 1;
    // A double click comes either as its own message or as a press with a flag in wParam. Both
    // become an ordinary press with ShiftDoubleClick set.
    const bool doubleClick =
        message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
        ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) && (wParam & kDoubleClick));
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: e.Kind = EvLeftDown; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: e.Kind = EvRightDown; break;
    case WM_LBUTTONUP: e.Kind = EvLeftUp; break;
    case WM_RBUTTONUP: e.Kind = EvRightUp; break;
    case WM_MOUSEMOVE: e.Kind = EvMouseMove; break;
    case WM_MOUSEWHEEL:
        e.Kind = EvWheel;
        e.WheelDelta = HighWord(wParam);
        break;
    default: return false; // the middle button
    }
    // The message carries Shift, Ctrl and the buttons but not Alt, so only Alt is taken from the
    // held modifiers.
    uint8_t shift = Modifiers() & ShiftAlt;
    if (wParam & MK_SHIFT) shift |= ShiftKey;
    if (wParam & MK_CONTROL) shift |= ShiftCtrl;
    if (wParam & MK_LBUTTON) shift |= ShiftLeftButton;
    if (wParam & MK_RBUTTON) shift |= ShiftRightButton;
    if (wParam & MK_MBUTTON) shift |= ShiftMiddleButton;
    if (doubleClick) shift |= ShiftDoubleClick;
    e.Shift = shift;
    const auto relativeTo = [&](const TDXControl* c) {
        e.X = e.X2 = x - c->ScreenLeft();
        e.Y = e.Y2 = y - c->ScreenTop();
        e.Inside = Inside(c, e);
    };
    // A captured control gets the event wherever the pointer is, and nobody else does. If it has
    // been hidden or disabled, it loses the capture and the event is routed in the usual way.
    if (CaptureControl) {
        if (CaptureControl->Visible && CaptureControl->Enabled) {
            if (this != Desktop) return false;
            relativeTo(CaptureControl);
            CaptureControl->HandleEvent(e);
            return true;
        }
        TDXControl* lost = CaptureControl;
        CaptureControl = nullptr;
        lost->CaptureLost();
    }
    relativeTo(this);
    // The filter comes before the children, so returning true keeps the event from the whole
    // subtree.
    if (PreFilter && PreFilter(e)) return true;
    for (size_t i = Children.size(); i-- > 0;) {
        if (i >= Children.size()) continue;
        TDXControl* c = Children[i];
        if (!c->Visible || !c->Enabled) continue;
        // A child is tried only inside its own rectangle, so a grandchild reaching beyond it gets
        // no events there. If the child returns false, the siblings beneath it are tried next.
        const int32_t l = c->ScreenLeft(), t = c->ScreenTop();
        if (x >= l && x < l + c->Width && y >= t && y < t + c->Height && c->DispatchMouse(message, wParam, lParam))
            return true;
    }
    // The filter could change the record, so the position is worked out again for the control's
    // own handler.
    relativeTo(this);
    return HandleEvent(e);
}

uint32_t ToolkitTicks() { return FrameClock ? FrameClock() : TickCount(); }

// Both the old and the new holder repaint, since controls may look different with the focus. Null
// leaves nobody focused.
void SetFocus(TDXControl* control) {
    if (FocusControl) FocusControl->Invalidate();
    FocusControl = control;
    if (FocusControl) FocusControl->Invalidate();
}

TDXDesktop::TDXDesktop(int32_t width, int32_t height) : TDXControl(nullptr, 0, 0, width, height, u"Desktop") {
    // ReleaseHidden passes this on, so hiding the desktop deactivates the surfaces of the whole
    // tree.
    ReleaseSurfacesOnHide = true;
    Visible = true;
}

} // namespace korv
