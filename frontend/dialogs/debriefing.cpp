/*
 * Builds the debriefing form and runs it modally. ShowDebrief sets the side, creates the icons and
 * shows the form; FormShow then picks the continue button and chapter, lays out the controls when
 * the interface has changed, and draws the graphs. Layout also writes the lane rows into the
 * shared LaneGeometry, so it has to run before DrawGraphs. A button's command becomes the modal
 * result that ShowDebrief returns.
 */
#include "frontend/dialogs/debriefing.h"

#include <cstdio>

#include "core/lang.h"
#include "frontend/dialogs/debrief_graphs.h"
#include "gameui/game_screen.h"
#include "gameui/panels/side_history.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "session/campaign/campaign_table.h"
#include "session/campaign/campaign_tree.h"
#include "session/game_start.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_frame.h"
#include "world/sides/sides.h"

namespace korv::frontend {

TDebrief* Debrief = nullptr;

namespace {

constexpr const char* kTemplate = "Debriefing";
constexpr uint32_t kKey = 255;

void StyleLabel(TDXLabel* l, const OElement& e) {
    int32_t colour = 0;
    l->UseColorEntries = false;
    l->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
    l->TextColor = colour;
    l->SetBounds(e.X, e.Y, e.Width, e.Height);
}

// Puts the height back after SetCaption, so the label keeps the box the layout gave it for the
// wrapped text.
void SetWrapped(TDXLabel* l, const std::u16string& text) {
    const int32_t h = l->Height;
    l->SetCaption(text);
    l->Height = h;
}

} // namespace

void TGraf::Init() {
    TDXControl::Init();
    Image = Make<TDXImage>(this, 0, 0, Width, Height, u"Grf");
    Image->UseColorKey = true;
    Image->Picture->colorKey = kKey;
}

// Gives the surface the same size as the image, so graph coordinates are surface pixels. Loaded is
// set by hand because the graphs paint this picture and no file fills it.
void TGraf::SetSize(int32_t width, int32_t height) {
    Image->SetBounds(0, 0, width, height);
    Image->Picture->SetImageFile("");
    Image->Picture->SetSize(width, height, true);
    Image->Picture->colorKey = kKey;
    Image->Picture->Activate();
    Image->Loaded = true;
    Image->Realign();
}

void TGraf::Clear() {
    TSurf* s = Image->Picture;
    if (s->Activate()) s->FillRect(0, 0, s->width, s->height, kKey);
    Image->Invalidate();
}

void TGrafObr::Init() {
    TDXControl::Init();
    Image = Make<TDXImage>(this, 0, 0, Width, Height, u"GrafImg");
}

// The mission number is checked before it indexes the table, which is used from 1. An unusable
// number counts as "continue", so "finish" appears only for a known mission without a follow-up.
int32_t DebriefContinueId() {
    const session::tcampsave* node = session::CampaignSaveByNumber(session::CurrentCampaignSave);
    if (node == nullptr || session::CurrentCampaignSave < 0) return kDebriefContinue;
    const int32_t m = node->mission;
    if (m < 1 || m > session::kCampaignMissions) return kDebriefContinue;
    return session::Campaign.missions[m].follow_count > 0 ? kDebriefContinue : kDebriefFinish;
}

// Nation 1 uses the texts 760 to 764 and nation 3 the texts 765 to 769: nation 3, chapter 2 gives
// text 766 and picture 2. Other input falls back to the defaults of TChapter.
TChapter DebriefChapter(int32_t nation, int32_t chapter) {
    if (chapter < 1 || chapter > 5) return {};
    if (nation == 1) return {759 + chapter, chapter};
    if (nation == 3) return {764 + chapter, chapter};
    return {};
}

void TDebrief::FormCreate() {
    ScreenMode = 1;
    // The frame first: its pieces lie below everything the screen shows.
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Debriefing:|Wind");
    Picture = Make<TGrafObr>(this, 0, 0, 1, 1, u"Img");
    Graf1 = Make<TGraf>(this, 0, 0, 1, 1, u"Graf1");
    Graf2 = Make<TGraf>(this, 0, 0, 1, 1, u"Graf2");
    Camp = Make<TDXLabel>(this, 0, 0, 0, 0, u"Camp");
    SubCamp = Make<TDXLabel>(this, 0, 0, 0, 0, u"SubCamp");
    Time = Make<TDXLabel>(this, 0, 0, 0, 0, u"Time");
    for (TDXLabel* l : {Camp, SubCamp, Time}) l->UseColorEntries = false;
    Camp->TextFlags = Time->TextFlags = kTextCentreH;
    SubCamp->TextFlags = kTextCentreH | kTextWordWrap;
    LeaveButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Debriefing:|" + TextById(kDebriefLeave) + u"$2");
    LeaveButton->SetCommand(kDebriefLeave);
    LeaveButton->Cancel = true;
    // Differs from the interface kinds in use, so the first FormShow runs Layout. ContinueButton
    // is not made here, as its command depends on the campaign's state at each showing.
    LayoutKind = -1;
}

// Takes the places from the template; a control whose element is missing keeps its former bounds.
void TDebrief::Layout() {
    OElement e;
    if (FindTemplateElement(kTemplate, "window", e)) Frame->SetElement(e, true);
    LeaveButton->SetLook(kTemplate, "leave", TextById(kDebriefLeave));
    LeaveButton->SetCommand(kDebriefLeave);
    const struct {
        TDXLabel* label;
        const char* element;
    } labels[] = {{Camp, "campaign"}, {SubCamp, "subcampaign"}, {Time, "total time"}};
    for (const auto& l : labels)
        if (FindTemplateElement(kTemplate, l.element, e)) StyleLabel(l.label, e);
    if (FindTemplateElement(kTemplate, "img", e)) Picture->SetBounds(e.X, e.Y, e.Width, e.Height);
    if (FindTemplateElement(kTemplate, "graf1", e)) {
        Graf1->SetBounds(e.X, e.Y, e.Width, e.Height);
        Graf1->SetSize(e.Width, e.Height);
    }
    const char* lanes[4] = {"lide", "auta", "budovy", "technologie"};
    for (int32_t i = 0; i < 4; ++i)
        if (FindTemplateElement(kTemplate, lanes[i], e)) {
            // Relative to Graf1, whose bounds must therefore be set first: with Graf1 at 100, a
            // lane at 130 is stored as 30.
            LaneGeometry.rows[i] = e.Y - Graf1->Top;
            if (i == 0) LaneGeometry.height = e.Height;
        }
    if (FindTemplateElement(kTemplate, "graf2", e)) {
        Graf2->SetBounds(e.X, e.Y, e.Width, e.Height);
        Graf2->SetSize(e.Width, e.Height);
    }
    LayoutKind = InterfaceKind;
}

void TDebrief::FormShow() {
    SetBounds(0, 0, 800, 600);
    const int32_t id = DebriefContinueId();
    // The button is made anew at each showing because its text and command can change between 701
    // and 702.
    if (ContinueButton != nullptr) ContinueButton->Destroy();
    ContinueButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Debriefing:|" + TextById(id) + u"$1");
    ContinueButton->Cancel = true;
    ContinueButton->SetLook(kTemplate, "cont", TextById(id));
    ContinueButton->SetCommand(id);
    // Has to come before DrawGraphs, which needs the surface sizes and the lane rows.
    if (InterfaceKind != LayoutKind) Layout();
    const std::string side = CurrentInterfaceSide();
    TChapter chapter;
    // Without a current save the mission is 0, which fails the range test below and leaves the
    // default chapter.
    const int32_t m = session::CampaignSaveByNumber(session::CurrentCampaignSave) != nullptr
                          ? session::CampaignSaveByNumber(session::CurrentCampaignSave)->mission
                          : 0;
    if (m >= 1 && m <= session::kCampaignMissions)
        chapter = DebriefChapter(CampaignNation, session::Campaign.missions[m].sub_campaign);
    SetWrapped(SubCamp, TextById(chapter.text));
    Picture->Image->LoadImage(side + "\\debriefing\\deb" + std::to_string(chapter.picture) + ".tga", kKey);
    DrawGraphs();
    // The holder's image takes the picture's own size, which is known only after loading.
    if (Picture->Image->Picture->Activate())
        Picture->Image->SetBounds(0, 0, Picture->Image->Picture->width, Picture->Image->Picture->height);
}

// Clears both graphs before any early return, so an invalid side or an empty history does not
// leave the last game's graphs standing.
void TDebrief::DrawGraphs() {
    Graf1->Clear();
    Graf2->Clear();
    if (Side < 0 || Side >= gameui::kHistorySides) return;
    const THistory& history = gameui::SideHistory[static_cast<size_t>(Side)];
    if (history.empty()) return;
    const int64_t n = static_cast<int64_t>(history.size());
    // n - 1 because sample 0 is the start: 7 samples are 6 steps of 10 s, so the time is "0:01".
    Time->SetCaption(TextById(703) + u" " + Cas(n - 1));
    // The steps, the colours and the icon pictures must be ready before the first DrawLaneGraph,
    // which reads them all.
    ChooseTimeAxisSteps(n - 1);
    LoadDebriefColours();
    DrawDebriefIcons();
    const int32_t h = Graf1->Image->Height;
    // The three lane graphs share one image, a third of its height each: at 300 px they start at
    // 0, 100 and 200.
    DrawLaneGraph(TLaneGraph::Gains, Graf1->Image, 0, 0, history, kTemplate, Side, 0);
    DrawLaneGraph(TLaneGraph::Losses, Graf1->Image, 0, 0, history, kTemplate, Side, h / 3);
    DrawLaneGraph(TLaneGraph::Kills, Graf1->Image, 0, 0, history, kTemplate, Side, h * 2 / 3);
    DrawStrengthBars(Graf2->Image, 0, 0, history, kTemplate, -1, 0);
}

// Passes on only the three button commands; other ids leave the modal result alone.
void TDebrief::Command(int32_t id) {
    if (id == kDebriefLeave || id == kDebriefContinue || id == kDebriefFinish) ModalResult = id;
}

// The form is made once and reused, so anything that depends on the current game belongs in
// FormShow.
TDebrief* CreateDebriefing() {
    if (Debrief == nullptr) Debrief = TDXControl::Make<TDebrief>(Desktop, 0, 0, 800, 600, u"Debriefing");
    return Debrief;
}

int32_t ShowDebrief() {
    TDebrief* d = CreateDebriefing();
    d->Side = LocalSide;
    // What the graphs show, on the output for the tests of a game's end.
    if (LocalSide < gameui::kHistorySides)
        std::printf("KorvFull: debriefing of side %d: %s\n", static_cast<int>(LocalSide),
                    HistorySummary(gameui::SideHistory[LocalSide], LocalSide).c_str());
    // The icons must exist before ShowModal, because FormShow draws with them, and may be freed
    // only once it has returned.
    CreateDebriefIcons(CurrentInterfaceSide());
    // The game screen is not shown again here; that is left to the caller.
    if (gameui::GameScreen != nullptr) gameui::GameScreen->Hide();
    const int32_t result = d->ShowModal();
    FreeDebriefIcons();
    return result;
}

} // namespace korv::frontend
