#pragma once
// The campaign screen ("CampForm"): the current profile's campaign saves as
// a tree (a node per won mission, the placeholder of the next mission under
// the selected one), the names of the campaign's missions beside it, the
// difficulty choice and the start, delete and back buttons. Starting a node
// leads, through the video or sequence the campaign asks for (the players
// are hooks: without one the game goes on at once), into the next mission
// on the game screen; a finished or left mission comes back here.
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/form.h"

namespace korv {
class TSurf;
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::session {
struct tcampsave;
}

namespace korv::frontend {

class TCampForm;

// The tree of saves and the mission names, drawn from the session's tree.
class TCampTree : public TDXControl {
public:
    using TDXControl::TDXControl;
    ~TCampTree() override;
    TCampForm* Form = nullptr;
    int32_t OffsetX = 0, OffsetY = 0;
    // Where the mission names begin: the template's name column, else past the tree.
    int32_t TextLeft = 244;
    // The pictures of the interface side's "Tree" folder by slot (none where
    // the file is missing: that piece is drawn plain).
    TSurf* Pictures[33] = {};
    void LoadPictures();
    void FreePictures();
    void Paint() override;
    bool HandleEvent(uievent& event) override;
};

// What StartMission decided to do before the mission (for the screen's own
// tests and the log): continue at once, play a video or a sequence first,
// or stay on the campaign screen.
struct TStartDecision {
    enum TKind { Continue, Video, Sequence, Stay } kind = Stay;
    std::string file;      // the video or sequence
    int32_t form = 0;      // 0 full screen, 1 receiver, 2 mail
    bool continues = true; // the mission follows the video or sequence
};
// Rules 3 to 12 of the start: m the node's mission, base its file base name.
TStartDecision DecideCampaignStart(int32_t mission, const std::string& base);

class TCampForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    int32_t Difficulty = 2;
    int32_t LayoutKind = -1;
    TDXImageFrame* Frame = nullptr;
    TDXImageButton *StartButton = nullptr, *DeleteButton = nullptr, *BackButton = nullptr;
    TDXLabel* Legend = nullptr;
    TDXLabel* Title = nullptr; // the campaign's name, where the template has a "caption"
    TDXImageCheckbox* Radio[3] = {};
    TCampTree* Tree = nullptr;
    TDXForm* ReturnForm = nullptr;
    std::string RequestedSide;
    std::string Side = "Am"; // the campaign loaded last

    void FormCreate() override;
    void FormShow() override;
    // The tree's pictures are loaded on every show and freed when the screen hides.
    void FormHide() override;
    void Command(int32_t id) override;
    void Update() override;
    void SetDifficulty(int32_t k);
    // Starts the mission after the node (see DecideCampaignStart).
    void StartMission(session::tcampsave* node);
    // Selects the node; with placeholder, the next mission's empty node joins under it.
    void SelectNode(session::tcampsave* node, bool placeholder);
    bool PlayPendingRejectSequence(TDXForm* form);
    // Deletes the selected node's branch after asking, with the saved games
    // played from it (a second question); declining either deletes nothing.
    void DeleteBranch();
    void UpdateButtons();
};

extern TCampForm* CampForm;
extern session::tcampsave* CurrentCampaignSaveNode;
extern session::tcampsave* PendingCampaignSave;

// The OnGameReturn procedure of campaign games: a mission won and gone on
// from (end kind 4) starts the next one from the node it added; any other
// end comes back to the campaign screen.
void ReturnToCampaignScreen();
// The campaign screen again, after the rejection sequence when one is due.
void ShowCampaignScreenAgain();
// The sequence scripts' character flags ("bratsek_alive", "skorvan_alive",
// "ferla_alive"): from the node's campaign save, whether each of the three
// characters has a living record; all true without a node or for the start.
void PrepareCharacterFlags(const session::tcampsave* node);

} // namespace korv::frontend
