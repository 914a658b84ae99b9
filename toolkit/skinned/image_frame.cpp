/*
 * Resolves the control's name to a template element and has its pieces built under a key of
 * template, composition and instance, the same key Cleanup frees them by.
 */
#include "toolkit/skinned/image_frame.h"

#include "toolkit/element_pieces.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/skinned_name.h"

namespace korv {

void TDXImageFrame::Cleanup() {
    FreeElementPieces(PieceKey(TemplateName, CompositionName, InstanceName));
}

void TDXImageFrame::Init() {
    TDXControl::Init();
    const TSkinName n = ParseFrameName(Name);
    TemplateName = n.Template;
    InstanceName = n.Instance;
    OElement e;
    if (!TemplateName.empty() && !n.Element.empty() && FindTemplateElement(TemplateName, n.Element, e))
        SetElement(e, true);
}

void TDXImageFrame::SetElement(const OElement& element, bool measure) {
    // The first composition is kept: a later element changes place and size, but its pieces are
    // still built under the key that Cleanup uses.
    if (CompositionName.empty()) CompositionName = element.Composition;
    Element = element;
    Element.Composition = CompositionName;
    if (TemplateName.empty() || CompositionName.empty()) {
        Enabled = false;
        Hide();
        return;
    }
    BuildElementPieces(TemplateName, Element, InstanceName, measure, false, this, true);
    SetBounds(Element.X, Element.Y, Element.Width, Element.Height);
    Invalidate();
}

} // namespace korv
