#pragma once
// The verification window (321 x 70) as toolkit controls on a desktop of its
// own: Label1 with "Verifying contents please wait...", StatusLabel with the
// status text and ProgressBar1, smooth, from 0 to the maximum.
#include <cstdint>
#include <string>

#include "installer/window/owndesktop.h"

namespace korv::setup {

class TVerifyScreen {
public:
    static constexpr int32_t kWidth = 321, kHeight = 70;
    explicit TVerifyScreen(const TWizardFonts& fonts);
    void Status(const std::string& text, int32_t position, int32_t maximum);
    void Draw(TWizardFrame& frame);

private:
    TOwnDesktop desk_{"VerifyBack", kWidth, kHeight};
    TDXControl* status_ = nullptr;
    TDXControl* bar_ = nullptr;
};

} // namespace korv::setup
