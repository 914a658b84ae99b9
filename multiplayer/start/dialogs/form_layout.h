#pragma once
// The placing steps the multiplayer front end's forms share: the window frame
// that gives the form its size, a button, a label, a list box or an edit
// that takes the look of one template's "window" element at the place of
// another template's element.
#include "toolkit/form.h"

#include <string>

namespace korv {
class TDXImageButton;
class TDXImageEdit;
class TDXImageFrame;
class TDXImageListBox;
class TDXLabel;
} // namespace korv

namespace korv::multiplayer {

// The frame from element "window" (or `element`) of the template; the form
// takes its size. False when the template lacks it.
bool PlaceFrame(TDXForm& form, TDXImageFrame& frame, const std::string& templateName,
                const std::string& element = "window");
void PlaceButton(TDXImageButton& button, const std::string& templateName, const std::string& element,
                 const std::u16string& caption, int32_t command);
// Place, size and font colour of a text element.
void PlaceLabel(TDXLabel& label, const std::string& templateName, const std::string& element);
// The look of element "window" of `lookTemplate` at the position of `element`
// of `placeTemplate`.
void PlaceList(TDXImageListBox& list, const std::string& lookTemplate, const std::string& placeTemplate,
               const std::string& element);
void PlaceEdit(TDXImageEdit& edit, const std::string& lookTemplate, const std::string& placeTemplate,
               const std::string& element);

} // namespace korv::multiplayer
