/*
 * Lists people with points to spend and lets four buttons choose the skill each one raises. The
 * choice is kept in the person's panel item, so GetChosenSkill can answer until Clear removes the
 * items. AddPerson, SelectItem and Command also write the shared PreviewPoints and PreviewSkill,
 * which supply the info panel's preview.
 */
#include "frontend/team/skills_up.h"

#include <algorithm>

#include "core/lang.h"
#include "frontend/team/info_panel.h"
#include "frontend/team/team_rules.h"
#include "frontend/team/team_screens.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_frame.h"
#include "world/units/queries.h"

namespace korv::frontend {

TSkillsUp* SkillsUpForm = nullptr;

bool SkillsUpShown() { return SkillsUpForm != nullptr && SkillsUpForm->Visible; }
// Does nothing until the form has been created.
void SkillsUpSelectItem(TFaceItem* item) {
    if (SkillsUpForm != nullptr) SkillsUpForm->SelectItem(item);
}

TSkillsUp* CreateSkillsUpForm() {
    if (SkillsUpForm == nullptr) SkillsUpForm = TDXControl::Make<TSkillsUp>(Desktop, 0, 0, 800, 600, u"SkillsUpForm");
    return SkillsUpForm;
}

namespace {


} // namespace

void TSkillsUp::FormCreate() {
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"TeamSkillsUp");
    Ok = Make<TDXImageButton>(this, 0, 0, 0, 0, u"TeamSkillsUp:|" + TextById(485) + u"$1");
    Panel = Make<TFacePanel>(this, 0, 0, 0, 0, u"TeamSkillsUpPanel");
    Panel->DisplayMode = 1;
    Caption = Make<TDXLabel>(this, 0, 0, 0, 0, u"TeamSkillsUpCaption");
    Explanation = Make<TDXLabel>(this, 0, 0, 0, 0, u"TeamSkillsUpExp");
    HintLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"TeamSkillsHint");
    Info = Make<TInfo>(this, 0, 0, 0, 0, u"TeamSkillsUpInfoPanel");
    LayoutKey = -1;
}

// CurrentItem points at an item the panel holds, so it has to be dropped together with the items.
void TSkillsUp::Clear() {
    Info->Clear();
    Panel->ClearItems();
    CurrentItem = nullptr;
}

// Numbers out of range and units that are not human are ignored. The skill starts as the class
// type when that is 1 to 4, otherwise as 0 for no choice.
void TSkillsUp::AddPerson(int32_t unit, int32_t points) {
    if (unit < 1 || unit > kMaxObjects) return;
    const tclovek* h = AsHuman(GetObjectByNumber(unit));
    if (h == nullptr) return;
    TFaceItem* item = Panel->Add(unit);
    item->points = points;
    const int32_t main = GetHumanClassType(h);
    item->skill = main >= 1 && main <= 4 ? main : 0;
    PreviewPoints = points;
}

// A result of 0 means either that the unit is not listed or that it has no skill chosen.
int32_t TSkillsUp::GetChosenSkill(int32_t unit) const {
    if (unit < 0) return 0;
    for (const auto& item : Panel->Items)
        if (item->unit == unit) return item->skill;
    return 0;
}

// A null item zeroes the points but leaves PreviewSkill unchanged.
void TSkillsUp::SelectItem(TFaceItem* item) {
    CurrentItem = item;
    PreviewPoints = 0;
    if (item != nullptr) PreviewPoints = item->points, PreviewSkill = item->skill;
}

void TSkillsUp::FormShow() {
    if (LayoutKey < 0 || ScreenWidth == 0 || LayoutKey / ScreenWidth != InterfaceKind) {
        const std::string t = std::string(LayoutPrefix()) + "TeamSkillsUp";
        OElement e;
        if (FindTemplateElement(t, "window", e)) Frame->SetElement(e, true);
        Ok->SetLook(t, "ok", TextById(485));
        Ok->SetCommand(485);
        if (FindTemplateElement(t, "people", e)) Panel->SetBounds(e.X, e.Y, e.Width, e.Height);
        if (FindTemplateElement(t, "current", e)) Info->SetBounds(e.X, e.Y, e.Width, e.Height);
        Info->SkillMode = true;
        // The info panel's bounds and mode have just been set, so its own layout key is reset as
        // well.
        Info->LayoutKey = -1;
        if (FindTemplateElement(t, "caption", e)) PlaceTeamLabel(Caption, e);
        Caption->SetCaption(TextById(738));
        if (FindTemplateElement(t, "explanation", e)) PlaceTeamLabel(Explanation, e);
        Explanation->TextFlags = kTextWordWrap;
        if (FindTemplateElement(t, "hint", e)) PlaceTeamLabel(HintLabel, e);
        SetBounds(0, 0, Frame->Width > 0 ? Frame->Width : 800, Frame->Height > 0 ? Frame->Height : 600);
        CenterOnScreen();
        LayoutKey = ScreenWidth * InterfaceKind;
    }
    // Uses PreviewPoints as it stands before the loop below selects anyone.
    Explanation->SetCaption(FillPlaceholders(TextById(741), std::vector<int64_t>{ExplainedPoints(PreviewPoints)}));
    HintLabel->SetCaption(TextById(742));
    Info->Show();
    CurrentInfoPanel = Info;
    Panel->CurrentIndex = -1;
    Panel->Layout();
    // Each person is selected in turn and the last one stays current: with three people
    // CurrentIndex ends at 2. An empty list leaves it at -1.
    for (size_t i = 0; i < Panel->Items.size(); ++i) {
        Info->Clear();
        Info->SetObject(GetObjectByNumber(Panel->Items[i]->unit));
        Panel->CurrentIndex = static_cast<int32_t>(i);
        SelectItem(Panel->Items[i].get());
    }
}

void TSkillsUp::Command(int32_t id) {
    // Ids 390 to 393 stand for skills 1 to 4, so 391 gives 2. Without a current item the button
    // has no effect.
    if (id >= 390 && id <= 393) {
        const int32_t skill = id - 389;
        if (CurrentItem == nullptr) return;
        CurrentItem->skill = skill;
        Info->PressSkillButton(skill);
        PreviewSkill = skill;
        Info->Refresh();
        Panel->Invalidate();
    } else if (id == 485) {
        ModalResult = 485;
    }
}

} // namespace korv::frontend
