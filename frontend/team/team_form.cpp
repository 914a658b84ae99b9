/*
 * Runs the modal team selection screen. FormCreate builds the controls without bounds, ReadLayout
 * places them from a template and gives the buttons their commands, and FormShow resets the view
 * for each showing. The caller fills the panels through Clear and AddPerson first, because
 * FormShow just lays out and sorts what they hold. The hire and remove buttons and the panel
 * callbacks meet in Command, which moves an item between lists 3 and 4, sorts the list that got it
 * and checks the rules again. The first rule text from that check decides whether OK closes the
 * screen.
 */
#include "frontend/team/team_form.h"

#include <algorithm>

#include "behaviour/orders/finish_activity.h"
#include "core/lang.h"
#include "frontend/team/info_panel.h"
#include "frontend/team/team_screens.h"
#include "gameui/dialog_form.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "script/game_state.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_frame.h"
#include "world/rules/name_tables.h"
#include "world/units/queries.h"

namespace korv::frontend {

// Null until CreateTeamForm runs, so the free functions below test it first.
TTeamForm* TeamForm = nullptr;

bool TeamFormShown() { return TeamForm != nullptr && TeamForm->Visible; }
const TFaceItem* TeamFormSelected() { return TeamForm != nullptr ? TeamForm->Selected : nullptr; }
void TeamFormSelectPerson(TFaceItem* item) {
    if (TeamForm != nullptr) TeamForm->SelectPerson(item);
}

namespace {

// Index k means the same button here, in kClassHints, kClassButtonClasses and
// kClassButtonCommands: "mortarer" at 5 goes with hint 736, class 8 and command 1005.
constexpr const char* kClassElements[7] = {"vojak", "inzenyr", "mechanik", "vedec", "sniper", "mortarer", "bazuker"};
constexpr int32_t kClassHints[7] = {731, 732, 733, 734, 735, 736, 737};
constexpr const char* kTeamSortElements[5] = {"sortmyteam sold", "sortmyteam eng", "sortmyteam mech",
                                              "sortmyteam sci", "sortmyteam prof"};
constexpr const char* kCandidateSortElements[5] = {"sortapeople sold", "sortapeople eng", "sortapeople mech",
                                                   "sortapeople sci", "sortapeople prof"};
// Follows the order of the sort elements, so 650 before 649 is intended by position: index 2 is
// "mech", index 3 is "sci".
constexpr int32_t kSortHints[5] = {647, 648, 650, 649, 755};
constexpr const char* kPanelElements[4] = {"non-unselectable", "selected", "selectable", "unselectable"};

// Holds for 0..9; a larger k gives the character after '9', not two digits.
std::u16string Digit(int32_t k) { return std::u16string(1, static_cast<char16_t>(u'0' + k)); }

// A unit that is no longer a human keeps the zero defaults, so the sorts still get a usable key.
TSortKeys KeysOf(const TFaceItem& item) {
    TSortKeys k;
    if (const tclovek* h = AsHuman(GetObjectByNumber(item.unit))) {
        for (int32_t s = 0; s < 4; ++s) k.skill[s] = h->skill[s];
        k.class_ = h->class_;
    }
    return k;
}

// Passing CurrentIndex keeps the current mark on the same person while items change places. The
// swaps move the owning pointers, not the items, so Selected stays valid.
void SortPanel(TFacePanel* p, int32_t choice) {
    ExchangeSort(p->Items, p->CurrentIndex, [choice](const std::unique_ptr<TFaceItem>& a,
                                                     const std::unique_ptr<TFaceItem>& b) {
        return RanksBefore(KeysOf(*a), KeysOf(*b), choice);
    });
}


// The right and bottom edges are outside, so a point on the border of two adjoining controls hits
// one of them.
bool Over(const TDXControl* c, int32_t x, int32_t y) {
    return c != nullptr && c->Visible && x >= c->Left && x < c->Right() && y >= c->Top && y < c->Bottom();
}

} // namespace

TTeamForm* CreateTeamForm() {
    if (TeamForm == nullptr) TeamForm = TDXControl::Make<TTeamForm>(Desktop, 0, 0, 800, 600, u"TeamForm");
    return TeamForm;
}

// The digits in the panel names are list numbers: Panels[0] is "TeamFormPanel2", which List(2)
// returns.
void TTeamForm::FormCreate() {
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"TeamForm");
    Hire = Make<TDXImageButton>(this, 0, 0, 0, 0, u"TeamForm:|$Hire");
    Remove = Make<TDXImageButton>(this, 0, 0, 0, 0, u"TeamForm:|$Remo");
    Ok = Make<TDXImageButton>(this, 0, 0, 0, 0, u"TeamForm:|" + TextById(485) + u"$2");
    Abort = Make<TDXImageButton>(this, 0, 0, 0, 0, u"TeamForm:|" + TextById(486) + u"$3");
    for (int32_t k = 0; k < 7; ++k) ClassButtons[k] = Make<TDXImageButton>(this, 0, 0, 0, 0, u"TeamForm:|$S" + Digit(k + 1));
    Info = Make<TInfo>(this, 0, 0, 0, 0, u"TeamFormInfoPanel");
    Caption = Make<TDXLabel>(this, 0, 0, 0, 0, u"TeamFormCaption");
    HintLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"TeamFormHint");
    MyTeam = Make<TDXLabel>(this, 0, 0, 0, 0, u"MyTeam");
    ToMyTeam = Make<TDXLabel>(this, 0, 0, 0, 0, u"ToMyTeam");
    for (int32_t k = 0; k < 4; ++k) Panels[k] = Make<TFacePanel>(this, 0, 0, 0, 0, u"TeamFormPanel" + Digit(k + 2));
    for (int32_t k = 0; k < 5; ++k) {
        TeamSortBoxes[k] = Make<TDXImageCheckbox>(this, 0, 0, 0, 0, u"TeamForm:|$M" + Digit(k + 1));
        // k is captured by value, and k + 1 makes it the 1..5 choice that RanksBefore expects.
        TeamSortBoxes[k]->OnChange = [this, k](TDXControl*) { SortBoxChanged(true, k + 1); };
        CandidateSortBoxes[k] = Make<TDXImageCheckbox>(this, 0, 0, 0, 0, u"TeamForm:|$A" + Digit(k + 1));
        CandidateSortBoxes[k]->OnChange = [this, k](TDXControl*) { SortBoxChanged(false, k + 1); };
    }
    for (int32_t k = 0; k < kRuleLines; ++k) {
        RuleLabels[k] = Make<TDXLabel>(this, 0, 0, 0, 0, u"TeamForm Test" + Digit(k + 1));
        RuleLabels[k]->TextFlags = kTextWordWrap;
    }
    DropFace = Make<TFace>(this, 0, 0, 40, 50, u"DropFace");
    DropFace->Hide();
    // A negative key makes the first FormShow read the layout.
    LayoutKey = -1;
}

