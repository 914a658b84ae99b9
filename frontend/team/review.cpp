/*
 * Fills three panels with the local side's placed people, vehicles and buildings, and lets tabs,
 * filters and sort boxes decide what they show. OpenReviewScreen fills the panels, copies the
 * game's selection groups into Groups, runs the form modally and copies the groups back
 * afterwards. A changed filter or sort box leads to Refill, which rebuilds one panel and carries
 * the marks over. Groups hold unit numbers while a panel's MultiSelection holds indices into
 * Items, so marks have to be translated whenever the items change. Filling and RadioGuard make the
 * change handlers return early while code sets boxes itself.
 */
#include "frontend/team/review.h"

#include <algorithm>

#include "core/lang.h"
#include "frontend/team/info_panel.h"
#include "frontend/team/team_rules.h"
#include "frontend/team/team_screens.h"
#include "gameui/game_screen.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_groups.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "platform/input.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_frame.h"
#include "world/info/info_values.h"
#include "world/units/queries.h"

namespace korv::frontend {

// Null until the first opening; afterwards the same form is kept and reused.
TReview* ReviewForm = nullptr;

bool ReviewShown() { return ReviewForm != nullptr && ReviewForm->Visible; }
// Only sets a flag, so it is cheap to call often; the next Update does the rebuild. Before the
// form exists the call is dropped, and nothing is lost because opening fills the lists anew.
void RaiseReviewRefresh() {
    if (ReviewForm != nullptr) ReviewForm->NeedsRefresh = true;
}

namespace {

// Indices into Panels. Tab numbers are one higher, so kBuildings (2) is tab 3.
enum : int32_t { kPeople = 0, kVehicles = 1, kBuildings = 2 };

// The order must match the box numbers of PeopleFilterBox and the texts below: box 5 is index 4,
// "show sold", text 635.
constexpr const char* kPeopleFilterElements[8] = {"show ape", "show eng",  "show mech", "show sci",
                                                  "show sold", "show snip", "show mort", "show baz"};
constexpr int32_t kPeopleFilterTexts[8] = {642, 637, 636, 638, 635, 639, 641, 640};
constexpr const char* kBuildingFilterElements[4] = {"show mainbldg", "show defence", "show resources", "show special"};
constexpr int32_t kBuildingFilterTexts[4] = {660, 661, 662, 663};
constexpr const char* kVehicleFilterElements[4] = {"show people", "show remote", "show computer", "show apecar"};
constexpr int32_t kVehicleFilterTexts[4] = {651, 652, 653, 654};
constexpr const char* kTabElements[3] = {"zalozka lidi", "zalozka auta", "zalozka budovy"};
constexpr int32_t kTabHints[3] = {643, 644, 645};
constexpr const char* kPeopleSortElements[4] = {"sort sold", "sort eng", "sort mech", "sort sci"};
constexpr int32_t kPeopleSortHints[4] = {647, 648, 650, 649};
constexpr const char* kVehicleSortElements[5] = {"sort speed", "sort defence", "sort sort", "sort veh", "sort bldg"};
constexpr int32_t kVehicleSortHints[5] = {655, 656, 657, 658, 659};

// The digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
std::u16string Number(int32_t k) {
    const std::string s = std::to_string(k);
    return std::u16string(s.begin(), s.end());
}

// Choices 3 to 5 are passed on as weapon parameters 1 to 3; choice 4, for example, asks for
// parameter 2.
int32_t VehicleKey(const tvehicle* v, int32_t choice) {
    switch (choice) {
    case 1: return v->speed;
    case 2: return v->defence;
    default: return GetVehicleWeaponParam(v, choice - 2);
    }
}

// The right and bottom edges lie outside, so two controls that touch cannot both match a point. A
// null or hidden control matches nothing, which lets HandleEvent test a group's three buttons
// without asking which is shown.
bool Over(const TDXControl* c, int32_t x, int32_t y) {
    return c != nullptr && c->Visible && x >= c->Left && x < c->Right() && y >= c->Top && y < c->Bottom();
}

} // namespace

// Several classes can share a box: 12, 15, 16 and 17 all give box 1. The result is 1-based and
// callers subtract 1 for the array; 0 keeps the human out of the list.
int32_t PeopleFilterBox(int32_t c) {
    switch (c) {
    case 12: case 15: case 16: case 17: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 1: return 5;
    case 5: return 6;
    case 8: return 7;
    case 9: return 8;
    default: return 0;
    }
}

// Class 35 lies between two accepted values but gets 0, so such a building is not listed; class 28
// gives box 3.
int32_t BuildingFilterBox(int32_t c) {
    if (c >= 0 && c <= 8) return 1;
    if (c >= 31 && c <= 33) return 2;
    if (c >= 26 && c <= 30) return 3;
    if (c == 34 || c == 36) return 4;
    return 0;
}

// Control kind 4 has no box, so kind 5 takes box 4 and the box number is not simply the control
// value.
int32_t VehicleFilterBox(int32_t control) {
    switch (control) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 5: return 4;
    default: return 0;
    }
}

