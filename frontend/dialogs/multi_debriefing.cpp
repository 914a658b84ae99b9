/*
 * Shows the result of a finished multiplayer game as one modal form whose tabs switch between
 * pages drawn from the sides' sampled histories and the script's scores. FormCreate builds the
 * controls once, Layout places them from the interface template, and FormShow resets the state,
 * picks the two compared sides and the first page, and sends the ladder report. A tick on a box or
 * tab goes through BoxChanged to one of the Select methods, and each of these ends in DrawPage,
 * which clears and redraws everything. The Enabled flag of the upper side boxes doubles as the
 * record of which sides played. ShowMultiDebrief must create the icons before the form is shown
 * and frees them afterwards.
 */
#include "frontend/dialogs/multi_debriefing.h"

#include <algorithm>
#include <cmath>

#include "core/cp1252.h"
#include "core/lang.h"
#include "core/log.h"
#include "frontend/dialogs/debriefing.h"
#include "gameui/dialog_form.h"
#include "gameui/game_screen.h"
#include "gameui/panels/side_history.h"
#include "graphics/font.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "script/game_state.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_frame.h"
#include "world/rules/def_sides.h"
#include "world/sides/sides.h"

namespace korv::frontend {

TMultiDebrief* MultiDebrief = nullptr;
// A hook may stay empty, so every call in this code tests it first. Keep that test when adding a
// call, because calling an empty std::function throws.
TMultiDebriefHooks MultiDebriefHooks;

namespace {

constexpr const char* kTemplate = "MultiDebriefing";
// One number serves as the button's caption text, its command and the modal result, so changing it
// changes all three.
constexpr int32_t kOk = 485;
constexpr int32_t kTextLadderRefused = 1120;
// The cap on samples plotted per graph: a longer game shows only its first 3600 samples.
constexpr int32_t kMaxSumSamples = 3600;
// The score table's side colours, RGB.
constexpr uint32_t kScoreColours[9] = {0x909090, 0xFF8040, 0x80FFFF, 0x4040E0, 0xFFFF80,
                                       0x40C0FF, 0xFF80FF, 0x40FF40, 0xEFEFEF};

std::u16string Number(int64_t v) { return Cp1252ToUtf16(std::to_string(v)); }

// One lookup yields both the font and the colour. Layout needs it done on the first score row
// before it measures that row's font height.
void Style(TDXLabel* l, const OElement& e) {
    int32_t colour = 0;
    l->UseColorEntries = false;
    l->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
    l->TextColor = colour;
}

// A side outside the table gets a shared empty history, so callers can ask for size() without
// checking the side first.
const THistory& History(int32_t side) {
    static const THistory none;
    return side >= 0 && side < gameui::kHistorySides ? gameui::SideHistory[static_cast<size_t>(side)] : none;
}

// The stored colour has red in its low byte, so the outer bytes change places: 0x0000FF becomes
// 0xFF0000. A side out of range gives white, which is the same either way round.
uint32_t SideRGB(int32_t side) {
    const int32_t c = side >= 0 && side < MaxSides ? tdefsides.sides[side].color : 0xFFFFFF;
    return static_cast<uint32_t>((c & 255) << 16 | (c & 0xFF00) | ((c >> 16) & 255));
}

// The right and bottom edges are outside: a control at 100 with width 50 covers 100 to 149, so two
// touching controls never both match. A hidden control matches nothing.
bool Inside(const TDXControl* c, int32_t x, int32_t y) {
    return c->Visible && x >= c->ScreenLeft() && y >= c->ScreenTop() && x < c->ScreenLeft() + c->Width &&
           y < c->ScreenTop() + c->Height;
}

} // namespace

std::array<TScoreRow, kScoreRows> ScoreTableRows(std::array<int32_t, kScoreRows>& scores,
                                                 const std::array<bool, kScoreRows>& played) {
    // This changes the caller's array, and FillScoreTable copies the result back into the script's
    // state.
    for (int32_t s = 0; s < kScoreRows; ++s)
        if (!played[s]) scores[s] = -1;
    struct TEntry {
        int32_t side, score;
    };
    std::array<TEntry, kScoreRows> sorted{};
    for (int32_t s = 0; s < kScoreRows; ++s) sorted[s] = {s + 1, scores[s]};
    // An exchange sort, highest score first. It does not keep tied sides in side order: scores 30,
    // 30, 50 for sides 1, 2, 3 come out as sides 3, 2, 1.
    for (int32_t p = 0; p < kScoreRows; ++p)
        for (int32_t q = p + 1; q < kScoreRows; ++q)
            if (sorted[p].score < sorted[q].score) std::swap(sorted[p], sorted[q]);
    std::array<TScoreRow, kScoreRows> rows{};
    const auto playedSide = [&](int32_t side) { return side >= 1 && side <= kScoreRows && played[side - 1]; };
    int32_t r = 0;
    // Starting at -1 makes a table led by unplayed sides count as already handled, so with nobody
    // playing every row stays blank.
    int32_t previous = -1;
    // r counts the rows used so far and e the sides sharing a score. With scores 50, 30, 30, 10
    // the first row gets "1."; the first 30 fills rows 2 and 3 and puts "2. - 3." on row 2 only;
    // the second 30 equals previous and is skipped; 10 then gets "4.".
    for (int32_t p = 0; p < kScoreRows; ++p) {
        const int32_t score = sorted[p].score;
        const int32_t e = static_cast<int32_t>(std::count(scores.begin(), scores.end(), score));
        if (e == 1) {
            ++r;
            const TEntry& at = sorted[r - 1];
            if (playedSide(at.side)) rows[r - 1] = {Number(r) + u".", at.side, score};
        } else if (e > 1 && score != previous) {
            ++r;
            const int32_t top = r;
            for (int32_t t = 0; t < e && r <= kScoreRows; ++t, ++r) {
                const TEntry& at = sorted[r - 1];
                if (!playedSide(at.side)) continue;
                rows[r - 1].side = at.side;
                rows[r - 1].score = score;
            }
            // The loop leaves r one past the last tied row. Stepping back lets the next score
            // start with ++r like the others.
            --r;
            if (playedSide(sorted[top - 1].side))
                rows[top - 1].place = Number(top) + u". - " + Number(e + top - 1) + u".";
        }
        previous = score;
    }
    return rows;
}

int32_t CommonStrengthMax(const THistory& a, const THistory& b) {
    return std::max(StrengthMaximum(a), StrengthMaximum(b));
}

// Sample 0 is skipped and the walk stops at the end of the history, so the result can be shorter
// than count. The event graphs share one running total: a sample with two events of kind 0 and one
// of kind 2 raises Vehicles by 1, and a sample without matching events repeats the last value.
std::vector<int64_t> SumGraphValues(TSumGraph graph, const THistory& h, int32_t count) {
    std::vector<int64_t> out;
    int64_t running = 0;
    for (int32_t s = 1; s <= count && s < static_cast<int32_t>(h.size()); ++s) {
        const gameui::historysample& x = h[static_cast<size_t>(s)];
        const auto events = [&](std::initializer_list<int> plus, std::initializer_list<int> minus) {
            for (const gameui::THistoryEvent& e : x.events) {
                if (std::find(plus.begin(), plus.end(), e.kind) != plus.end()) ++running;
                if (std::find(minus.begin(), minus.end(), e.kind) != minus.end()) --running;
            }
            return running;
        };
        int64_t v = 0;
        switch (graph) {
        case TSumGraph::Strength:
            // The casts read each part as an unsigned 16-bit number, so a stored -1 counts as
            // 65535. The sum is made in 64 bits and cannot overflow.
            v = int64_t(uint16_t(x.human_strength)) + uint16_t(x.vehicle_strength) + uint16_t(x.building_strength);
            break;
        case TSumGraph::Humans: v = x.humans; break;
        case TSumGraph::Vehicles: v = events({0, 4}, {2, 7}); break;
        case TSumGraph::Buildings: v = events({1, 5}, {3, 8}); break;
        case TSumGraph::Technologies: v = events({13}, {}); break;
        case TSumGraph::Kills: v = events({9, 10, 11}, {}); break;
        case TSumGraph::Losses: v = events({6, 7, 8}, {}); break;
        case TSumGraph::Resource1: v = x.resources[0]; break;
        case TSumGraph::Resource2: v = x.resources[1]; break;
        case TSumGraph::Resource3: v = x.resources[2]; break;
        }
        out.push_back(v);
    }
    return out;
}

// The controls are made without size or place, as Layout supplies both later. The callbacks carry
// k counted from 1, like the side and page numbers, while the arrays count from 0.
void TMultiDebrief::FormCreate() {
    ScreenMode = 1;
    Frames[0] = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiDebriefing:|Wind");
    for (int32_t i = 1; i <= 3; ++i)
        Frames[i] = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiDebriefing:|Window" + Number(i));
    GrafUp1 = Make<TGraf>(this, 0, 0, 1, 1, u"GrafUp1");
    GrafUp2 = Make<TGraf>(this, 0, 0, 1, 1, u"GrafUp2");
    GrafDown1 = Make<TGraf>(this, 0, 0, 1, 1, u"GrafDown1");
    GrafDown2 = Make<TGraf>(this, 0, 0, 1, 1, u"GrafDown2");
    GrafSumace = Make<TGraf>(this, 0, 0, 1, 1, u"GrafSumace");
    static constexpr int32_t kTabTexts[4] = {859, 858, 857, 860};
    for (int32_t k = 1; k <= 8; ++k) {
        if (k <= 4) {
            Tabs[k - 1] = TDXImageCheckbox::Create(this, 0, 0, 0, 0, u"MultiDebriefing:|", u"", u"$Zal" + Number(k));
            Tabs[k - 1]->SetCaption(TextById(kTabTexts[k - 1]));
            Tabs[k - 1]->OnChange = [this, k](TDXControl*) { BoxChanged(2, k); };
        }
        UpperBoxes[k - 1] = TDXImageCheckbox::Create(this, 0, 0, 0, 0, u"MultiDebriefing:|", u"", u"$UpCh" + Number(k));
        UpperBoxes[k - 1]->OnChange = [this, k](TDXControl*) { BoxChanged(0, k); };
        LowerBoxes[k - 1] = TDXImageCheckbox::Create(this, 0, 0, 0, 0, u"MultiDebriefing:|", u"", u"$DownCh" + Number(k));
        LowerBoxes[k - 1]->OnChange = [this, k](TDXControl*) { BoxChanged(1, k); };
        for (int32_t c = 0; c < 3; ++c) {
            TDXLabel* l = Make<TDXLabel>(this, 0, 0, 0, 0, u"Score " + Number(k) + u"x" + Number(c + 1));
            l->UseColorEntries = false;
            ScoreLabels[k - 1][c] = l;
        }
    }
    OkButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"MultiDebriefing:|" + TextById(kOk) + u"$1");
    OkButton->SetCommand(kOk);
    OkButton->Cancel = true;
    GameLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"Game");
    MapLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"Map");
    TimeLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"Time");
    for (TDXLabel* l : {GameLabel, MapLabel, TimeLabel}) l->UseColorEntries = false, l->TextFlags = kTextCentreH;
    // No layout has been made yet; the mismatch with InterfaceKind makes FormShow call Layout.
    LayoutKind = -1;
}

