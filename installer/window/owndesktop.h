#pragma once
// A toolkit desktop of its own over a back buffer of its own, for the
// installer's windows. The toolkit keeps its desktop, back buffer, active
// form and the forms it covers, focus and mouse capture in globals; they are
// this desktop's while a TDesktopScope for it lives, and what they were
// before again afterwards, so two such desktops (or the game's) can live
// side by side.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surf.h"
#include "installer/window/wizardpainter.h"
#include "toolkit/control.h"

namespace korv::setup {

class TOwnDesktop {
public:
    TOwnDesktop(const std::string& name, int32_t width, int32_t height);
    // Frees every control left on the desktop, children before parents.
    ~TOwnDesktop();
    TOwnDesktop(const TOwnDesktop&) = delete;
    TOwnDesktop& operator=(const TOwnDesktop&) = delete;

    // The back buffer, to paint into.
    TPixels Pixels() { return {back_.Memory(), back_.width, back_.height, back_.width}; }
    // Within a scope of this desktop: paints every shown control and copies
    // the back buffer into the frame.
    void Draw(TWizardFrame& frame);

private:
    friend class TDesktopScope;
    TSurf back_;
    TDXDesktop* desktop_ = nullptr;
    TDXForm* activeForm_ = nullptr;
    std::vector<TDXForm*> formStack_;
    TDXControl* focus_ = nullptr;
    TDXControl* capture_ = nullptr;
};

class TDesktopScope {
public:
    explicit TDesktopScope(TOwnDesktop& desk);
    ~TDesktopScope();
    TDesktopScope(const TDesktopScope&) = delete;
    TDesktopScope& operator=(const TDesktopScope&) = delete;

private:
    TOwnDesktop& desk_;
    TDXDesktop* desktop_;
    TSurf* back_;
    TDXForm* active_;
    std::vector<TDXForm*> stack_;
    TDXControl* focus_;
    TDXControl* capture_;
};

} // namespace korv::setup