// Because the form is reused, its sort choices, groups and layout key outlive a closing.
TReview* CreateReviewForm() {
    if (ReviewForm == nullptr) ReviewForm = TDXControl::Make<TReview>(Desktop, 0, 0, 800, 600, u"ReviewTeamForm");
    return ReviewForm;
}

namespace {
// The game's pause flag before the review opened: the modal show pauses a
// single-player game, and the review lets it run on as it was.
bool g_paused_before = false;
} // namespace

// The pause state has to be read before ShowModal, since FormShow hands it back to the game.
// StoreSelections comes after ShowModal so that it copies the groups as the user left them.
void OpenReviewScreen() {
    TReview* r = CreateReviewForm();
    g_paused_before = FormHooks.GamePaused ? FormHooks.GamePaused() : false;
    r->ClearLists();
    r->FillLists(true, true, true);
    r->RestoreSelections();
    r->ShowModal();
    r->StoreSelections();
}

// Creates the controls with empty bounds; FormShow places them once the layout is known. The
// LayoutKey of -1 forces that first placement.
void TReview::FormCreate() {
    const std::u16string p = u"ReviewTeamForm:|";
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"ReviewTeamForm");
    Ok = Make<TDXImageButton>(this, 0, 0, 0, 0, p + TextById(485) + u"$1");
    for (int32_t k = 0; k < 3; ++k) {
        Panels[k] = Make<TFacePanel>(this, 0, 0, 0, 0, u"ReviewTeamFormPanel" + Number(k + 1));
        Panels[k]->DisplayMode = k + 1;
        // People and vehicles can be marked in numbers, buildings cannot; the group methods
        // accordingly read just the first two panels.
        Panels[k]->MultiSelect = k != kBuildings;
    }
    Caption = Make<TDXLabel>(this, 0, 0, 0, 0, u"ReviewTeamFormCaption");
    HintLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"ReviewTeamFormHint");
    // The panel index is captured by value because the handler runs long after this lambda's call
    // has ended.
    const auto box = [&](const std::u16string& name, int32_t panel) {
        TDXImageCheckbox* b = Make<TDXImageCheckbox>(this, 0, 0, 0, 0, p + name);
        b->OnChange = [this, panel](TDXControl*) { FilterChanged(panel); };
        return b;
    };
    for (int32_t k = 0; k < 8; ++k) PeopleFilters[k] = box(u"$Prof" + Number(k + 1), kPeople);
    for (int32_t k = 0; k < 4; ++k) BuildingFilters[k] = box(u"$Build" + Number(k + 1), kBuildings);
    for (int32_t k = 0; k < 4; ++k) VehicleFilters[k] = box(u"$Cars" + Number(k + 1), kVehicles);
    for (int32_t k = 0; k < 3; ++k) {
        Tabs[k] = Make<TDXImageCheckbox>(this, 0, 0, 0, 0, p + u"$Z" + Number(k + 1));
        Tabs[k]->OnChange = [this, k](TDXControl*) { TabChanged(k + 1); };
    }
    for (int32_t k = 0; k < 4; ++k) {
        PeopleSorts[k] = Make<TDXImageCheckbox>(this, 0, 0, 0, 0, p + u"$SortLide" + Number(k + 1));
        PeopleSorts[k]->OnChange = [this, k](TDXControl*) { SortChanged(true, k + 1); };
    }
    for (int32_t k = 0; k < 5; ++k) {
        VehicleSorts[k] = Make<TDXImageCheckbox>(this, 0, 0, 0, 0, p + u"$SortAuta" + Number(k + 1));
        VehicleSorts[k]->OnChange = [this, k](TDXControl*) { SortChanged(false, k + 1); };
    }
    Info = Make<TInfo>(this, 0, 0, 0, 0, u"InfoPanelReviewTeamForm");
    for (int32_t k = 0; k < 10; ++k) {
        RecallButtons[k] = Make<TDXImageButton>(this, 0, 0, 0, 0, p + u"$GD" + Number(k));
        RedefineButtons[k] = Make<TDXImageButton>(this, 0, 0, 0, 0, p + u"$GRD" + Number(k));
        DefineButtons[k] = Make<TDXImageButton>(this, 0, 0, 0, 0, p + u"$GNRD" + Number(k));
    }
    LayoutKey = -1;
}

