#pragma once
// The game password dialog ("Multi_Password"): asked when creating a game and
// when joining one that has a password. OK (485) stores the typed text, cut
// to 20 characters, as the game password. The edit shows the text masked.
#include "toolkit/form.h"

#include <cstdint>

namespace korv {
class TDXImageButton;
class TDXImageEdit;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::multiplayer {

inline constexpr int32_t kPasswordOk = 485;

class TMulti_Password : public TDXForm {
public:
    using TDXForm::TDXForm;
    uint8_t Mode = 0; // 1 creating a game, 0 joining
    TDXImageFrame* Frame = nullptr;
    TDXImageButton* OkButton = nullptr;
    TDXLabel* Label = nullptr;
    TDXImageEdit* Edit = nullptr;
    int32_t LayoutKind = -1;

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
};

} // namespace korv::multiplayer
