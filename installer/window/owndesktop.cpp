/*
 * Gives a toolkit desktop a back buffer of its own by swapping the toolkit's globals. A
 * TDesktopScope saves the current globals and loads those of a TOwnDesktop; its destructor stores
 * the changed values in that desktop and puts the saved ones back, so nested scopes must end in
 * reverse order.
 */
#include "installer/window/owndesktop.h"

#include "toolkit/form.h"

namespace korv::setup {

TOwnDesktop::TOwnDesktop(const std::string& name, int32_t width, int32_t height) : back_(name, nullptr, false) {
    back_.SetSize(width, height, true);
    back_.Activate();
    // Without the scope, the assignment below would replace the caller's Desktop; the scope's end
    // moves the new one into desktop_.
    TDesktopScope scope(*this);
    Desktop = TDXControl::Make<TDXDesktop>(width, height);
}

TOwnDesktop::~TOwnDesktop() {
    TDesktopScope scope(*this);
    // Children first: a control leaves its children behind when it goes.
    std::vector<TDXControl*> all;
    // Puts a control in the list after its children, so the desktop comes last and pop_back takes
    // it off.
    const auto collect = [&all](TDXControl* c, const auto& self) -> void {
        for (TDXControl* child : c->Children) self(child, self);
        all.push_back(c);
    };
    collect(Desktop, collect);
    all.pop_back(); // the desktop itself
    for (TDXControl* c : all) c->Destroy();
    Desktop->Destroy();
    Desktop = nullptr;
    ActiveForm = nullptr;
    FormStack.clear();
    FocusControl = CaptureControl = nullptr;
}

void TOwnDesktop::Draw(TWizardFrame& frame) {
    Desktop->Invalidate();
    Desktop->Draw();
    frame.Width = back_.width;
    frame.Height = back_.height;
    frame.Pixels.assign(back_.Memory(), back_.Memory() + static_cast<size_t>(frame.Width) * frame.Height);
}

TDesktopScope::TDesktopScope(TOwnDesktop& desk)
    : desk_(desk), desktop_(Desktop), back_(BackSurf), active_(ActiveForm), stack_(FormStack), focus_(FocusControl),
      capture_(CaptureControl) {
    Desktop = desk.desktop_;
    BackSurf = &desk.back_;
    ActiveForm = desk.activeForm_;
    FormStack = desk.formStack_;
    FocusControl = desk.focus_;
    CaptureControl = desk.capture_;
}

TDesktopScope::~TDesktopScope() {
    desk_.desktop_ = Desktop;
    desk_.activeForm_ = ActiveForm;
    desk_.formStack_ = FormStack;
    desk_.focus_ = FocusControl;
    desk_.capture_ = CaptureControl;
    Desktop = desktop_;
    BackSurf = back_;
    ActiveForm = active_;
    FormStack = stack_;
    FocusControl = focus_;
    CaptureControl = capture_;
}

} // namespace korv::setup
