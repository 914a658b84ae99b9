/*
 * Applies interface template elements to the controls of a form: the helpers find an element by
 * template and name and set a control's look, place or caption from it. PlaceFrame reports a
 * missing element to its caller, while PlaceLabel just leaves its label as it was.
 */
#include "multiplayer/start/dialogs/form_layout.h"

#include "graphics/ui_params.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_listbox.h"

namespace korv::multiplayer {

bool PlaceFrame(TDXForm& form, TDXImageFrame& frame, const std::string& templateName, const std::string& element) {
    OElement w;
    if (!FindTemplateElement(templateName, element, w)) return false;
    // The frame sits at the form's own origin whatever position the template gives; the form keeps
    // its Left and Top.
    w.X = w.Y = 0;
    frame.SetElement(w, true);
    form.SetBounds(form.Left, form.Top, frame.Width, frame.Height);
    return true;
}

void PlaceButton(TDXImageButton& button, const std::string& templateName, const std::string& element,
                 const std::u16string& caption, int32_t command) {
    button.SetLook(templateName, element, caption);
    button.SetCommand(command);
}

void PlaceLabel(TDXLabel& label, const std::string& templateName, const std::string& element) {
    OElement e;
    if (!FindTemplateElement(templateName, element, e)) return;
    label.SetBounds(e.X, e.Y, e.Width, e.Height);
    int32_t colour = 0;
    label.UseColorEntries = false;
    // One call yields both: the font is returned and the colour comes back through `colour`, so
    // TextColor is set after it.
    label.Canvas->font = GetUIColorFont(e.CaptionColor, colour);
    label.TextColor = colour;
    label.Visible = !e.NotVisible;
}

void PlaceList(TDXImageListBox& list, const std::string& lookTemplate, const std::string& placeTemplate,
               const std::string& element) {
    OElement look, place;
    FindTemplateElement(lookTemplate, "window", look);
    // Without the place element the list stays at the look's own X and Y.
    if (FindTemplateElement(placeTemplate, element, place)) look.X = place.X, look.Y = place.Y;
    list.SetElement(look);
}

void PlaceEdit(TDXImageEdit& edit, const std::string& lookTemplate, const std::string& placeTemplate,
               const std::string& element) {
    OElement look, place;
    FindTemplateElement(lookTemplate, "window", look);
    FindTemplateElement(placeTemplate, element, place);
    look.X = place.X, look.Y = place.Y;
    edit.SetElement(look);
    // Width and Height are read after SetElement, so only the position comes from `place`.
    edit.SetBounds(place.X, place.Y, edit.Width, edit.Height);
}

} // namespace korv::multiplayer
