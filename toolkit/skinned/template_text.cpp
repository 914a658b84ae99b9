/*
 * Looks up one element of a template and dresses a label with its bounds, font, colour and
 * visibility, or hides the label when the lookup fails.
 */
#include "toolkit/skinned/template_text.h"

#include "graphics/ui_params.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"

namespace korv {

bool PlaceTemplateText(TDXLabel& label, const std::string& templateName, const std::string& element,
                       const std::u16string& text) {
    OElement e;
    if (!FindTemplateElement(templateName, element, e)) {
        label.Hide();
        return false;
    }
    label.SetBounds(e.X, e.Y, e.Width, e.Height);
    // An element without a caption colour leaves the label's font and colour as they were.
    if (!e.CaptionColor.empty()) {
        int32_t colour = 0xFFFFFF;
        label.UseColorEntries = false;
        label.Canvas->font = GetUIColorFont(e.CaptionColor, colour);
        label.TextColor = colour;
    }
    label.SetCaption(text);
    label.Visible = !e.NotVisible;
    return true;
}

} // namespace korv
