/*
 * Chooses the layout prefix for the screen width and fits labels to template elements.
 */
#include <algorithm>

#include "frontend/team/team_screens.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "toolkit/element.h"
#include "toolkit/label.h"

namespace korv::frontend {

const char* LayoutPrefix() { return ScreenWidth >= 1024 ? "1024_" : (ScreenWidth >= 800 ? "800_" : "640_"); }

void PlaceTeamLabel(TDXLabel* l, const OElement& e, int32_t dy) {
    // Heights below 12 are raised to 12, so an element without a height still leaves room for
    // text.
    l->SetBounds(e.X, e.Y + dy, e.Width, std::max(e.Height, 12));
    if (!e.CaptionColor.empty()) {
        // White unless GetUIColorFont sets another colour.
        int32_t colour = 0xFFFFFF;
        l->UseColorEntries = false;
        l->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
        l->TextColor = colour;
    }
}

} // namespace korv::frontend