void TReview::ClearLists() {
    for (TFacePanel* panel : Panels) panel->ClearItems();
}

// With all three flags set this is a reset: the filters are worked out from the objects found, and
// a box is checked when the first object of its kind turns up. With fewer flags the boxes stay as
// the user set them and decide what is added. The caller must empty the panels first, since items
// are only added here.
void TReview::FillLists(bool people, bool vehicles, bool buildings) {
    const bool reset = people && vehicles && buildings;
    if (reset) {
        for (auto* b : PeopleFilters) b->SetChecked(false);
        for (auto* b : BuildingFilters) b->SetChecked(false);
        for (auto* b : VehicleFilters) b->SetChecked(false);
    }
    // Checking a box in the loop must not reach Refill through FilterChanged, which would clear a
    // panel in the middle of the fill.
    Filling = true;
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr || !o->placed || !IsLocalSideObject(o)) continue;
        TDXImageCheckbox* box = nullptr;
        int32_t panel = -1;
        if (const tclovek* h = AsHuman(o); h != nullptr && people) {
            if (const int32_t k = PeopleFilterBox(h->class_); k > 0) box = PeopleFilters[k - 1], panel = kPeople;
        } else if (const tvehicle* v = AsVehicle(o); v != nullptr && vehicles) {
            if (const int32_t k = VehicleFilterBox(v->control); k > 0) box = VehicleFilters[k - 1], panel = kVehicles;
        } else if (const tbuilding* b = AsBuilding(o); b != nullptr && buildings) {
            if (const int32_t k = BuildingFilterBox(GetBuildingClass(b->btype)); k > 0)
                box = BuildingFilters[k - 1], panel = kBuildings;
        }
        if (box == nullptr) continue;
        // On a reset the box is checked before the test below, so the object that switches it on
        // is listed too.
        if (reset && !box->Checked) box->SetChecked(true);
        if (box->Checked) Panels[panel]->Add(n);
    }
    Filling = false;
    if (reset) {
        // Enabled records that the side has this kind and stays set when the user unchecks the box
        // later. Visible is set here without regard to the tab, so ShowTab has to follow to hide
        // the boxes of the other tabs.
        const auto expose = [](TDXImageCheckbox* b) { b->Enabled = b->Visible = b->Checked; };
        for (auto* b : PeopleFilters) expose(b);
        for (auto* b : BuildingFilters) expose(b);
        for (auto* b : VehicleFilters) expose(b);
    }
    // Buildings have no sort boxes and are left in the order they were added.
    if (people) SortPanel(kPeople);
    if (vehicles) SortPanel(kVehicles);
}

// Reorders Items, which makes earlier MultiSelection indices point at other units; Refill
// therefore sets the marks after the sort.
void TReview::SortPanel(int32_t panel) {
    TFacePanel* p = Panels[static_cast<size_t>(panel)];
    if (panel == kPeople) {
        const int32_t choice = PeopleSort;
        ExchangeSort(p->Items, p->CurrentIndex, [choice](const auto& a, const auto& b) {
            TSortKeys ka, kb;
            const tclovek* ha = AsHuman(GetObjectByNumber(a->unit));
            const tclovek* hb = AsHuman(GetObjectByNumber(b->unit));
            // A unit that is no longer a human counts as having four zero skills instead of being
            // read through a null pointer.
            for (int32_t s = 0; s < 4; ++s) ka.skill[s] = ha ? ha->skill[s] : 0, kb.skill[s] = hb ? hb->skill[s] : 0;
            return RanksBefore(ka, kb, choice);
        });
    } else if (panel == kVehicles) {
        const int32_t choice = VehicleSort;
        ExchangeSort(p->Items, p->CurrentIndex, [choice](const auto& a, const auto& b) {
            const tvehicle* va = AsVehicle(GetObjectByNumber(a->unit));
            const tvehicle* vb = AsVehicle(GetObjectByNumber(b->unit));
            // Larger values come first: a speed of 30 goes before 20. Equal values or a missing
            // vehicle give false, so neither claims the earlier place.
            return va != nullptr && vb != nullptr && VehicleKey(va, choice) > VehicleKey(vb, choice);
        });
    }
}

