#pragma once
// The side choice before a campaign ("Choose side"), laid out from its
// template; shown modally, it answers 1 back, 2 the first side's campaign,
// 3 the second's, 4 load a saved game, 5 the third's. The second side asks
// once per profile and mod branch whether to go on.
#include <cstdint>

#include "toolkit/form.h"

namespace korv {
class TDXImageButton;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

class TChoiceSide : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXImageFrame* Frame = nullptr;
    TDXImageButton *Russian = nullptr, *American = nullptr, *Arabian = nullptr, *CancelButton = nullptr,
                   *LoadButton = nullptr;
    TDXLabel* Why = nullptr;
    int32_t LayoutKind = -1;

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
    bool HandleEvent(uievent& event) override;
};

extern TChoiceSide* ChoiceSide;

// The settings value that records the one-time question of the second side.
std::string RussianQuestionValueName();

} // namespace korv::frontend