// Selected points into an item that a panel owns, so it must be reset together with the items. The
// fresh rules set no limits (0 to 1000), and no class may be chosen until the caller allows it.
void TTeamForm::Clear() {
    Info->Clear();
    for (TFacePanel* p : Panels) p->ClearItems();
    Selected = nullptr;
    Rules = TTeamRules{};
    std::fill(std::begin(ClassAllowed), std::end(ClassAllowed), false);
}

void TTeamForm::AddPerson(int32_t list, int32_t unit, bool movable, bool class_change) {
    // The range is tested before the lookup, so GetObjectByNumber gets just valid numbers here.
    if (unit < 1 || unit > kMaxObjects || AsHuman(GetObjectByNumber(unit)) == nullptr) return;
    TFacePanel* p = List(list);
    if (p == nullptr) return;
    TFaceItem* item = p->Add(unit);
    item->movable = movable ? 1 : 0;
    item->class_change = class_change ? 1 : 0;
}

// Leaves out the fixed people of list 2. The order is that of the last sort, not the order of
// adding.
std::vector<int32_t> TTeamForm::ChosenTeam() const {
    std::vector<int32_t> out;
    for (const auto& item : List(3)->Items) out.push_back(item->unit);
    return out;
}

// An element missing from the template leaves its control's place as it was; commands and captions
// are set regardless.
void TTeamForm::ReadLayout() {
    const std::string t = std::string(LayoutPrefix()) + "Teamform";
    OElement e;
    if (FindTemplateElement(t, "window", e)) Frame->SetElement(e, true);
    Hire->SetLook(t, "select", TextById(716));
    Hire->SetCommand(716);
    Remove->SetLook(t, "unselect", TextById(717));
    Remove->SetCommand(717);
    Ok->SetLook(t, "ok", TextById(485));
    Ok->SetCommand(485);
    Abort->SetLook(t, "cancel", TextById(486));
    Abort->SetCommand(486);
    for (int32_t k = 0; k < 7; ++k) {
        ClassButtons[k]->SetLook(t, kClassElements[k], PeopleNames[kClassButtonClasses[k]]);
        ClassButtons[k]->SetCommand(kClassButtonCommands[k]);
    }
    for (int32_t k = 0; k < 5; ++k) {
        if (FindTemplateElement(t, kTeamSortElements[k], e)) TeamSortBoxes[k]->SetElement(e, true);
        if (FindTemplateElement(t, kCandidateSortElements[k], e)) CandidateSortBoxes[k]->SetElement(e, true);
    }
    if (FindTemplateElement(t, "info", e)) Info->SetBounds(e.X, e.Y, e.Width, e.Height);
    Info->SkillMode = false;
    if (FindTemplateElement(t, "hint", e)) PlaceTeamLabel(HintLabel, e);
    // All rule labels get the same place here; CheckTeamRules later stacks them downwards from the
    // first.
    if (FindTemplateElement(t, "why", e))
        for (TDXLabel* l : RuleLabels) PlaceTeamLabel(l, e);
    for (int32_t k = 0; k < 4; ++k)
        if (FindTemplateElement(t, kPanelElements[k], e)) Panels[k]->SetBounds(e.X, e.Y, e.Width, e.Height);
    const struct {
        TDXLabel* label;
        const char* element;
        int32_t text;
    } labels[] = {{Caption, "caption", 715}, {MyTeam, "selected_people", 719}, {ToMyTeam, "to_select", 720}};
    for (const auto& l : labels) {
        if (FindTemplateElement(t, l.element, e)) PlaceTeamLabel(l.label, e);
        l.label->SetCaption(TextById(l.text));
    }
    TFacePanel *chosen = List(3), *candidates = List(4);
    chosen->EnableDrag(true, candidates);
    candidates->EnableDrag(true, chosen);
    // A panel's callback sends the same command as the matching button, so the sort and the rule
    // check follow in both cases.
    chosen->Callback = [this](TFacePanel*) { Command(717); };
    candidates->Callback = [this](TFacePanel*) { Command(716); };
    for (TFacePanel* p : {chosen, candidates}) p->DragFace = DropFace;
    // Without a frame size from the template the form falls back to 800 by 600.
    SetBounds(0, 0, Frame->Width > 0 ? Frame->Width : 800, Frame->Height > 0 ? Frame->Height : 600);
    CenterOnScreen();
    LayoutKey = ScreenWidth * InterfaceKind;
}