// Runs again only when the interface kind changes. An element absent from the template leaves its
// control as it was.
void TMultiDebrief::Layout() {
    OElement e;
    const char* frames[4] = {"window", "window1", "window2", "window3"};
    for (int32_t i = 0; i < 4; ++i)
        if (FindTemplateElement(kTemplate, frames[i], e)) Frames[i]->SetElement(e, true);
    OkButton->SetLook(kTemplate, "ok", TextById(kOk));
    OkButton->SetCommand(kOk);
    const struct {
        TDXLabel* label;
        const char* element;
    } labels[] = {{MapLabel, "map"}, {TimeLabel, "total time"}, {GameLabel, "game"}};
    for (const auto& l : labels)
        if (FindTemplateElement(kTemplate, l.element, e)) {
            Style(l.label, e);
            l.label->SetBounds(e.X, e.Y, e.Width, e.Height);
        }
    // Splits one template area into an upper and a lower graph. The division rounds down, so a
    // height of 201 gives two graphs of 100 and leaves one pixel row free.
    const auto halves = [](TGraf* a, TGraf* b, const OElement& g) {
        const int32_t half = g.Height / 2;
        a->SetBounds(g.X, g.Y, g.Width, half);
        b->SetBounds(g.X, g.Y + half, g.Width, half);
        a->SetSize(g.Width, half);
        b->SetSize(g.Width, half);
    };
    if (FindTemplateElement(kTemplate, "graf1", e)) halves(GrafUp1, GrafUp2, e);
    if (FindTemplateElement(kTemplate, "graf2", e)) halves(GrafDown1, GrafDown2, e);
    if (FindTemplateElement(kTemplate, "graf3", e)) {
        GrafSumace->SetBounds(e.X, e.Y, e.Width, e.Height);
        GrafSumace->SetSize(e.Width, e.Height);
    }
    OElement place, name, score;
    const bool havePlace = FindTemplateElement(kTemplate, "poradi", place);
    const bool haveName = FindTemplateElement(kTemplate, "jmeno", name);
    const bool haveScore = FindTemplateElement(kTemplate, "score", score);
    int32_t step = 0;
    for (int32_t k = 1; k <= 8; ++k) {
        if (k <= 4 && FindTemplateElement(kTemplate, ("zalozka" + std::to_string(k)).c_str(), e)) {
            Tabs[k - 1]->SetElement(e, true);
            Tabs[k - 1]->SetCaption(Tabs[k - 1]->Caption);
        }
        std::array<TDXLabel*, 3>& row = ScoreLabels[k - 1];
        const int32_t dy = (k - 1) * step;
        if (havePlace) Style(row[0], place), row[0]->SetBounds(place.X, place.Y + dy, place.Width, place.Height);
        if (haveName) Style(row[1], name), row[1]->SetBounds(name.X, name.Y + dy, name.Width, name.Height);
        if (haveScore) {
            Style(row[2], score);
            row[2]->SetBounds(score.X, score.Y + dy, score.Width, score.Height);
            row[2]->TextFlags = 1024;
        }
        // The row distance comes from the fonts just set on the first row, so that row must be
        // styled before the others are placed. A tallest font of 15 gives a step of 18, which puts
        // the third row 36 below the first.
        if (k == 1) {
            int32_t tallest = 0;
            for (TDXLabel* l : row) tallest = std::max(tallest, FontHeight(l->Canvas->font));
            step = static_cast<int32_t>(std::nearbyint(tallest * 1.2));
        }
        // Both families take the same look here. FormShow then moves the boxes of the played sides
        // to their final places.
        if (FindTemplateElement(kTemplate, ("s" + std::to_string(k)).c_str(), e)) {
            UpperBoxes[k - 1]->SetElement(e, true);
            LowerBoxes[k - 1]->SetElement(e, true);
        }
    }
    // The lane rows come from the other debriefing's template and are turned into offsets from the
    // top of GrafUp1, so the graphs must be placed before this. A lane at 130 with the graph at
    // 100 gives 30.
    const char* lanes[4] = {"lide", "auta", "budovy", "technologie"};
    for (int32_t i = 0; i < 4; ++i)
        if (FindTemplateElement("Debriefing", lanes[i], e)) {
            LaneGeometry.rows[i] = e.Y - GrafUp1->Top;
            if (i == 0) LaneGeometry.height = e.Height;
        }
    LayoutKind = InterfaceKind;
}

