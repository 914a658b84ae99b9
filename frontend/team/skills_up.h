#pragma once
// The skill increase screen ("SkillsUpForm"): the people a mission rewards
// in one portrait panel, the current person in the info panel's skill mode,
// whose four skill buttons choose the skill that gets the experience; the
// script's experience built-in shows it modally and then gives the points.
#include <cstdint>
#include <vector>

#include "frontend/team/face_panel.h"
#include "toolkit/form.h"

namespace korv {
class TDXImageButton;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

class TInfo;

class TSkillsUp : public TDXForm {
public:
    using TDXForm::TDXForm;
    int32_t LayoutKey = -1;
    TDXImageFrame* Frame = nullptr;
    TDXImageButton* Ok = nullptr;
    TFacePanel* Panel = nullptr;
    TDXLabel *Caption = nullptr, *Explanation = nullptr, *HintLabel = nullptr;
    TFaceItem* CurrentItem = nullptr;
    TInfo* Info = nullptr;

    void Clear();
    // Ignored for unit 0, numbers outside 1..2000, a missing object or not a
    // human. The chosen skill starts as the class's main skill.
    void AddPerson(int32_t unit, int32_t points);
    // The chosen skill of the first item of the unit; 0 when none has it.
    int32_t GetChosenSkill(int32_t unit) const;
    void SelectItem(TFaceItem* item);

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
    void Realign() override { CenterOnScreen(); }
};

TSkillsUp* CreateSkillsUpForm();

} // namespace korv::frontend
