#pragma once
// The campaign debriefing after a won mission, over the hidden game screen:
// the chapter's text and picture, the game time, the lane graphs of the
// player's side and its strength bars, and the buttons leave (700) and
// continue (701, or 702 after the campaign's last mission).
#include <cstdint>

#include "toolkit/control.h"
#include "toolkit/form.h"

namespace korv {
class TDXImage;
class TDXImageButton;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

inline constexpr int32_t kDebriefLeave = 700, kDebriefContinue = 701, kDebriefFinish = 702;

// A graph: an image "Grf" whose surface has colour key 255 (cleared areas
// are transparent).
class TGraf : public TDXControl {
public:
    using TDXControl::TDXControl;
    TDXImage* Image = nullptr;
    void Init() override;
    void SetSize(int32_t width, int32_t height);
    void Clear();
};

// The holder of the chapter picture.
class TGrafObr : public TDXControl {
public:
    using TDXControl::TDXControl;
    TDXImage* Image = nullptr;
    void Init() override;
};

// The continue command: 701 without a current campaign save or when its
// mission has a follow-up, else 702.
int32_t DebriefContinueId();
// The chapter text id and picture number of the campaign side's chapter.
struct TChapter {
    int32_t text = 760, picture = 1;
};
TChapter DebriefChapter(int32_t nation, int32_t chapter);

class TDebrief : public TDXForm {
public:
    using TDXForm::TDXForm;
    TGrafObr* Picture = nullptr;
    TDXImageFrame* Frame = nullptr;
    TGraf *Graf1 = nullptr, *Graf2 = nullptr;
    TDXLabel *Camp = nullptr, *SubCamp = nullptr, *Time = nullptr;
    TDXImageButton *LeaveButton = nullptr, *ContinueButton = nullptr;
    int32_t LayoutKind = -1;
    // The side whose history is drawn (the player's).
    int32_t Side = 1;

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
    void DrawGraphs();

private:
    void Layout();
};

extern TDebrief* Debrief;

TDebrief* CreateDebriefing();
// Creates the side icons, hides the game screen, shows the debriefing
// modally and frees the icons: the modal result. The figures it shows (the
// player's side's history, HistorySummary) go to the output first.
int32_t ShowDebrief();

} // namespace korv::frontend