void TMultiDebrief::FormShow() {
    SetBounds(0, 0, 800, 600);
    CenterOnScreen();
    // Page 5 belongs to no tab, so the side selections made below only clear the graphs. The real
    // page is drawn once SelectPage runs.
    Page = 5;
    CloseAtOnce = false;
    // Must come before the early return: ShowMultiDebrief reads the reply after the form closes,
    // and an old refusal would be told again.
    LadderReply.clear();
    const int32_t own = LocalSide;
    // The graphs leave out the first and the last sample, so fewer than three leave nothing to
    // draw. The form then skips its set-up and the ladder report, and Update closes it.
    if (own >= 1 && History(own).size() < 3) {
        CloseAtOnce = true;
        ModalResult = 1;
        return;
    }
    if (InterfaceKind != LayoutKind) Layout();
    DrawDebriefIcons();
    UpdatePlayedSides();
    OElement g1, g2;
    FindTemplateElement(kTemplate, "graf1", g1);
    FindTemplateElement(kTemplate, "graf2", g2);
    std::array<int32_t, 8> upperTops{}, lowerTops{}, lefts{};
    for (int32_t k = 1; k <= 8; ++k) {
        OElement e;
        if (!FindTemplateElement(kTemplate, ("s" + std::to_string(k)).c_str(), e)) continue;
        lefts[k - 1] = e.X;
        upperTops[k - 1] = e.Y;
        // The lower box keeps its upper twin's distance from its own graph: with graphs at 100 and
        // 300, a box at 120 gets its twin at 320.
        lowerTops[k - 1] = std::abs(g1.Y - e.Y) + g2.Y;
    }
    // The played sides fill the template's places without gaps: if only sides 2 and 5 played, they
    // take the first and second place.
    int32_t slot = 0;
    for (int32_t k = 1; k <= 8; ++k) {
        const bool played = PlayedSides[k] != 0;
        for (TDXImageCheckbox* b : {UpperBoxes[k - 1], LowerBoxes[k - 1]}) {
            // Enabled stays as the mark of a played side, even while DrawPage hides the boxes.
            // DrawSumGraphs and FillScoreTable depend on it.
            b->Visible = b->Enabled = played;
            b->SetCaption(played ? GetTeamPlayerNames(k) : u"");
        }
        if (!played) continue;
        UpperBoxes[k - 1]->Left = LowerBoxes[k - 1]->Left = lefts[slot];
        UpperBoxes[k - 1]->Top = upperTops[slot];
        LowerBoxes[k - 1]->Top = lowerTops[slot];
        ++slot;
    }
    if (own >= 1 && own <= 8) {
        UpperBoxes[own - 1]->SetChecked(true);
        SelectUpperSide(own);
        // The first and last samples are not counted, as on the graph page. The check above
        // guarantees at least 1 here.
        TimeLabel->SetCaption(TextById(703) + u" " + Cas(static_cast<int64_t>(History(own).size()) - 2));
    } else {
        Command(kOk);
    }
    // The first other side that played becomes the lower one; the player can choose another later.
    for (int32_t k = 1; k <= 8; ++k)
        if (k != own && PlayedSides[k] != 0) {
            LowerBoxes[k - 1]->SetChecked(true);
            SelectLowerSide(k);
            break;
        }
    GameLabel->SetCaption(TextById(Won ? 892 : 893));
    // A lost synchronisation replaces the won or lost text, whichever it was.
    if (MultiDebriefHooks.SyncLost && MultiDebriefHooks.SyncLost()) GameLabel->SetCaption(TextById(900));
    // The graph page is the default, and the score page takes over when the script kept scores.
    // The fourth tab is hidden otherwise, so that page cannot be reached.
    Tabs[2]->SetChecked(true);
    SelectPage(3);
    Tabs[3]->Visible = ScriptGameState.mp_with_score;
    if (ScriptGameState.mp_with_score) {
        Tabs[3]->SetChecked(true);
        SelectPage(4);
    }
    DrawPage();
    // The report goes out once per showing, after the page is drawn. The result is 1 for a win and
    // 2 for anything else. Without a ladder game the reply stays empty, which ShowMultiDebrief
    // takes as nothing to tell.
    if (MultiDebriefHooks.LadderGame && MultiDebriefHooks.LadderGame() && MultiDebriefHooks.LadderEndGame) {
        const bool lost = MultiDebriefHooks.SyncLost && MultiDebriefHooks.SyncLost();
        LadderReply = MultiDebriefHooks.LadderEndGame(Won ? 1 : 2, lost);
        if (LadderReply != "OK") DebugLog(1, "The ladder refused the game's report: " + LadderReply);
    }
}

