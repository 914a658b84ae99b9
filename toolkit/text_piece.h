#pragma once
// The caption of a skinned element: a text at an anchor point of the
// control, centred on it when asked, in the font and colour of a UI colour
// entry, optionally inside a one-pixel white frame.
#include <cstdint>
#include <string>

#include "toolkit/control.h"

namespace korv {

class TText : public TDXControl {
public:
    using TDXControl::TDXControl;
    int32_t X = 0, Y = 0; // the text's anchor in the control
    std::u16string Text = u"Text";
    std::string ColorEntry;
    bool Frame = false;
    bool Centred = false;

    void Init() override;
    void Paint() override;
};

} // namespace korv
