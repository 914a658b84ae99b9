#pragma once
// The chat line of a multiplayer game: a small form over the game screen
// with an edit of at most 175 characters in 5 wrapped lines, a send button,
// a button that opens the diplomacy dialog (which chooses the recipients)
// and a cancel button. Enter sends, Escape cancels; both clear the edit and
// hide the form, an empty edit sends nothing. Laid out from the template
// "MultiChat" when the interface kind changed or the layout was reset.
#include <cstdint>
#include <functional>

#include "toolkit/form.h"

namespace korv {
class TDXImageButton;
class TDXImageEdit;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::multiplayer {

inline constexpr char kChatTemplate[] = "MultiChat";
enum : int32_t { kChatSend = 693, kChatDiplomacy = 694, kChatCancel = 695 };
inline constexpr int32_t kChatMaxLength = 175, kChatMaxLines = 5;

class TChatForm : public TDXForm {
public:
    using TDXForm::TDXForm;

    TDXImageFrame* Frame = nullptr;
    TDXImageButton* SendButton = nullptr;
    TDXImageButton* DiplomacyButton = nullptr;
    TDXImageButton* CancelButton = nullptr;
    TDXImageEdit* Edit = nullptr;
    TDXLabel* Caption = nullptr;
    int32_t LayoutKind = -1;
    // The diplomacy dialog of the second button (modal).
    std::function<void()> ShowDiplomacy;

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
    void Layout();
};

} // namespace korv::multiplayer
