#pragma once
// The team selection screen ("TeamForm"): four portrait panels (fixed in the
// team, chosen, may be chosen, may not), moving people between the two
// movable ones by drag, double click or the hire and remove buttons, class
// buttons for people the script lets change class, two sort groups, the
// rule lines that say why the team is not yet acceptable, and OK or abort.
// The script's team selection built-in shows it modally and reads list 3.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/team/face_panel.h"
#include "frontend/team/team_rules.h"
#include "toolkit/form.h"

namespace korv {
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

class TInfo;

// The class of each class button S1..S7 and its command.
inline constexpr int32_t kClassButtonClasses[7] = {1, 2, 3, 4, 5, 8, 9};
inline constexpr int32_t kClassButtonCommands[7] = {998, 999, 1000, 1001, 1002, 1005, 1006};

class TTeamForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    // Lists 2..5 at [0..3].
    std::array<TFacePanel*, 4> Panels{};
    TFaceItem* Selected = nullptr;
    TTeamRules Rules;
    bool ClassAllowed[kTeamClasses + 1] = {};
    int32_t TeamSort = 1, CandidateSort = 1;
    std::array<std::u16string, kRuleLines> RuleTexts;
    std::array<TDXLabel*, kRuleLines> RuleLabels{};
    int32_t LayoutKey = -1;

    TDXImageFrame* Frame = nullptr;
    TDXImageButton *Hire = nullptr, *Remove = nullptr, *Ok = nullptr, *Abort = nullptr;
    std::array<TDXImageButton*, 7> ClassButtons{};
    TInfo* Info = nullptr;
    TDXLabel *Caption = nullptr, *HintLabel = nullptr, *MyTeam = nullptr, *ToMyTeam = nullptr;
    std::array<TDXImageCheckbox*, 5> TeamSortBoxes{}, CandidateSortBoxes{};
    TFace* DropFace = nullptr;

    TFacePanel* List(int32_t n) const { return n >= 2 && n <= 5 ? Panels[static_cast<size_t>(n - 2)] : nullptr; }
    void Clear();
    // Ignored for unit 0, numbers outside 1..2000, a missing object or not a
    // human, and a list outside 2..5.
    void AddPerson(int32_t list, int32_t unit, bool movable, bool class_change);
    void SelectPerson(TFaceItem* item);
    void ChangeClass(int32_t cls);
    void MovePerson(int32_t from, int32_t to);
    void CheckTeamRules();
    void SortTeam();
    void SortCandidates();
    // The units of list 3 in panel order.
    std::vector<int32_t> ChosenTeam() const;

    void Paint() override {}
    bool HandleEvent(uievent& event) override;
    void Realign() override { CenterOnScreen(); }
    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;

private:
    void ReadLayout();
    void SortBoxChanged(bool team, int32_t k);
};

// Creates the screen on the desktop once.
TTeamForm* CreateTeamForm();

} // namespace korv::frontend