// Drops repeated numbers and those outside 0 to ObjectCount. With 200 objects, the members 5, 5
// and 900 become just 5. The scratch group 10 is left alone.
void TReview::RestoreSelections() {
    for (int32_t g = 0; g < 10; ++g) {
        std::vector<int32_t>& group = Groups[static_cast<size_t>(g)];
        group.clear();
        for (int16_t n : SelectionGroup(g).members)
            if (n >= 0 && n <= ObjectCount && std::find(group.begin(), group.end(), n) == group.end())
                group.push_back(n);
    }
}

// Replaces the game's groups completely, so members dropped by RestoreSelections disappear there
// too. The numbers are narrowed to 16 bits, the type they were read in.
void TReview::StoreSelections() {
    for (int32_t g = 0; g < 10; ++g) {
        TSelectionGroup& s = SelectionGroup(g);
        s.members.clear();
        for (int32_t n : Groups[static_cast<size_t>(g)]) s.members.push_back(static_cast<int16_t>(n));
        s.active = 0;
    }
}

// Collects the marks of both panels, including the one on the hidden tab, as unit numbers that
// survive sorting and filtering. Indices beyond the items are skipped. With nothing marked the
// group becomes empty, and its button changes from redefine to define.
void TReview::StoreGroup(int32_t k) {
    std::vector<int32_t>& group = Groups[static_cast<size_t>(k)];
    group.clear();
    for (int32_t panel : {kPeople, kVehicles})
        for (int32_t index : Panels[static_cast<size_t>(panel)]->MultiSelection)
            if (index >= 0 && index < static_cast<int32_t>(Panels[static_cast<size_t>(panel)]->Items.size()))
                group.push_back(Panels[static_cast<size_t>(panel)]->Items[static_cast<size_t>(index)]->unit);
}

// Replaces the marks in both panels. A member that a filter hides gets no mark but stays in the
// group, and recalling an empty group removes every mark.
void TReview::RecallGroup(int32_t k) {
    const std::vector<int32_t>& group = Groups[static_cast<size_t>(k)];
    for (int32_t panel : {kPeople, kVehicles}) {
        TFacePanel* p = Panels[static_cast<size_t>(panel)];
        p->MultiSelection.clear();
        for (size_t i = 0; i < p->Items.size(); ++i)
            if (std::find(group.begin(), group.end(), p->Items[i]->unit) != group.end())
                p->MultiSelection.push_back(static_cast<int32_t>(i));
        p->Invalidate();
    }
}

// A hidden panel is skipped and keeps its marks, so just the open tab is affected; on the
// buildings tab nothing happens.
void TReview::MarkAll() {
    for (int32_t panel : {kPeople, kVehicles}) {
        TFacePanel* p = Panels[static_cast<size_t>(panel)];
        if (!p->Visible) continue;
        p->MultiSelection.clear();
        for (size_t i = 0; i < p->Items.size(); ++i) p->MultiSelection.push_back(static_cast<int32_t>(i));
        p->Invalidate();
    }
}

// At most one of a group's three buttons is visible. A filled group shows recall, or redefine
// while DefineMode is on; an empty one shows define in DefineMode and otherwise nothing. Call this
// after a change to Groups, CurrentTab or DefineMode.
void TReview::UpdateGroupButtons() {
    for (int32_t k = 0; k < 10; ++k) {
        const bool has = !Groups[static_cast<size_t>(k)].empty();
        const bool buildings = CurrentTab == 3;
        RecallButtons[k]->Visible = !buildings && !DefineMode && has;
        RedefineButtons[k]->Visible = !buildings && DefineMode && has;
        DefineButtons[k]->Visible = !buildings && DefineMode && !has;
        for (TDXImageButton* b : {RecallButtons[k], RedefineButtons[k], DefineButtons[k]}) b->Pressed = false;
    }
    if (CurrentTab == 3) SetFocus(this);
    Invalidate();
}

