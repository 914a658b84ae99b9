#pragma once
// A heading or title that a screen's template places: the label takes the
// bounds, the font and the colour of a Text element and shows the given
// text; a template without that element leaves the label hidden, so the
// interface files decide which screens show one.
#include <string>

namespace korv {

class TDXLabel;

// True when the element exists (the label then shows the text, unless the
// element is NotVisible).
bool PlaceTemplateText(TDXLabel& label, const std::string& templateName, const std::string& element,
                       const std::u16string& text);

} // namespace korv
