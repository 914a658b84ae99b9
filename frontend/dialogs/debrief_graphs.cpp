/*
 * Turns a side's history samples into the lane graphs, the strength bars and a one-line text
 * summary. Events pass through LaneOfEvent to a lane and icon, PlaceLaneIcons gives them x
 * positions and totals, and DrawLaneGraph paints the result; HistorySummary uses the same
 * placement, so its totals match the drawn ones. The drawing reads the shared TimeAxis,
 * LaneGeometry and DebriefColours, which must be set beforehand. The icon surfaces have to be
 * created and then filled by DrawDebriefIcons before a lane graph can show them.
 */
#include "frontend/dialogs/debrief_graphs.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/lang.h"
#include "graphics/font.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"

namespace korv::frontend {

TTimeAxis TimeAxis;
TLaneGeometry LaneGeometry;
TDebriefColours DebriefColours;

namespace {

constexpr uint32_t kKey = 255;
// The last sample count that still reads "999:59": 360 samples make an hour, and the remaining 359
// / 6 gives 59 minutes.
constexpr int64_t kCasLast = 999 * 360 + 359;

// std::to_string yields only ASCII digits and a minus sign, so widening char by char is a correct
// conversion to UTF-16.
std::u16string Number(int64_t v) {
    std::u16string s;
    for (char c : std::to_string(v)) s += static_cast<char16_t>(c);
    return s;
}

std::u16string TwoDigits(int64_t v) { return (v < 10 ? u"0" : u"") + Number(v); }

std::unique_ptr<TSurf> g_sheet;
// Indexed [row - 1][side]: the rows of TLaneIcon count from 1, these from 0.
std::array<std::array<std::unique_ptr<TSurf>, gameui::kHistorySides>, 5> g_icons;

struct TTextLook {
    const TDXFont* font = nullptr;
    uint32_t colour = 0;
    OElement element;
};

// If the template lacks the element, the font stays null and the colour 0, so callers test the
// font before they measure text with it.
TTextLook Look(const std::string& templateName, const char* element) {
    TTextLook l;
    if (!FindTemplateElement(templateName, element, l.element)) return l;
    int32_t colour = 0;
    l.font = GetUIColorFont(l.element.CaptionColor, colour);
    l.colour = static_cast<uint32_t>(colour);
    return l;
}

// The title of a graph at its top; top moves below it. The title's right end.
int32_t DrawTitle(TSurf* s, const TDXImage* image, int32_t titleOffset, const std::string& templateName,
                  int32_t textId, int32_t& top) {
    const TTextLook t = Look(templateName, "text");
    const std::u16string title = TextById(textId);
    // Element places are the screen's; the graph control holds the image.
    const int32_t graphLeft = image->Parent != nullptr ? image->Parent->Left : image->Left;
    // Converts the element's screen x into an x inside the image: an element at 120 in a graph at
    // 100 starts at 20, less titleOffset.
    const int32_t x = t.element.X - graphLeft - titleOffset;
    if (s->Lock()) {
        s->font = t.font;
        s->TextRect(x, top, x + 2 * t.element.Width, top + t.element.Height, 0, title, t.colour, -1, 0);
        s->Unlock();
    }
    // Moves on even when the lock failed, so the plot below keeps its place with or without a
    // title.
    top += t.element.Height;
    return (t.font ? t.font->TextWidth(title) : 0) + t.element.X - graphLeft;
}

// Must be called with the surface locked. The label is centred on its line and dropped as a whole
// when it would start at or left of minLeft. The strength graph passes the title's right end there
// to keep labels off the title; the lane graphs pass -1, which drops only labels that start
// outside the image.
void TimeLabel(TSurf* s, const TTextLook& cas, int32_t centre, int32_t plotTop, int64_t i, int32_t minLeft) {
    const std::u16string text = Cas(i);
    const int32_t w = cas.font ? cas.font->TextWidth(text) : 0;
    const int32_t h = cas.font ? cas.font->LineHeight() : 0;
    const int32_t x = centre - w / 2;
    if (x <= minLeft) return;
    s->font = cas.font;
    s->TextRect(x, std::max(0, plotTop - h), x + w + 1, plotTop, 0, text, DebriefColours.minorLines, -1, 0);
}

// Spreads samples 0 .. n-1 over w pixels, the last one landing exactly on w: with w = 100 and n =
// 11, sample 3 goes to 3 * 100 / 10 = 30. The product is 64-bit, and the test on n prevents a
// division by zero.
int32_t PlotX(int64_t i, int32_t w, int64_t n) { return n > 1 ? static_cast<int32_t>(i * w / (n - 1)) : 0; }

} // namespace

// Six samples make a minute and 360 an hour, and part minutes are cut off. 400 samples are 66
// minutes, so the hour is 400 / 360 = 1, the rest 40 / 6 = 6, and the text "1:06".
std::u16string Cas(int64_t n) {
    if (n < 0) n = 0;
    if (n > kCasLast) n = kCasLast;
    const int64_t minutes = n / 6;
    if (minutes < 60) return u"0:" + TwoDigits(minutes);
    return Number(n / 360) + u":" + TwoDigits((n % 360) / 6);
}

// Also stores the steps in the global TimeAxis, which the graphs read. 100 samples are 16 minutes
// and get {3, 30}: a tick per 30 s and a label per 5 minutes. Both steps must stay above zero
// because the graphs use them as divisors.
TTimeAxis ChooseTimeAxisSteps(int64_t n) {
    const int64_t m = n / 6;
    TTimeAxis a;
    if (m < 0 || m > 240) a = {60, 720};
    else if (m <= 4) a = {1, 6};
    else if (m <= 10) a = {2, 12};
    else if (m <= 20) a = {3, 30};
    else if (m <= 40) a = {6, 60};
    else if (m <= 60) a = {6, 120};
    else if (m <= 120) a = {12, 180};
    else a = {30, 360};
    TimeAxis = a;
    return a;
}

// With an icon wanted at 22, a lane end of 30 gives a shift of 8, while an end of 40 would need 18
// and gives -1.
int32_t LaneShift(int32_t laneEnd, int32_t iconX) {
    if (laneEnd <= iconX) return 0;
    const int32_t d = laneEnd - iconX;
    return d <= 12 ? d : -1;
}

// The icon shows the own side or the one in the event's value, depending on the kind. That value
// is passed on unchecked; DebriefIcon tests its range later. In Losses and Kills the icon row is
// the lane plus 2; Gains uses row 1 for its first lane and then rows 3 to 5. When the result is
// false, icon is left untouched.
bool LaneOfEvent(TLaneGraph graph, const gameui::THistoryEvent& e, int32_t own, TLaneIcon& icon) {
    const int32_t other = e.value;
    switch (graph) {
    case TLaneGraph::Gains:
        switch (e.kind) {
        case 12: icon = {0, 1, own}; return true;
        case 0: icon = {1, 3, own}; return true;
        case 4: icon = {1, 3, other}; return true;
        case 1: icon = {2, 4, own}; return true;
        case 5: icon = {2, 4, other}; return true;
        case 13: icon = {3, 5, own}; return true;
        default: return false;
        }
    case TLaneGraph::Losses:
        switch (e.kind) {
        case 6: icon = {0, 2, other}; return true;
        case 2:
        case 7: icon = {1, 3, other}; return true;
        case 3:
        case 8: icon = {2, 4, other}; return true;
        default: return false;
        }
    case TLaneGraph::Kills:
        switch (e.kind) {
        case 9: icon = {0, 2, other}; return true;
        case 10: icon = {1, 3, other}; return true;
        case 11: icon = {2, 4, other}; return true;
        default: return false;
        }
    }
    return false;
}

void LoadDebriefColours() {
    const auto c = [](const char* name) { return static_cast<uint32_t>(GetUIColor(name)); };
    DebriefColours.people = c("Debriefing SilaLidi");
    DebriefColours.vehicles = c("Debriefing SilaAut");
    DebriefColours.buildings = c("Debriefing SilaBudov");
    DebriefColours.mainLines = c("Debriefing Hlavni minuty");
    DebriefColours.minorLines = c("Debriefing Minuty");
    DebriefColours.back = c("Debriefing Pozadi");
}

// Only makes the surfaces; the icons get their pictures in DrawDebriefIcons. A second call
// replaces the earlier set, which the unique pointers free.
void CreateDebriefIcons(const std::string& side) {
    LoadDebriefColours();
    g_sheet = std::make_unique<TSurf>("Icony");
    g_sheet->SetImageFile(side + "\\debriefing\\icons.tga");
    g_sheet->Activate();
    for (int32_t row = 0; row < 5; ++row)
        for (int32_t s = 0; s < gameui::kHistorySides; ++s) {
            auto icon = std::make_unique<TSurf>("Icon" + std::to_string(row + 1) + " " + std::to_string(s));
            icon->SetSize(kIconWidth, kIconHeight, true);
            icon->colorKey = kKey;
            g_icons[row][s] = std::move(icon);
        }
}

// Cuts the sheet into the icons. Index row 3 and side 2 reads from x 28, y 39 and needs a sheet of
// at least 42 x 52. Without a sheet it does nothing.
void DrawDebriefIcons() {
    if (!g_sheet) return;
    for (int32_t row = 0; row < 5; ++row)
        for (int32_t s = 0; s < gameui::kHistorySides; ++s) {
            TSurf* icon = g_icons[row][s].get();
            if (!icon || !icon->Activate()) continue;
            // Filled with the key colour first, so a cell the sheet is too small to hold becomes a
            // fully transparent icon instead of old pixels.
            icon->FillRect(0, 0, kIconWidth, kIconHeight, kKey);
            if (g_sheet->Activate() && g_sheet->width >= (s + 1) * kIconWidth && g_sheet->height >= (row + 1) * kIconHeight)
                icon->BltRect(0, 0, kIconWidth, kIconHeight, g_sheet.get(), s * kIconWidth, row * kIconHeight,
                              kIconWidth, kIconHeight);
            icon->SetColorKey(kKey);
        }
}

// Afterwards DebriefIcon returns null, so a lane graph drawn later merely lacks its icons.
void FreeDebriefIcons() {
    for (auto& row : g_icons)
        for (auto& icon : row) icon.reset();
    g_sheet.reset();
}

// The row counts from 1. The range test matters because the side can come straight from an event's
// value. The surface stays owned by g_icons, so the pointer must not be kept past
// FreeDebriefIcons.
TSurf* DebriefIcon(int32_t row, int32_t side) {
    if (row < 1 || row > 5 || side < 0 || side >= gameui::kHistorySides) return nullptr;
    return g_icons[row - 1][side].get();
}

// Walks the samples in time order and remembers per lane where the icons end. Take left 0, a
// sample at x 50 and a lane end of 54: the first icon shifts by 4 to 54, a second of the same lane
// goes to 56, and the new lane end is 58.
TLanePlacement PlaceLaneIcons(TLaneGraph graph, const THistory& history, int32_t side, int32_t left, int32_t w) {
    TLanePlacement out;
    std::array<int32_t, 4> laneEnd{};
    const int64_t n = static_cast<int64_t>(history.size());
    for (int64_t i = 1; i < n; ++i) {
        const int32_t x = PlotX(i, w, n);
        out.lastX = x;
        std::array<int32_t, 4> drawn{}, shift{};
        for (const gameui::THistoryEvent& e : history[static_cast<size_t>(i)].events) {
            TLaneIcon icon;
            if (!LaneOfEvent(graph, e, side, icon)) continue;
            // Counted before the placement test, so events whose icon is dropped still reach the
            // total.
            ++out.totals[icon.lane];
            const int32_t iconX = left + x + drawn[icon.lane];
            // The shift is fixed by the sample's first icon in the lane and then holds for the
            // rest, which keeps their 2 px spacing. For a dropped sample drawn stays 0, so its
            // later events come to the same -1.
            if (drawn[icon.lane] == 0) shift[icon.lane] = LaneShift(laneEnd[icon.lane], iconX);
            if (shift[icon.lane] < 0) continue;
            out.icons.push_back({icon.lane, icon.row, icon.side, iconX + shift[icon.lane]});
            drawn[icon.lane] += 2;
        }
        // Also runs for samples without events. After a dropped sample at x 100 the end falls back
        // to 99, so one crowded sample does not block the lane for those that follow.
        for (int32_t l = 0; l < 4; ++l) laneEnd[l] = left + x + shift[l] + drawn[l];
    }
    return out;
}

void DrawLaneGraph(TLaneGraph graph, TDXImage* image, int32_t titleOffset, int32_t left, const THistory& history,
                   const std::string& templateName, int32_t side, int32_t top) {
    TSurf* s = image->Picture;
    if (s == nullptr || !s->Activate()) return;
    // Indexed by the TLaneGraph value, so the order must follow that enum.
    static constexpr int32_t kTitles[3] = {696, 697, 698};
    const int32_t lanes = graph == TLaneGraph::Gains ? 4 : 3;
    DrawTitle(s, image, titleOffset, templateName, kTitles[static_cast<int>(graph)], top);
    const TTextLook cas = Look(templateName, "cas");
    const TLaneGeometry& g = LaneGeometry;
    // Keeps room on the right for the totals: on a surface 400 px wide with left 0, the last
    // sample lies at 360 and the totals start at 375.
    const int32_t w = std::abs(s->width - 30) - 10;
    // With the default geometry this is 18 * 2 + 60 = 96 for Gains, which has a fourth lane, and
    // 18 + 60 = 78 for the others.
    const int32_t h = (graph == TLaneGraph::Gains ? g.height * 2 : g.height) + g.rows[3] - g.rows[0];
    s->FillRect(left, top, 1, h, DebriefColours.mainLines);
    const int64_t n = static_cast<int64_t>(history.size());
    // Only the spacing of the rows counts, as the first row is subtracted. With the defaults and
    // top 30, lane 1 lies at 30 + 20 + 9 = 59.
    const auto laneY = [&](int32_t lane) { return top + (g.rows[lane] - g.rows[0]) + g.height / 2; };
    const TLanePlacement placed = PlaceLaneIcons(graph, history, side, left, w);
    for (const TLanePlacement::TIcon& icon : placed.icons)
        if (TSurf* src = DebriefIcon(icon.row, icon.side))
            s->DrawSurf(icon.x, laneY(icon.lane), src, 0, 0, kIconWidth, kIconHeight, 0);
    for (int64_t i = 1; i < n; ++i) {
        const int32_t x = PlotX(i, w, n);
        if (i % TimeAxis.label == 0) {
            s->FillRect(left + x, top, 1, h, DebriefColours.mainLines);
            if (s->Lock()) {
                TimeLabel(s, cas, left + x, top, i, -1);
                s->Unlock();
            }
        }
        if (i % TimeAxis.tick == 0) {
            s->FillRect(left + x, top + 1, 1, 2, DebriefColours.minorLines);
            s->FillRect(left + x, top + h - 2, 1, 2, DebriefColours.minorLines);
        }
    }
    s->FillRect(left, top, w + 10, 1, DebriefColours.minorLines);
    s->FillRect(left, top + h, w + 10, 1, DebriefColours.minorLines);
    if (s->Lock()) {
        s->font = cas.font;
        for (int32_t l = 0; l < lanes; ++l)
            if (placed.totals[l] > 0) {
                const int32_t tx = left + placed.lastX + 15, ty = laneY(l);
                s->TextRect(tx, ty, tx + 100, ty + 20, 0, Number(placed.totals[l]), cas.colour, -1, 0);
            }
        s->Unlock();
    }
}

// The casts read the strengths as unsigned, so a stored -1 counts as 65535. Three such values
// still fit an int32_t. A history of fewer than two samples gives 0, for which no bars are drawn.
int32_t StrengthMaximum(const THistory& history) {
    int32_t m = 0;
    for (size_t i = 1; i < history.size(); ++i) {
        const gameui::historysample& h = history[i];
        m = std::max(m, int32_t(uint16_t(h.human_strength)) + uint16_t(h.vehicle_strength) +
                            uint16_t(h.building_strength));
    }
    return m;
}

std::string HistorySummary(const THistory& history, int32_t side) {
    const auto total = [&](TLaneGraph graph) {
        int64_t sum = 0;
        // The width of 100 is arbitrary here: it affects only the icon positions, never the
        // totals.
        for (const int64_t t : PlaceLaneIcons(graph, history, side, 0, 100).totals) sum += t;
        return std::to_string(sum);
    };
    std::string time; // digits and a colon
    for (const char16_t c : Cas(static_cast<int64_t>(history.size()) - 1)) time += static_cast<char>(c);
    return std::to_string(history.size()) + " samples, game time " + time + ", gains " + total(TLaneGraph::Gains) +
           ", losses " + total(TLaneGraph::Losses) + ", kills " + total(TLaneGraph::Kills) + ", strength up to " +
           std::to_string(StrengthMaximum(history));
}

// Draws the three strengths as one stacked bar per sample, scaled to m. With m = 40, b = 200,
// people 10, buildings 5 and vehicles 5, the heights are 100, 75 and 50.
void DrawStrengthBars(TDXImage* image, int32_t titleOffset, int32_t left, const THistory& history,
                      const std::string& templateName, int32_t commonMax, int32_t top) {
    TSurf* s = image->Picture;
    if (s == nullptr || !s->Activate()) return;
    const int32_t r = DrawTitle(s, image, titleOffset, templateName, 699, top);
    const TTextLook text = Look(templateName, "text");
    const TTextLook cas = Look(templateName, "cas");
    const int32_t w = std::abs(s->width - 30) - 10;
    // The tallest bar. Bars stand 10 px above the bottom, so with top 0 the other 10 px stay free
    // below the title.
    const int32_t b = s->height - text.element.Height - 20;
    const int32_t m = commonMax != -1 ? commonMax : StrengthMaximum(history);
    const int32_t bottom = s->height;
    s->FillRect(left, top, 1, bottom - top, DebriefColours.mainLines);
    s->FillRect(left, top, 1, 5, DebriefColours.minorLines);
    s->FillRect(left, bottom - 5, 1, 5, DebriefColours.minorLines);
    const int64_t n = static_cast<int64_t>(history.size());
    int32_t previous = 0;
    for (int64_t i = 1; i < n; ++i) {
        const int32_t x = PlotX(i, w, n);
        if (i % TimeAxis.label == 0) {
            s->FillRect(left + x, top, 1, bottom - top, DebriefColours.mainLines);
            if (s->Lock()) {
                TimeLabel(s, cas, left + x, top, i, r);
                s->Unlock();
            }
        }
        if (i % TimeAxis.tick == 0) {
            s->FillRect(left + x, top, 1, 2, DebriefColours.minorLines);
            s->FillRect(left + x, bottom - 2, 1, 2, DebriefColours.minorLines);
        }
        // A bar spans from the previous sample's x to its own, so sample 1 only supplies the left
        // edge of the first bar. A maximum of 0 would divide by zero below.
        if (i >= 2 && m > 0) {
            const gameui::historysample& h = history[static_cast<size_t>(i)];
            const int64_t people = uint16_t(h.human_strength), vehicles = uint16_t(h.vehicle_strength),
                          buildings = uint16_t(h.building_strength);
            const auto bar = [&](int64_t value, uint32_t colour) {
                // The cap matters when commonMax is less than this side's own sum: the bar then
                // stops at full height instead of running into the title.
                const int32_t height = static_cast<int32_t>(std::min<int64_t>(b, b * value / m));
                s->FillRect(left + previous, bottom - 10 - height, x - previous, height, colour);
            };
            // Painted from the tallest to the shortest, since each bar covers the lower part of
            // the one before. What stays visible is people at the bottom, buildings above them and
            // vehicles on top.
            bar(people + vehicles + buildings, DebriefColours.vehicles);
            bar(people + buildings, DebriefColours.buildings);
            bar(people, DebriefColours.people);
        }
        previous = x;
    }
    s->FillRect(left, top, w + 10, 1, DebriefColours.minorLines);
    s->FillRect(left, bottom - 1, w + 10, 1, DebriefColours.minorLines);
}

} // namespace korv::frontend
