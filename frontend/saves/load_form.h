#pragma once
// The load and save dialog: the saved games of the current profile with
// their campaign codes, sorted by name, by campaign and mission or by date,
// the selected save's preview, deleting, and in save mode a typed name that
// is asked about before an old save of that name is overwritten. It loads
// and saves nothing itself: the caller takes the name from the edit.
//
// The mode is the edit's: enabled for saving, disabled for loading. The
// dialog answers 485 (OK) or 486 (Cancel).
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/saves/save_list.h"
#include "toolkit/form.h"
#include "toolkit/image.h"

namespace korv {
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageEdit;
class TDXImageFrame;
class TDXImageListBox;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

inline constexpr int32_t kLoadOk = 485, kLoadCancel = 486, kLoadDelete = 616;

// The preview picture of the selected save.
class TLoadImg : public TDXControl {
public:
    using TDXControl::TDXControl;
    TDXLayerImage* Image = nullptr; // "Load Preview"
    void Init() override;
    // The TGA picture's bytes shown; false (and hidden) for none or a bad one.
    bool ShowPicture(const std::vector<uint8_t>& tga);
};

class TLoadForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXLabel* Caption = nullptr;
    TDXImageFrame* Frame = nullptr;
    TDXImageListBox* List = nullptr;
    TDXImageEdit* Edit = nullptr;
    std::string SelectedName; // the selected save's full name
    TDXImageButton *OkButton = nullptr, *CancelButton = nullptr, *DeleteButton = nullptr;
    TLoadImg* Preview = nullptr;
    TDXImageCheckbox* SortBoxes[3] = {};
    TSaveSort Sort = TSaveSort::ByDate;
    int32_t LayoutKind = -1;
    std::string LastSavedName;
    // The campaign side (1..4) and mission (1..20) of the running game for
    // the save prefix; the mission description's unless a test sets them.
    int32_t (*CampaignSide)() = nullptr;
    int32_t (*CampaignMission)() = nullptr;
    // The overwrite and delete questions (the query dialog unless a test
    // sets it): the 0-based answer.
    int32_t (*Ask)(int32_t textId, bool yesNo) = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void KeyDown(int32_t key, uint8_t shift) override;
    void Command(int32_t id) override;

    bool SaveMode() const;
    void SetSaveMode(bool save);
    void BuildList();
    void SelectionChanged();
    void EditChanged();
    void DeleteSave(const std::string& name);
    // The disk folder of the profile's saves.
    static std::string SavesFolder();

private:
    void Layout();
    void SetSort(TSaveSort sort);
    int32_t Question(int32_t textId, bool yesNo);
    bool sorting_ = false;
};

// The dialog on the desktop (made at the first call).
TLoadForm* LoadFormDialog();
// The dialog, when it exists, lays itself out again at its next showing.
void ForgetLoadFormLayout();
// Removes the current profile's "___interrupt" save.
void DeleteInterruptedSave();

} // namespace korv::frontend
