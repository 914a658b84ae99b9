#pragma once
// The multiplayer debriefing after a multiplayer game: four pages chosen
// with tabs (losses and kills of two sides, gains and strength of two sides
// on one scale, ten graphs over time of every played side, and the score
// table when the script kept scores), the result, the game time and the
// ladder report. A game of fewer than 3 history samples shows nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/dialogs/debrief_graphs.h"
#include "toolkit/form.h"

namespace korv {
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

class TGraf;

inline constexpr int32_t kScoreRows = 8;

// One row of the score table: the place text (empty when the row stays
// blank), the side shown and its score.
struct TScoreRow {
    std::u16string place;
    int32_t side = 0;
    int32_t score = 0;
    bool operator==(const TScoreRow&) const = default;
};
// The rows for the scores of sides 1..8 (index 0..7); a side that did not
// play counts -1 and shows no row. Tied scores share one place text
// ("2. - 4.") over their rows.
std::array<TScoreRow, kScoreRows> ScoreTableRows(std::array<int32_t, kScoreRows>& scores,
                                                 const std::array<bool, kScoreRows>& played);

// The largest people + vehicle + building strength of samples 1 .. n-1 of either history.
int32_t CommonStrengthMax(const THistory& a, const THistory& b);

// The ten graphs over time.
enum class TSumGraph {
    Strength, Humans, Vehicles, Buildings, Technologies, Kills, Losses, Resource1, Resource2, Resource3
};
inline constexpr int32_t kSumGraphs = 10;
// The graph's value at samples 1..c (index 0 is sample 1); running sums start at 0.
std::vector<int64_t> SumGraphValues(TSumGraph graph, const THistory& history, int32_t count);

// What the debriefing asks of the multiplayer layer: the ladder's end
// report (the reply text, "OK" on success) and the notice a failed report
// leaves. Unset: no ladder game.
struct TMultiDebriefHooks {
    std::function<bool()> LadderGame;
    std::function<std::string(int32_t result, bool syncLost)> LadderEndGame;
    std::function<void(const std::u16string&)> Notice;
    std::function<bool()> SyncLost;
};
extern TMultiDebriefHooks MultiDebriefHooks;

class TMultiDebrief : public TDXForm {
public:
    using TDXForm::TDXForm;
    bool Won = false;
    bool CloseAtOnce = false;
    TDXImageFrame* Frames[4] = {};
    TDXImageButton* OkButton = nullptr;
    TGraf *GrafUp1 = nullptr, *GrafUp2 = nullptr, *GrafDown1 = nullptr, *GrafDown2 = nullptr, *GrafSumace = nullptr;
    int32_t LayoutKind = -1;
    std::array<TDXImageCheckbox*, 8> UpperBoxes{}, LowerBoxes{};
    std::array<TDXImageCheckbox*, 4> Tabs{};
    std::array<std::array<TDXLabel*, 3>, kScoreRows> ScoreLabels{};
    TDXLabel *MapLabel = nullptr, *GameLabel = nullptr, *TimeLabel = nullptr;
    int32_t UpperSide = 1, LowerSide = 1, Page = 5;
    // The ladder reply of the last showing ("" when none was sent).
    std::string LadderReply;

    void FormCreate() override;
    void FormShow() override;
    void Update() override;
    bool HandleEvent(uievent& event) override;
    void Command(int32_t id) override;
    void SelectUpperSide(int32_t k);
    void SelectLowerSide(int32_t k);
    void SelectPage(int32_t k);
    void DrawPage();

private:
    void Layout();
    void BoxChanged(int32_t family, int32_t k);
    void DrawSumGraphs(const THistory& own, int32_t k);
    void FillScoreTable();
    void ShowScoreTable(bool show);
    bool changing_ = false;
};

extern TMultiDebrief* MultiDebrief;

TMultiDebrief* CreateMultiDebriefing();
// The screen after a multiplayer game: won is the player's result.
void ShowMultiDebrief(bool won);

} // namespace korv::frontend
