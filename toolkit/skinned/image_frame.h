#pragma once
// A frame drawn entirely by the pieces of one template element; it paints
// nothing itself and frees its pieces when destroyed.
#include <string>

#include "toolkit/control.h"
#include "toolkit/element.h"

namespace korv {

class TDXImageFrame : public TDXControl {
public:
    using TDXControl::TDXControl;
    std::string InstanceName, TemplateName, CompositionName;
    OElement Element;
    void Init() override;
    void Cleanup() override;
    void Paint() override {}
    // Builds the pieces and takes the element's place and (measured) size;
    // without a template or composition the frame is disabled and hidden.
    void SetElement(const OElement& element, bool measure);
};

} // namespace korv
