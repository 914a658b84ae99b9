#pragma once
// What the end screens draw from the side history: the game time of a
// sample count, the steps of the time axis, the three lane graphs of a
// side's events (gains, losses, kills) with their side icons, and the bar
// graph of its strength over time. One sample stands for 10 s of game
// time; sample 0 is never plotted.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gameui/panels/side_history.h"

namespace korv {
class TDXControl;
class TDXImage;
class TSurf;
} // namespace korv

namespace korv::frontend {

// The game time of n samples: "0:mm" below an hour, else "h:mm"; negative
// counts give "0:00" and counts beyond "999:59" give that.
std::u16string Cas(int64_t samples);

struct TTimeAxis {
    int32_t tick = 1, label = 6; // in samples
};
// The steps for a graph over n samples.
TTimeAxis ChooseTimeAxisSteps(int64_t samples);
extern TTimeAxis TimeAxis;

// How far the first icon of a sample moves right to clear the lane's last
// icon: 0 when the lane ends left of it, the distance up to 12 px, -1 (not
// drawn) beyond.
int32_t LaneShift(int32_t laneEnd, int32_t iconX);

// The lanes' rows (template "Debriefing": the tops of "lide", "auta",
// "budovy", "technologie" less the top of the first graph) and height.
struct TLaneGeometry {
    std::array<int32_t, 4> rows{0, 20, 40, 60};
    int32_t height = 18;
};
extern TLaneGeometry LaneGeometry;

using THistory = std::vector<gameui::historysample>;

enum class TLaneGraph { Gains, Losses, Kills };
// The lane (0-based) and the icon (row 1..5, side) of an event in a graph,
// false when the graph does not show the event's kind.
struct TLaneIcon {
    int32_t lane = 0, row = 0, side = 0;
};
bool LaneOfEvent(TLaneGraph graph, const gameui::THistoryEvent& event, int32_t ownSide, TLaneIcon& icon);

// Where a lane graph's icons go: icons of one sample and lane step 2 px to
// the right; the first icon of a sample moves right by up to 12 px to clear
// the lane's previous icons, and a sample that would have to move further is
// not drawn in that lane. Every event counts in its lane's total.
struct TLanePlacement {
    struct TIcon {
        int32_t lane, row, side, x; // x inside the image
    };
    std::vector<TIcon> icons;
    std::array<int64_t, 4> totals{};
    int32_t lastX = 0; // the plot x of the last sample
};
TLanePlacement PlaceLaneIcons(TLaneGraph graph, const THistory& history, int32_t side, int32_t left, int32_t plotWidth);

// The debriefing colours by their entry names.
struct TDebriefColours {
    uint32_t people = 0, vehicles = 0, buildings = 0, mainLines = 0, minorLines = 0, back = 0;
};
extern TDebriefColours DebriefColours;
void LoadDebriefColours();

// The side icons: an icon sheet of 9 columns (sides) and 5 rows, cut into
// 14 x 13 surfaces with colour key 255. They live between Create and Free.
inline constexpr int32_t kIconWidth = 14, kIconHeight = 13;
void CreateDebriefIcons(const std::string& interfaceSide);
void DrawDebriefIcons();
void FreeDebriefIcons();
TSurf* DebriefIcon(int32_t row, int32_t side);

// The graphs, into the surface of an image whose control stands at
// image->Left; top is the graph's top inside the image, left the x of the
// plot origin. The template's elements "text" and "cas" give the title's
// and the time labels' fonts.
void DrawLaneGraph(TLaneGraph graph, TDXImage* image, int32_t titleOffset, int32_t left, const THistory& history,
                   const std::string& templateName, int32_t side, int32_t top);
// commonMax -1: the graph's own largest sum.
void DrawStrengthBars(TDXImage* image, int32_t titleOffset, int32_t left, const THistory& history,
                      const std::string& templateName, int32_t commonMax, int32_t top);
// The largest people + vehicle + building strength of samples 1 .. n-1.
int32_t StrengthMaximum(const THistory& history);
// What the debriefing shows of a side's history in one line: the samples,
// the game time, the totals of the gains, losses and kills lanes and the
// largest strength.
std::string HistorySummary(const THistory& history, int32_t side);

} // namespace korv::frontend
