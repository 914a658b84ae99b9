#pragma once
// The control tree every screen is made of: parent and children in z-order,
// visibility and enabling, the repaint bookkeeping and the painting pass,
// the per-frame update pass, layout rows by UI parameter name, keyboard
// focus, mouse capture and the routing of window input messages as
// uievent records. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/rect.h"
#include "toolkit/canvas.h"
#include "toolkit/uievent.h"

namespace korv {

struct tuiparam;
class TSurf;
class TDXForm;

class TDXControl {
public:
    using THandler = std::function<void(TDXControl* sender)>;
    using TMouseHandler = std::function<void(TDXControl* sender, uievent& event)>;
    using TPreFilter = bool (*)(uievent& event);

    // Stores the bounds and joins the parent as its topmost child; a child
    // of the Desktop starts hidden. Construct() (done by Make) runs Init
    // and Realign, which a constructor cannot call virtually.
    TDXControl(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height, std::u16string name);
    virtual ~TDXControl();
    TDXControl(const TDXControl&) = delete;
    TDXControl& operator=(const TDXControl&) = delete;

    // Makes a control of type T and runs its Init and Realign.
    template <class T, class... A>
    static T* Make(A&&... args) {
        T* c = new T(std::forward<A>(args)...);
        c->Construct();
        return c;
    }
    // Zero bounds, then SetLayoutName with the narrow form of the name.
    template <class T, class... A>
    static T* MakeFromLayout(TDXControl* parent, const std::u16string& name, A&&... args) {
        T* c = new T(parent, 0, 0, 0, 0, name, std::forward<A>(args)...);
        try {
            c->SetLayoutName(std::string(name.begin(), name.end()));
        } catch (...) {
            c->Destroy();
            throw;
        }
        c->Construct();
        return c;
    }
    void Construct();
    // Hides, releases focus, capture and surfaces, runs Cleanup, leaves the
    // parent and frees the control. Its children stay (their owners free
    // them) and lose their parent.
    void Destroy();
    // Destroys the control with all its children, children first (Destroy
    // alone leaves them without a parent); stand-ins that the children
    // leave in it as they go are destroyed too. Pieces owned by their parent
    // are left to it: the parent's Cleanup or destructor frees them, once.
    void DestroyTree();

    bool Visible = true;
    const tuiparam* LayoutParam = nullptr;
    std::vector<TDXControl*> Children;
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool Enabled = true;
    TDXControl* Parent = nullptr;
    THandler OnPaint, OnShow, OnHide;
    std::unique_ptr<TDXCanvas> Canvas;
    bool TabStop = false;
    std::u16string Name;
    int32_t Tag = 0;
    TMouseHandler OnMouse;
    TPreFilter PreFilter = nullptr;
    std::string ColorPrefix;
    std::u16string HintText;
    int32_t MessageTextId = 0;
    bool LeaveFakeOnHide = false;
    bool ReleaseSurfacesOnHide = false;
    bool AutoFree = false;
    // A piece its parent made and frees itself (skin pieces, a caption label,
    // an own scroll bar): DestroyTree leaves it to the parent.
    bool OwnedByParent = false;
    std::vector<TSurf*> Surfaces;
    int32_t RedrawCount = 0;

    virtual void Init();
    virtual void Cleanup() {}
    virtual void Invalidate();
    virtual void Paint();
    virtual bool HandleEvent(uievent& event);
    virtual void Update() {}
    virtual void CaptureLost() {}
    virtual void Realign();
    virtual void Draw();

    void PreUpdate() {}
    int32_t ScreenLeft() const;
    int32_t ScreenTop() const;
    int32_t Right() const { return Left + Width; }
    int32_t Bottom() const { return Top + Height; }
    TRect GetBoundsRect() const { return {Left, Top, Right(), Bottom()}; }
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);

    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetVisible(bool value);
    void SetLayoutName(const std::string& name);
    void ApplyLayout();
    void ApplyLayoutTree();
    void BringToFront();
    void SendToBack();
    void ProcessFrame();
    bool DispatchInput(uint32_t message, uint64_t wParam, int64_t lParam);
    void ReleaseHidden(bool deactivateSurfaces, bool fireHide);

    // The nearest form among the ancestors (none when there is none).
    TDXForm* ParentForm() const;

private:
    bool DispatchKey(uint32_t message, uint64_t wParam);
    bool DispatchMouse(uint32_t message, uint64_t wParam, int64_t lParam);
    void DestroyUnownedDescendants();
    bool destroying_ = false;
};

// Shows or hides a control given by pointer; a null one raises.
void SetControlVisible(TDXControl* control, bool value);

// The root control: no parent, the screen's size, shown at once; paints nothing itself.
class TDXDesktop : public TDXControl {
public:
    TDXDesktop(int32_t width, int32_t height);
    void Paint() override {}
};

// Stands in for a control that was hidden with LeaveFakeOnHide set: it
// paints nothing and hides itself at its third paint (it is not freed).
class TFakeControl : public TDXControl {
public:
    using TDXControl::TDXControl;
    int32_t PaintCount = 0;
    void Paint() override {
        if (++PaintCount >= 3) Hide();
    }
};

struct TMousePos {
    int32_t x = 0, y = 0;
};

// Toolkit globals.
extern TDXDesktop* Desktop;
extern TDXForm* ActiveForm;
extern std::vector<TDXForm*> FormStack;
extern TDXControl* FocusControl;
extern TDXControl* CaptureControl;
extern bool KeyHandled;
extern TMousePos LastMousePos;
// The held modifiers (bit 0 Shift, bit 1 Alt, bit 2 Ctrl); the input translator's unless a test gives its own.
extern std::function<uint8_t()> ModifierState;

void SetFocus(TDXControl* control);
// The millisecond clock widgets time blinking, hints and reports by (the frame's clock).
uint32_t ToolkitTicks();

} // namespace korv
