#pragma once
// The panels the lobby form is made of: kick, map and game type, players
// (team boxes and player rows with their status pictures), game options and
// servers. Each builds its children from the elements of its template and
// turns a change in it into a setting change for the game server; which
// controls are visible and enabled for the host and for a guest is set by
// the lobby at every refresh. Every panel takes its size from the element
// "panel" of template "Multi".
#include "multiplayer/lobby/team_rows.h"
#include "toolkit/form.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korv {
class TDXImage;
class TDXImage2;
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageComboBox;
class TDXImageEdit;
class TDXImageFrame;
class TDXImageListBox;
class TDXImageColourListBox;
class TDXImageColourServerListBox;
class TDXColorPanel;
class TDXLabel;
class TDXLayerImage;
class TSurf;
struct OElement;
} // namespace korv

namespace korv::multiplayer {

class TLobbyLink;

// Hint and caption texts of the panels.
inline constexpr int32_t kTextKick = 840, kTextJoinServer = 839, kTextMapHint1 = 821, kTextMapHint2 = 822,
                         kTextServersHint1 = 847, kTextServersHint2 = 846, kTextLocationHint = 848,
                         kTextColourHint = 849, kTextPositionHint = 850, kTextNationHint = 851,
                         kTextTakePlaceHint = 842, kTextJoinTeamHint = 845, kTextLockHint = 829;
inline constexpr int32_t kCommandKick = 840, kCommandJoinServer = 839, kCommandAddComputerButton = 805;
inline constexpr int32_t kOptionSlots = 31;

// Fills a label with the font and colour of an element, outlined (text flags 2).
void PlaceOutlinedLabel(TDXLabel* label, const OElement& element);
// Refills a combo box's list from items and selects one (-1 none).
void FillCombo(TDXImageComboBox* box, const std::vector<TLobbyItem>& items, int32_t index, const std::u16string& text);
// A combo box with its middle repeated to fill width (16 pixels a piece, the ends and the drop button 44).
void SizeCombo(TDXImageComboBox* box, int32_t width);
// A combo box at the place of an area of another template, as wide as the area.
void PlaceComboAt(TDXImageComboBox* box, const char* templateName, const char* element);
// The size of element "panel" of template "Multi" (400 x 300 without it).
void LobbyPanelSize(int32_t& width, int32_t& height);

class TMKick final : public TDXControl {
public:
    using TDXControl::TDXControl;
    TDXLabel* Description = nullptr;
    TDXImageColourListBox* Players = nullptr;
    TDXImageButton* KickButton = nullptr;
    void Init() override;
};

class TMMapGame final : public TDXControl {
public:
    using TDXControl::TDXControl;
    TDXLabel* Description1 = nullptr;
    TDXLabel* Description2 = nullptr;
    TDXImage2* MapPicture = nullptr;
    TDXImageComboBox* MapName = nullptr;
    TDXImageComboBox* GameType = nullptr;
    TDXLabel* Content = nullptr;
    TDXImage* DescriptionImage = nullptr;
    TSurf* DescriptionSurface = nullptr;
    std::vector<std::string> MapNames;
    std::u16string Text1, Text2;
    bool FirstPaint = true;
    void Init() override;
    void Cleanup() override;
    void Paint() override;
};

class TStatus final : public TDXControl {
public:
    using TDXControl::TDXControl;
    TDXImage2* Picture = nullptr;
    int32_t State = 0;
    void Init() override;
    void Paint() override {}
    // 1 host, 2 ready, 3 not ready; anything else hides the picture.
    void ShowState(int32_t state);
};

class TStrana final : public TDXForm {
public:
    using TDXForm::TDXForm;
    static int32_t Instances;
    int32_t Instance = 0;
    TLobbyLink* Link = nullptr;
    OElement* JoinLeaveElement = nullptr;
    TDXImageFrame* Frame = nullptr;
    TDXImageComboBox* Colour = nullptr;
    TDXColorPanel* Swatch = nullptr; // the side colour beside its number
    TDXImageComboBox* Nation = nullptr;
    TDXImageComboBox* Position = nullptr;
    TDXImageButton* JoinLeave = nullptr;
    TDXImageCheckbox* Lock = nullptr;
    TDXLabel* Names = nullptr;
    TStatus* Status = nullptr;
    TDXLayerImage* Avatar = nullptr;
    int32_t FrameHeight = 0;
    ~TStrana() override;
    void FormCreate() override;
    bool HandleEvent(uievent& event) override;
    void Command(int32_t id) override;
    void SetJoinLeaveCaption(const std::u16string& text);
    std::u16string JoinCaption; // the caption the button was built with
    // Shows the swatch of side colour 1..8 (from the game's side table); hides it otherwise.
    void ShowSwatch(int32_t colour, bool visible);
};

class TMTeam final : public TDXControl {
public:
    using TDXControl::TDXControl;
    static int32_t Instances;
    int32_t Instance = 0;
    TLobbyLink* Link = nullptr;
    OElement* JoinLeaveElement = nullptr;
    TDXImageFrame* Frame = nullptr;
    TDXImageButton* JoinLeave = nullptr;
    TDXImageEdit* TeamName = nullptr;
    TDXImageComboBox* Location = nullptr;
    TDXLabel* PlayersNumber = nullptr;
    TDXImageButton* AddComputer = nullptr;
    std::vector<TStrana*> Rows;
    int32_t FrameHeight = 0;
    int32_t RowCount = -1; // the rows the frame was grown for
    ~TMTeam() override;
    void Init() override;
    bool HandleEvent(uievent& event) override;
    void SetRowCount(int32_t rows);
    // The frame element grown to hold that many player rows; false without the template.
    static bool FrameFor(int32_t rows, OElement& element);
    static int32_t FrameHeightFor(int32_t rows);
    void SetJoinCaption(const std::u16string& text);
    std::u16string JoinCaption; // the caption the button was built with
};

// The lobby form's handler of a team box's location box: sub-kind 9.
void TeamPlaceChanged(TLobbyLink& link, TDXImageComboBox* box);
// The local player's lock box: sub-kind 7.
void LockBoxChanged(TLobbyLink& link, TDXImageCheckbox* box);

class TMPlayers final : public TDXControl {
public:
    using TDXControl::TDXControl;
    std::array<TStrana*, 12> Rows{};
    std::array<TStrana*, 12> Unplaced{};
    std::array<TMTeam*, 9> Teams{};
    void Init() override;
    void Paint() override {}
};

class TMOptions final : public TDXControl {
public:
    using TDXControl::TDXControl;
    std::array<TDXImageComboBox*, kOptionSlots> Controls{};
    std::array<std::vector<std::u16string>, kOptionSlots> Hints;
    std::array<TDXLabel*, kOptionSlots> Labels{};
    void Init() override;
    bool HandleEvent(uievent& event) override;
    void Paint() override {}
};

class TMServers final : public TDXControl {
public:
    using TDXControl::TDXControl;
    TDXLabel* Description1 = nullptr;
    TDXLabel* Description2 = nullptr;
    TDXImageListBox* Players = nullptr;
    TDXImageColourServerListBox* Servers = nullptr;
    TDXImageButton* JoinButton = nullptr;
    void Init() override;
};

// Whether the point (screen coordinates) lies on a visible control.
bool ControlUnder(const TDXControl* control, int32_t x, int32_t y);

} // namespace korv::multiplayer