// Finishes the close that FormShow asked for when the history was too short.
void TMultiDebrief::Update() {
    if (CloseAtOnce) Command(kOk);
}

// Enter works as the OK button, and the key still reaches the base form. A mouse move that finds a
// hint ends here and is not passed on.
bool TMultiDebrief::HandleEvent(uievent& event) {
    if (event.Kind == EvKeyDown && event.Key == 13) {
        Command(kOk);
        return TDXForm::HandleEvent(event);
    }
    if (event.Kind == EvMouseMove) {
        const int32_t x = LastMousePos.x, y = LastMousePos.y;
        // The same texts as the tab captions in FormCreate, in the same order; keep the two lists
        // in step.
        static constexpr int32_t kHints[4] = {859, 858, 857, 860};
        for (int32_t k = 0; k < 4; ++k)
            if (Inside(Tabs[k], x, y)) {
                ShowFloatingHintTimed(Tabs[k], TextById(kHints[k]));
                return true;
            }
        for (int32_t k = 1; k <= 8; ++k) {
            // The two boxes of a side are shown and hidden together, so testing the upper one is
            // enough.
            if (!UpperBoxes[k - 1]->Visible) continue;
            for (TDXImageCheckbox* b : {UpperBoxes[k - 1], LowerBoxes[k - 1]})
                if (Inside(b, x, y)) {
                    ShowFloatingHintTimed(b, GetTeamPlayerNames(k));
                    return true;
                }
        }
    }
    return TDXForm::HandleEvent(event);
}

