#pragma once
// The team review screen ("ReviewTeamForm"): the local side's people,
// vehicles and buildings on three tabs, filtered by kind (only the kinds the
// side has can be chosen) and sorted, units selected by their portraits,
// and the ten numbered selection groups stored and recalled. The game
// screen opens it on its review command while the game runs on beneath it;
// it changes only interface state.
#include <array>
#include <cstdint>
#include <vector>

#include "frontend/team/face_panel.h"
#include "toolkit/form.h"

namespace korv {
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

class TInfo;

// The filter box (1-based within its group) that admits a human class, a
// building class or a vehicle control kind; 0 for objects never listed.
int32_t PeopleFilterBox(int32_t human_class);
int32_t BuildingFilterBox(int32_t building_class);
int32_t VehicleFilterBox(int32_t control);

class TReview : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXImageFrame* Frame = nullptr;
    TDXImageButton* Ok = nullptr;
    // People, vehicles, buildings.
    std::array<TFacePanel*, 3> Panels{};
    TDXLabel *Caption = nullptr, *HintLabel = nullptr;
    std::array<TDXImageCheckbox*, 8> PeopleFilters{};
    std::array<TDXImageCheckbox*, 4> BuildingFilters{}, VehicleFilters{};
    std::array<TDXImageCheckbox*, 3> Tabs{};
    std::array<TDXImageCheckbox*, 4> PeopleSorts{};
    std::array<TDXImageCheckbox*, 5> VehicleSorts{};
    TInfo* Info = nullptr;
    // Groups 0..9 and the scratch group 10: unit numbers.
    std::array<std::vector<int32_t>, 11> Groups;
    // Recall, redefine, define per group.
    std::array<TDXImageButton*, 10> RecallButtons{}, RedefineButtons{}, DefineButtons{};
    int32_t CurrentTab = 1, PeopleSort = 1, VehicleSort = 1;
    bool Filling = false, DefineMode = false, NeedsRefresh = false, RadioGuard = false;
    int32_t LayoutKey = -1;

    void ClearLists();
    void FillLists(bool people, bool vehicles, bool buildings);
    void RestoreSelections();
    void StoreSelections();
    void StoreGroup(int32_t k);
    void RecallGroup(int32_t k);
    void UpdateGroupButtons();
    void ShowTab(int32_t tab);
    // The game's selection marked in the people and vehicle panels and taken out of the game view.
    void TakeOverSelection();
    // Ctrl+A: every item of the people and vehicle panels marked.
    void MarkAll();

    bool HandleEvent(uievent& event) override;
    void Update() override;
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    void Command(int32_t id) override;
    void Realign() override { CenterOnScreen(); }

private:
    void FilterChanged(int32_t panel);
    void SortChanged(bool people, int32_t k);
    void TabChanged(int32_t tab);
    void Refill(int32_t panel);
    void SortPanel(int32_t panel);
};

TReview* CreateReviewForm();
// The game screen's review command: clear, fill, restore the groups, show, store the groups.
void OpenReviewScreen();

} // namespace korv::frontend