// Turns the game's selection into marks and deselects each unit it takes over, so a second call
// finds only units selected since. The info panel gets the first selected person, or the first
// listed person when none was selected; selected vehicles do not change it.
void TReview::TakeOverSelection() {
    bool first = false;
    for (int32_t panel : {kPeople, kVehicles}) {
        TFacePanel* p = Panels[static_cast<size_t>(panel)];
        p->MultiSelection.clear();
        for (size_t i = 0; i < p->Items.size(); ++i) {
            tjednotka* o = GetObjectByNumber(p->Items[i]->unit);
            if (o == nullptr || !o->placed || o->selected == 0) continue;
            p->MultiSelection.push_back(static_cast<int32_t>(i));
            SetUnitSelected(o, 0);
            if (panel == kPeople && !first) {
                first = true;
                Info->SetObject(o);
            }
        }
    }
    if (!first && !Panels[kPeople]->Items.empty()) Info->SetObject(GetObjectByNumber(Panels[kPeople]->Items[0]->unit));
}

// Filter boxes also need Enabled, so kinds the side lacks stay hidden on their own tab.
void TReview::ShowTab(int32_t tab) {
    CurrentTab = tab;
    for (int32_t k = 0; k < 3; ++k) Panels[k]->Visible = k + 1 == tab;
    for (auto* b : PeopleSorts) b->Visible = tab == 1;
    for (auto* b : VehicleSorts) b->Visible = tab == 2;
    for (auto* b : PeopleFilters) b->Visible = tab == 1 && b->Enabled;
    for (auto* b : VehicleFilters) b->Visible = tab == 2 && b->Enabled;
    for (auto* b : BuildingFilters) b->Visible = tab == 3 && b->Enabled;
    UpdateGroupButtons();
}

// Makes three checkboxes act as radio buttons. Unchecking the current tab is undone, and checking
// another clears the rest. RadioGuard stops those corrections from entering this handler again.
void TReview::TabChanged(int32_t tab) {
    if (RadioGuard) return;
    TDXImageCheckbox* box = Tabs[static_cast<size_t>(tab - 1)];
    RadioGuard = true;
    if (!box->Checked) {
        if (CurrentTab == tab) box->SetChecked(true);
    } else {
        for (int32_t k = 0; k < 3; ++k)
            if (k + 1 != tab) Tabs[k]->SetChecked(false);
        ShowTab(tab);
    }
    RadioGuard = false;
}

// Marks are saved in group 10 as unit numbers before the items go, because the indices refer to
// the old list. A unit marked at index 4 that lands at index 1 after the refill is marked there.
// Units the filters now leave out lose their mark.
void TReview::Refill(int32_t panel) {
    Groups[10].clear();
    for (int32_t pp : {kPeople, kVehicles}) {
        TFacePanel* p = Panels[static_cast<size_t>(pp)];
        for (int32_t index : p->MultiSelection)
            if (index >= 0 && index < static_cast<int32_t>(p->Items.size()))
                Groups[10].push_back(p->Items[static_cast<size_t>(index)]->unit);
    }
    TFacePanel* p = Panels[static_cast<size_t>(panel)];
    p->ClearItems();
    FillLists(panel == kPeople, panel == kVehicles, panel == kBuildings);
    if (panel != kBuildings) {
        for (size_t i = 0; i < p->Items.size(); ++i)
            if (std::find(Groups[10].begin(), Groups[10].end(), p->Items[i]->unit) != Groups[10].end())
                p->MultiSelection.push_back(static_cast<int32_t>(i));
    }
}

void TReview::FilterChanged(int32_t panel) {
    if (Filling) return;
    Refill(panel);
    Panels[static_cast<size_t>(panel)]->Layout();
    Invalidate();
}