void TMultiDebrief::Command(int32_t id) {
    if (id == kOk) ModalResult = kOk;
}

// Makes each family of boxes act like radio buttons. Ticking a new one selects it, unticking the
// current one ticks it again, and unticking another does nothing. changing_ is set while the code
// itself alters ticks, so the callbacks this causes are not taken for the player's choice and do
// not draw the page again.
void TMultiDebrief::BoxChanged(int32_t family, int32_t k) {
    if (changing_) return;
    TDXImageCheckbox* box = family == 0 ? UpperBoxes[k - 1] : family == 1 ? LowerBoxes[k - 1] : Tabs[k - 1];
    const int32_t current = family == 0 ? UpperSide : family == 1 ? LowerSide : Page;
    if (!box->Checked) {
        // The current choice cannot be unticked.
        if (k == current) {
            changing_ = true;
            box->SetChecked(true);
            changing_ = false;
        }
        return;
    }
    if (family == 0) SelectUpperSide(k);
    else if (family == 1) SelectLowerSide(k);
    else SelectPage(k);
}

// Only unticks the other boxes; the caller or the player's click has already ticked box k.
// UpperSide is set first because DrawPage reads it.
void TMultiDebrief::SelectUpperSide(int32_t k) {
    UpperSide = k;
    changing_ = true;
    for (int32_t i = 1; i <= 8; ++i)
        if (i != k) UpperBoxes[i - 1]->SetChecked(false);
    changing_ = false;
    DrawPage();
}

