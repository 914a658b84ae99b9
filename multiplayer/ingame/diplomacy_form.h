#pragma once
// The diplomacy dialog of a multiplayer game: the local side's attitude to
// every other side, their attitudes to it, the sides that receive the
// player's chat lines and the side's allied-victory flag. Attitudes and the
// flag are never set here: they go out as diplomacy commands and every
// machine applies them at the same tick; the dialog shows what the world
// holds, every frame. The recipients are stored into the sides' chat flags
// by OK only. Laid out from the template "Diplomacie" when the interface
// kind changed or the layout was reset (a new game).
#include <array>
#include <cstdint>

#include "multiplayer/ingame/diplomacy_layout.h"
#include "toolkit/form.h"

namespace korv {
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::multiplayer {

class TDiplomacyPlayer;

inline constexpr char kDiplomacyTemplate[] = "Diplomacie";
enum : int32_t {
    kDiplomacyOk = 678, kDiplomacyAll = 687, kDiplomacyFriends = 688, kDiplomacyTeam = 689, kDiplomacyOwnSide = 690,
    kDiplomacyNone = 691,
};
inline constexpr int32_t kDiplomacyWidth = 512, kDiplomacyHeight = 212;

class TDiplomacyForm : public TDXForm {
public:
    using TDXForm::TDXForm;

    TDXImageFrame* Frame = nullptr;
    TDXImageButton* OkButton = nullptr;
    TDXImageCheckbox* AlliedBox = nullptr;
    std::array<TDXImageButton*, 5> Buttons{}; // 687..691
    TDXLabel* Caption = nullptr;
    TDXLabel* Hint = nullptr;
    TDXLabel* SendLabel = nullptr;
    TDXLabel* OwnHeading = nullptr;
    TDXLabel* TheirHeading = nullptr;
    std::array<TDXLabel*, 9> TeamLabels{}; // 1..8
    std::array<TDiplomacyPlayer*, 9> Rows{}; // 1..8
    int32_t LayoutKind = -1;
    TDiplomacyPlan Plan;
    int32_t PlannedSide = 0;

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
    void Update() override;
    void Layout();
    TDXImageButton* Button(int32_t id) const { return Buttons[size_t(id - kDiplomacyAll)]; }
    // The recipient box of a side; null when its row has none.
    TDXImageCheckbox* RecipientBox(int32_t side) const;

private:
    void PlaceRow(const TDiplomacyRowPlan& row, int32_t top, const tmultigame& g);
    void Check(int32_t side, bool on);
    bool settingAllied_ = false;
};

} // namespace korv::multiplayer