// Works like TabChanged, as a radio group whose current box cannot be unchecked. The choice is a
// reference to the member and must be written before Refill, because SortPanel reads it from
// there.
void TReview::SortChanged(bool people, int32_t k) {
    if (RadioGuard) return;
    auto boxes = people ? std::vector<TDXImageCheckbox*>(PeopleSorts.begin(), PeopleSorts.end())
                        : std::vector<TDXImageCheckbox*>(VehicleSorts.begin(), VehicleSorts.end());
    int32_t& choice = people ? PeopleSort : VehicleSort;
    TDXImageCheckbox* box = boxes[static_cast<size_t>(k - 1)];
    RadioGuard = true;
    if (!box->Checked) {
        if (choice == k) box->SetChecked(true);
        // The guard has to be released on this early way out as well, or later clicks would be
        // ignored.
        RadioGuard = false;
        return;
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        if (static_cast<int32_t>(i) + 1 != k) boxes[i]->SetChecked(false);
    RadioGuard = false;
    choice = k;
    const int32_t panel = people ? kPeople : kVehicles;
    Refill(panel);
    // The old index would now name a different unit, so the panel starts without a current item.
    Panels[static_cast<size_t>(panel)]->CurrentIndex = -1;
    Panels[static_cast<size_t>(panel)]->Layout();
    Invalidate();
}

void TReview::FormShow() {
    // The game view's cursor is the clock while the screen lays itself out
    // and stays held (the plain pointer) until the screen closes.
    HoldOrderCursor(true);
    if (FormHooks.SetGamePaused) FormHooks.SetGamePaused(g_paused_before);
    // The key is width times interface kind: 1024 and kind 2 store 2048, and dividing by 1024
    // gives 2 back, so another kind at that width leads to a new layout. The zero test comes first
    // to protect the division.
    if (LayoutKey < 0 || ScreenWidth == 0 || LayoutKey / ScreenWidth != InterfaceKind) {
        std::string t = LayoutPrefix();
        t.back() = '_'; // "1024_Reviewteam"
        t += "Reviewteam";
        OElement e;
        if (FindTemplateElement(t, "window", e)) Frame->SetElement(e, true);
        Ok->SetLook(t, "ok", TextById(485));
        Ok->SetCommand(485);
        // An element missing from the template leaves the box's look and bounds as they were, but
        // the caption is still set.
        const auto place = [&](TDXImageCheckbox* b, const char* element, const std::u16string& caption) {
            if (FindTemplateElement(t, element, e)) b->SetElement(e, true);
            b->SetCaption(caption);
        };
        for (int32_t k = 0; k < 8; ++k) place(PeopleFilters[k], kPeopleFilterElements[k], u"");
        for (int32_t k = 0; k < 4; ++k) place(BuildingFilters[k], kBuildingFilterElements[k], u"");
        for (int32_t k = 0; k < 4; ++k) place(VehicleFilters[k], kVehicleFilterElements[k], u"");
        for (int32_t k = 0; k < 3; ++k) place(Tabs[k], kTabElements[k], TextById(kTabHints[k]));
        for (int32_t k = 0; k < 4; ++k) place(PeopleSorts[k], kPeopleSortElements[k], u"");
        for (int32_t k = 0; k < 5; ++k) place(VehicleSorts[k], kVehicleSortElements[k], u"");
        for (int32_t k = 0; k < 10; ++k) {
            const std::string g = std::to_string(k);
            RecallButtons[k]->SetLook(t, g + "def", Number(k));
            // Recall sends 915 to 924, while redefine and define share 905 to 914: for group 3
            // these are 918 and 908. Command decodes the same ranges.
            RecallButtons[k]->SetCommand(915 + k);
            RedefineButtons[k]->SetLook(t, g + "redef", Number(k));
            RedefineButtons[k]->SetCommand(905 + k);
            DefineButtons[k]->SetLook(t, g + "nredef", Number(k));
            DefineButtons[k]->SetCommand(905 + k);
        }
        // The three panels share one rectangle, which works because ShowTab makes one visible at a
        // time.
        if (FindTemplateElement(t, "review", e))
            for (TFacePanel* p : Panels) p->SetBounds(e.X, e.Y, e.Width, e.Height);
        if (FindTemplateElement(t, "current", e)) Info->SetBounds(e.X, e.Y, e.Width, e.Height);
        Info->SkillMode = false;
        if (FindTemplateElement(t, "caption", e)) PlaceTeamLabel(Caption, e);
        Caption->SetCaption(TextById(634));
        if (FindTemplateElement(t, "hint", e)) PlaceTeamLabel(HintLabel, e);
        SetBounds(0, 0, Frame->Width > 0 ? Frame->Width : 800, Frame->Height > 0 ? Frame->Height : 600);
        CenterOnScreen();
        LayoutKey = ScreenWidth * InterfaceKind;
        // Under the guard SortChanged does nothing, so the sort choices are set by hand below.
        RadioGuard = true;
        PeopleSorts[0]->SetChecked(true);
        VehicleSorts[0]->SetChecked(true);
        RadioGuard = false;
        PeopleSort = VehicleSort = 1;
    }
    Info->Show();
    CurrentInfoPanel = Info;
    for (TFacePanel* p : Panels) {
        p->CurrentIndex = -1;
        p->Layout();
    }
    // The guard also silences TabChanged here, which is why ShowTab is called directly afterwards.
    RadioGuard = true;
    for (int32_t k = 0; k < 3; ++k) Tabs[k]->SetChecked(k == 0);
    RadioGuard = false;
    ShowTab(1);
    SetFocus(this);
    TakeOverSelection();
}

// Ends the hold begun in FormShow.
void TReview::FormHide() { HoldOrderCursor(false); }

// Storing may fill or empty a group and so needs new buttons; recalling changes only marks. Id
// 907, for example, stores group 2.
void TReview::Command(int32_t id) {
    if (id == 485 || id == 486) ModalResult = id;
    else if (id >= 905 && id <= 914) StoreGroup(id - 905), UpdateGroupButtons();
    else if (id >= 915 && id <= 924) RecallGroup(id - 915);
}

// Key events end here and do not reach the base form, while mouse events are passed on after the
// hints are set.
bool TReview::HandleEvent(uievent& e) {
    if (e.Kind == EvKeyDown || e.Kind == EvKeyUp) {
        // Pressing Ctrl itself counts even if the shift state does not carry it yet; on a key
        // release the shift state alone decides.
        const bool ctrl = (e.Shift & ShiftCtrl) != 0 || (e.Key == platform::VK_CONTROL && e.Kind == EvKeyDown);
        if (ctrl != DefineMode) DefineMode = ctrl, UpdateGroupButtons();
        if (e.Kind == EvKeyDown) {
            if (ctrl && (e.Key == 'A' || e.Key == 'a')) MarkAll();
            else if (e.Key == platform::VK_ESCAPE) Command(485);
            else if (e.Key >= '0' && e.Key <= '9') Command((DefineMode ? 905 : 915) + (e.Key - '0'));
        }
        return true;
    }
    if (e.Kind == EvMouseMove) {
        if (!Panels[kBuildings]->Visible && FocusControl != this) SetFocus(this);
        // Cleared on each move, then set again below if the mouse is over a filter box, so the
        // text vanishes when the mouse leaves.
        HintLabel->SetCaption(u"");
        bool over_group = false;
        for (int32_t k = 0; k < 10; ++k)
            for (TDXImageButton* b : {RecallButtons[k], RedefineButtons[k], DefineButtons[k]})
                if (Over(b, e.X, e.Y)) over_group = true, ShowFloatingHint(b, TextById(646));
        if (!over_group) HideFloatingHint();
        for (int32_t k = 0; k < 3; ++k)
            if (Over(Tabs[k], e.X, e.Y)) ShowFloatingHintTimed(Tabs[k], TextById(kTabHints[k]));
        for (int32_t k = 0; k < 4; ++k)
            if (Over(PeopleSorts[k], e.X, e.Y)) ShowFloatingHintTimed(PeopleSorts[k], TextById(kPeopleSortHints[k]));
        for (int32_t k = 0; k < 5; ++k)
            if (Over(VehicleSorts[k], e.X, e.Y))
                ShowFloatingHintTimed(VehicleSorts[k], TextById(kVehicleSortHints[k]));
        const auto filter_hint = [&](auto& boxes, const int32_t* texts) {
            for (size_t k = 0; k < boxes.size(); ++k)
                if (boxes[k]->Enabled && Over(boxes[k], e.X, e.Y)) HintLabel->SetCaption(TextById(texts[k]));
        };
        filter_hint(PeopleFilters, kPeopleFilterTexts);
        filter_hint(VehicleFilters, kVehicleFilterTexts);
        filter_hint(BuildingFilters, kBuildingFilterTexts);
    }
    return TDXForm::HandleEvent(e);
}

// The rebuild follows the order of opening: empty the panels, clear the info panel, fill, then
// take over the selection.
void TReview::Update() {
    // The game goes on beneath; the modal loop updates the game screen itself while it is shown.
    if (gameui::GameScreen == nullptr || !gameui::GameScreen->Visible) gameui::RunGameScreenUpdate();
    if (!NeedsRefresh) return;
    ClearLists();
    Info->Clear();
    FillLists(true, true, true);
    for (TFacePanel* p : Panels) p->Layout();
    // The full fill made the filter boxes of every tab visible, so the open tab is applied again.
    ShowTab(CurrentTab);
    TakeOverSelection();
    NeedsRefresh = false;
}

} // namespace korv::frontend