void TMultiDebrief::SelectLowerSide(int32_t k) {
    LowerSide = k;
    changing_ = true;
    for (int32_t i = 1; i <= 8; ++i)
        if (i != k) LowerBoxes[i - 1]->SetChecked(false);
    changing_ = false;
    DrawPage();
}

void TMultiDebrief::SelectPage(int32_t k) {
    Page = k;
    changing_ = true;
    for (int32_t i = 1; i <= 4; ++i)
        if (i != k) Tabs[i - 1]->SetChecked(false);
    changing_ = false;
    // Pages 1 and 2 share one frame, as they use the same four graphs.
    Frames[1]->Visible = k == 1 || k == 2;
    Frames[2]->Visible = k == 3;
    Frames[3]->Visible = k == 4;
    DrawPage();
}

void TMultiDebrief::ShowScoreTable(bool show) {
    for (auto& row : ScoreLabels)
        for (TDXLabel* l : row) {
            l->Visible = show;
            if (!show) l->SetCaption(u" ");
        }
}

// Everything is cleared first, so a page that fits no branch below shows empty graphs. The
// branches also set which side boxes and score labels are visible.
void TMultiDebrief::DrawPage() {
    for (TGraf* g : {GrafUp1, GrafUp2, GrafDown1, GrafDown2, GrafSumace}) g->Clear();
    const auto sideBoxes = [this](bool show) {
        // A request to show still leaves out the boxes of sides that did not play.
        for (int32_t k = 0; k < 8; ++k)
            for (TDXImageCheckbox* b : {UpperBoxes[k], LowerBoxes[k]}) b->Visible = show && b->Enabled;
    };
    const int32_t own = LocalSide;
    if ((Page == 1 || Page == 2) && UpperSide >= 1 && LowerSide >= 1) {
        ShowScoreTable(false);
        sideBoxes(true);
        const THistory& up = History(UpperSide);
        const THistory& down = History(LowerSide);
        // The time steps are chosen once, from the upper side's history, and not again for the
        // lower side.
        ChooseTimeAxisSteps(static_cast<int64_t>(up.size()) - 1);
        LoadDebriefColours();
        if (Page == 1) {
            DrawLaneGraph(TLaneGraph::Losses, GrafUp1->Image, 0, 0, up, kTemplate, UpperSide, 0);
            DrawLaneGraph(TLaneGraph::Kills, GrafUp2->Image, 0, 0, up, kTemplate, UpperSide, 0);
            DrawLaneGraph(TLaneGraph::Losses, GrafDown1->Image, 0, 0, down, kTemplate, LowerSide, 0);
            DrawLaneGraph(TLaneGraph::Kills, GrafDown2->Image, 0, 0, down, kTemplate, LowerSide, 0);
        } else {
            // Both sides are measured against the larger maximum, so their bars can be compared:
            // with maxima of 400 and 1000, both use 1000.
            const int32_t common = CommonStrengthMax(up, down);
            DrawLaneGraph(TLaneGraph::Gains, GrafUp1->Image, 0, 0, up, kTemplate, UpperSide, 0);
            DrawStrengthBars(GrafUp2->Image, 0, 0, up, kTemplate, common, 0);
            DrawLaneGraph(TLaneGraph::Gains, GrafDown1->Image, 0, 0, down, kTemplate, LowerSide, 0);
            DrawStrengthBars(GrafDown2->Image, 0, 0, down, kTemplate, common, 0);
        }
    } else if (Page == 3 && own >= 1) {
        ShowScoreTable(false);
        sideBoxes(false);
        // Sample 0 and the last sample are left out: a history of 3 samples gives k = 1 and plots
        // sample 1 alone.
        const int32_t k = static_cast<int32_t>(History(own).size()) - 2;
        ChooseTimeAxisSteps(k);
        LoadDebriefColours();
        if (k >= 1) DrawSumGraphs(History(own), k);
    } else if (Page == 4) {
        sideBoxes(false);
        LoadDebriefColours();
        ShowScoreTable(true);
        FillScoreTable();
    }
    Invalidate();
}