void TTeamForm::FormShow() {
    // The zero test on ScreenWidth stands before the division that it protects.
    if (LayoutKey < 0 || ScreenWidth == 0 || LayoutKey / ScreenWidth != InterfaceKind) ReadLayout();
    Info->Show();
    CurrentInfoPanel = Info;
    for (TFacePanel* p : Panels) {
        p->CurrentIndex = -1;
        p->Layout();
    }
    // The sorts are called directly below as well, so the new lists get sorted even if ticking a
    // box that is already ticked reports no change.
    TeamSortBoxes[0]->SetChecked(true);
    CandidateSortBoxes[0]->SetChecked(true);
    SortTeam();
    SortCandidates();
    // Hides the hire, remove and class buttons and makes the first rule check, so RuleTexts is
    // filled for this team before OK can be pressed.
    SelectPerson(nullptr);
}

// Makes five checkboxes act as one radio group; k is the 1-based choice.
void TTeamForm::SortBoxChanged(bool team, int32_t k) {
    auto& boxes = team ? TeamSortBoxes : CandidateSortBoxes;
    int32_t& choice = team ? TeamSort : CandidateSort;
    TDXImageCheckbox* box = boxes[static_cast<size_t>(k - 1)];
    // Unticking the active box ticks it again, so the group keeps a choice.
    if (!box->Checked) {
        if (choice == k) box->SetChecked(true);
        return;
    }
    // Must be set before the other boxes are cleared. Going from 2 to 4, clearing box 2 may enter
    // here again with k = 2; choice is then 4, so box 2 stays clear.
    choice = k;
    for (int32_t i = 0; i < 5; ++i)
        if (i + 1 != k && boxes[static_cast<size_t>(i)]->Checked) boxes[static_cast<size_t>(i)]->SetChecked(false);
    if (team) SortTeam();
    else SortCandidates();
}

void TTeamForm::SelectPerson(TFaceItem* item) {
    Selected = item;
    for (int32_t k = 0; k < 7; ++k)
        ClassButtons[k]->Visible = item != nullptr && item->class_change && ClassAllowed[kClassButtonClasses[k]];
    // The item is found by address. It stays 0 for no item, which also keeps the two lines below
    // from reading through null.
    int32_t list = 0;
    for (int32_t n = 2; n <= 5 && item != nullptr && list == 0; ++n)
        for (const auto& i : List(n)->Items)
            if (i.get() == item) list = n;
    Hire->Visible = list == 4 && item->movable;
    Remove->Visible = list == 3 && item->movable;
    CheckTeamRules();
}

// Selecting the same item again brings the buttons and the rule lines up to date with the new
// class.
void TTeamForm::ChangeClass(int32_t cls) {
    if (Selected == nullptr) return;
    if (tclovek* h = AsHuman(GetObjectByNumber(Selected->unit))) SetHumanClass(h, cls);
    SelectPerson(Selected);
    Invalidate();
}