// Draws ten small graphs in two columns of five, each with a line per played side. The history
// passed in is not used, since every enabled side's own history is read; only k, the local side's
// sample count, matters. If the surface cannot be activated, nothing is drawn.
void TMultiDebrief::DrawSumGraphs(const THistory& /*own*/, int32_t k) {
    TDXImage* image = GrafSumace->Image;
    TSurf* s = image->Picture;
    if (!s->Activate()) return;
    const int32_t w = s->width, h = s->height;
    const int32_t c = std::min(k, kMaxSumSamples);
    OElement title, casElement;
    FindTemplateElement(kTemplate, "text2", title);
    FindTemplateElement(kTemplate, "cas", casElement);
    int32_t titleColour = 0, casColour = 0;
    const TDXFont* titleFont = GetUIColorFont(title.CaptionColor, titleColour);
    const TDXFont* casFont = GetUIColorFont(casElement.CaptionColor, casColour);
    const std::string side = CurrentInterfaceSide();
    const int32_t titleDrop = side == "Rus" || side == "Arab" ? 10 : 0;
    static constexpr int32_t kTitles[kSumGraphs] = {743, 744, 745, 746, 747, 751, 752, 748, 749, 750};
    static constexpr TSumGraph kOrder[kSumGraphs] = {
        TSumGraph::Strength, TSumGraph::Humans,  TSumGraph::Vehicles,  TSumGraph::Buildings, TSumGraph::Technologies,
        TSumGraph::Kills,    TSumGraph::Losses,  TSumGraph::Resource1, TSumGraph::Resource2, TSumGraph::Resource3};
    // For an image 640 wide this gives 300, and the right column starts at 340, so both columns
    // fit.
    const int32_t plotW = std::abs(w / 2 - 10) - 10;
    for (int32_t g = 0; g < kSumGraphs; ++g) {
        const int32_t x0 = g < 5 ? 0 : w / 2 + 20;
        // Graphs 0 to 4 stand in the left column and 5 to 9 in the right. With a height of 500,
        // graph 7 is third in its column and starts at 200.
        int32_t y0 = (g % 5) * h / 5;
        // Text needs the lock, and it is released before the lines are drawn. A failed lock costs
        // only the title.
        if (s->Lock()) {
            const int32_t tx = std::abs(title.X - GrafSumace->Left) + x0;
            s->font = titleFont;
            s->TextRect(tx, y0 + titleDrop, tx + 2 * title.Width, y0 + titleDrop + title.Height, 0,
                        TextById(kTitles[g]), static_cast<uint32_t>(titleColour), -1, 0);
            s->Unlock();
        }
        y0 += title.Height;
        // Indexed by side number, so slot 0 stays empty. A side that did not play keeps an empty
        // list and draws no line. m is the largest value of all sides, which gives them one scale.
        std::array<std::vector<int64_t>, 9> values;
        int64_t m = 0;
        for (int32_t side9 = 1; side9 <= 8; ++side9) {
            if (!UpperBoxes[side9 - 1]->Enabled) continue;
            values[side9] = SumGraphValues(kOrder[g], History(side9), c);
            for (int64_t v : values[side9]) m = std::max(m, v);
        }
        // With no value above zero there is nothing to scale by; the test also keeps the division
        // by m from failing.
        if (m > 0)
            for (int32_t side9 = 1; side9 <= 8; ++side9) {
                const std::vector<int64_t>& v = values[side9];
                const uint16_t pixel = RGBTo16(SideRGB(side9));
                int32_t px = 0, py = 0;
                for (size_t i = 0; i < v.size(); ++i) {
                    // Index 0 holds sample 1, hence i + 1; with 60 samples and a width of 300,
                    // sample 30 lands at 150. Heights run from 0 to 50: a value of 50 against a
                    // maximum of 200 gives 12. Negative values are drawn as 0.
                    const int32_t x = static_cast<int32_t>(int64_t(i + 1) * plotW / c);
                    const int32_t y = static_cast<int32_t>(std::max<int64_t>(0, v[i] * 50 / m));
                    s->Line(x0 + px, y0 + 50 - py, x0 + x, y0 + 50 - y, pixel);
                    px = x, py = y;
                }
            }
        // The time axis over the same c samples.
        const TTimeAxis axis = ChooseTimeAxisSteps(c);
        s->FillRect(x0, y0, 1, 50, DebriefColours.minorLines);
        for (int32_t i = 1; i <= c; ++i) {
            const int32_t x = static_cast<int32_t>(int64_t(i) * plotW / c);
            // Both steps must be nonzero for the remainders. Where a label and a tick fall
            // together, the shorter tick is drawn over the lower half of the label's mark.
            if (i % axis.label == 0) {
                s->FillRect(x0 + x, y0 + 46, 1, 4, DebriefColours.mainLines);
                if (s->Lock()) {
                    const std::u16string t = Cas(i);
                    const int32_t tw = casFont ? casFont->TextWidth(t) : 0;
                    const int32_t ty = y0 + 50 + casElement.Height / 4;
                    s->font = casFont;
                    // The extra pixel makes up for halving an odd width: 21 gives 10 + 10 + 1.
                    s->TextRect(x0 + x - tw / 2, ty, x0 + x + tw / 2 + 1, ty + casElement.Height, 0, t,
                                DebriefColours.minorLines, -1, 0);
                    s->Unlock();
                }
            }
            if (i % axis.tick == 0) s->FillRect(x0 + x, y0 + 48, 1, 2, DebriefColours.minorLines);
        }
        // Drawn last, so the base line covers any side's line that runs along zero.
        s->FillRect(x0, y0 + 50, plotW, 1, DebriefColours.minorLines);
    }
    GrafSumace->Image->Invalidate();
}