// Moves the source panel's current item to the end of the target and makes it current there; the
// caller then sorts. The item itself keeps its address.
void TTeamForm::MovePerson(int32_t from, int32_t to) {
    TFacePanel *a = List(from), *b = List(to);
    if (a == nullptr || b == nullptr || a->Current() == nullptr) return;
    const int32_t index = a->CurrentIndex;
    b->Items.push_back(std::move(a->Items[static_cast<size_t>(index)]));
    b->CurrentIndex = static_cast<int32_t>(b->Items.size()) - 1;
    // The move left an empty pointer in this slot, so it must go before the panel is laid out.
    a->Items.erase(a->Items.begin() + index);
    b->Layout();
    a->Layout();
}

void TTeamForm::SortTeam() {
    SortPanel(List(3), TeamSort);
    Invalidate();
}

void TTeamForm::SortCandidates() {
    SortPanel(List(4), CandidateSort);
    Invalidate();
}

// Classes are counted over the fixed and chosen lists, but the team size is that of list 3 alone:
// with 2 fixed and 3 chosen people the size is 3 and the class counts cover 5.
void TTeamForm::CheckTeamRules() {
    int32_t counts[kTeamClasses + 1] = {};
    for (int32_t n : {2, 3})
        for (const auto& item : List(n)->Items) {
            // Classes outside 1..21 are skipped, as counts has no slot for them.
            const int32_t c = GetHumanClass(GetObjectByNumber(item->unit));
            if (c >= 1 && c <= kTeamClasses) ++counts[c];
        }
    // The qualifier is needed, since the member of the same name hides the free function.
    const std::vector<std::u16string> lines = frontend::CheckTeamRules(
        Rules, counts, static_cast<int32_t>(List(3)->Items.size()), TextById,
        [](int32_t k) { return k <= MaxPeopleNames ? PeopleNames[k] : std::u16string(); });
    int32_t top = RuleLabels[0]->Top;
    for (int32_t k = 0; k < kRuleLines; ++k) {
        // Unused lines are emptied, so an empty RuleTexts[0] means that no rule is broken.
        RuleTexts[k] = k < static_cast<int32_t>(lines.size()) ? lines[static_cast<size_t>(k)] : std::u16string();
        TDXLabel* l = RuleLabels[k];
        if (k > 0) l->SetBounds(l->Left, top, l->Width, l->Height);
        l->SetCaption(RuleTexts[k]);
        // Read after the caption is set, so a height changed by it counts. A label at 100 with
        // height 12 puts the next at 114.
        top = l->Bottom() + 2;
    }
}

void TTeamForm::Command(int32_t id) {
    switch (id) {
    case 485:
        // Lines fill from index 0, so testing the first is enough. ModalResult stays unset and the
        // player can go on choosing.
        if (!RuleTexts[0].empty()) {
            gameui::ShowQueryDialog(RuleTexts[0], gameui::Answers485, true);
            return;
        }
        ModalResult = 485;
        return;
    case 486:
        // Answer 0 confirms the abort; another answer changes neither the game state nor
        // ModalResult.
        if (gameui::ShowQueryDialog(TextById(600), gameui::Answers483_484, false) == 0) {
            ScriptGameState.end_of_mission = -4;
            ModalResult = 486;
        }
        return;
    case 716:
        MovePerson(4, 3);
        // The new person was appended at the end of list 3, so that list needs sorting; list 4
        // just lost one and keeps its order.
        SortTeam();
        Info->Refresh();
        CheckTeamRules();
        if (List(4)->Items.empty()) Hire->Hide();
        return;
    case 717:
        MovePerson(3, 4);
        SortCandidates();
        Info->Refresh();
        CheckTeamRules();
        if (List(3)->Items.empty()) Remove->Hide();
        return;
    default: break;
    }
    // The commands have a gap between 1002 and 1005, so they are looked up rather than computed.
    for (int32_t k = 0; k < 7; ++k)
        if (id == kClassButtonCommands[k]) {
            ChangeClass(kClassButtonClasses[k]);
            Info->Refresh();
        }
}

// Mouse moves just add hints here; each event still goes on to the base form.
bool TTeamForm::HandleEvent(uievent& event) {
    if (event.Kind == EvMouseMove) {
        HintLabel->SetCaption(u"");
        for (int32_t k = 0; k < 5; ++k) {
            if (Over(TeamSortBoxes[k], event.X, event.Y))
                ShowFloatingHintTimed(TeamSortBoxes[k], TextById(kSortHints[k]));
            if (Over(CandidateSortBoxes[k], event.X, event.Y))
                ShowFloatingHintTimed(CandidateSortBoxes[k], TextById(kSortHints[k]));
        }
        for (int32_t k = 0; k < 7; ++k)
            if (Over(ClassButtons[k], event.X, event.Y)) ShowFloatingHintTimed(ClassButtons[k], TextById(kClassHints[k]));
    }
    return TDXForm::HandleEvent(event);
}

} // namespace korv::frontend