void TMultiDebrief::FillScoreTable() {
    std::array<int32_t, kScoreRows> scores{};
    std::array<bool, kScoreRows> played{};
    for (int32_t s = 0; s < kScoreRows; ++s) {
        scores[s] = ScriptGameState.side_score[s];
        played[s] = UpperBoxes[s]->Enabled;
    }
    const std::array<TScoreRow, kScoreRows> rows = ScoreTableRows(scores, played);
    // Keeps the -1 that ScoreTableRows gave to the sides that did not play, so the script's state
    // changes when this page is shown.
    for (int32_t s = 0; s < kScoreRows; ++s) ScriptGameState.side_score[s] = scores[s];
    for (int32_t r = 0; r < kScoreRows; ++r) {
        std::array<TDXLabel*, 3>& l = ScoreLabels[r];
        const TScoreRow& row = rows[r];
        l[0]->SetCaption(row.place);
        // A tied row after the first has an empty place text and shrinks to 2 pixels.
        l[0]->Width = l[0]->Canvas->TextWidth(row.place) + 2;
        if (row.side >= 1) {
            // The colour table is indexed by side number from 1 to 8; entry 0 is not reached here.
            l[1]->TextColor = static_cast<int32_t>(kScoreColours[row.side]);
            l[1]->SetCaption(GetTeamPlayerNames(row.side));
            l[2]->SetCaption(Number(row.score));
        } else {
            l[1]->SetCaption(u"");
            l[2]->SetCaption(u"");
        }
    }
}

TMultiDebrief* CreateMultiDebriefing() {
    if (MultiDebrief == nullptr)
        MultiDebrief = TDXControl::Make<TMultiDebrief>(Desktop, 0, 0, 800, 600, u"MultiDebriefing");
    return MultiDebrief;
}

// Won must be set before ShowModal because FormShow reads it for the caption and the ladder
// result. The icons exist only around the modal call. The game screen is hidden here and not shown
// again by this function.
void ShowMultiDebrief(bool won) {
    TMultiDebrief* d = CreateMultiDebriefing();
    CreateDebriefIcons(CurrentInterfaceSide());
    if (gameui::GameScreen != nullptr) gameui::GameScreen->Hide();
    d->Won = won;
    d->ShowModal();
    FreeDebriefIcons();
    // A refused ladder report is told, and the way back to the menu stays open.
    if (!d->LadderReply.empty() && d->LadderReply != "OK") {
        std::u16string text;
        FormatTextById(kTextLadderRefused, {d->LadderReply}, text);
        // Without a notice hook the refusal appears in the game's own query dialog.
        if (MultiDebriefHooks.Notice) MultiDebriefHooks.Notice(text);
        else gameui::ShowQueryDialog(text, gameui::Answers485, true);
    }
}

} // namespace korv::frontend
