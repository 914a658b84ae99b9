// The team screens: filling, sorting and laying out the review screen on a
// 2000-object map (300 people, 200 vehicles and 100 buildings of the local
// side among 1400 of other sides), painting a portrait panel of 100 faces
// from their cached scaled copies, and the team selection's rule check with
// 100 candidates; each against memcpy of a 1024 x 768 frame in the same
// run. The counter "of_60fps_frame" is the share of the 16.7 ms frame at
// 60 frames/s.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/team/face_panel.h"
#include "frontend/team/review.h"
#include "frontend/team/team_hooks.h"
#include "frontend/team/team_form.h"
#include "gameui/panels/portrait_images.h"
#include "graphics/desktop_hooks.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "toolkit/control.h"
#include "toolkit/toolkit_hooks.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace korv {
namespace {

// Each screen benchmark builds a TScreen first, fills the global object table and portrait images
// through Unit and Portrait, then creates its form or panel and times only the repeated work on
// it. Forms and panels are released before the function returns, because the TScreen destructor
// then takes down the toolkit and the globals they live on. Every benchmark ends with Share, which
// relates its time to the frame budget.
constexpr double kFrame60 = 1.0 / 60.0;

// The flags make the library compute kFrame60 * iterations / seconds and then invert it, which
// gives seconds per iteration over kFrame60. An iteration of 1.67 ms thus shows as about 0.1.
void Share(benchmark::State& state) {
    state.counters["of_60fps_frame"] =
        benchmark::Counter(kFrame60, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Owns the global state a screen needs for the length of one benchmark. The toolkit is installed
// before the desktop is created, and the object table is emptied so that every benchmark starts
// with no units. BackSurf points at the member back, so the destructor sets it to null before that
// member goes.
struct TScreen {
    TScreen() {
        std::ifstream in(std::string(KORV_SOURCE_DIR) + "/data/interface/UIColors.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ParseUIColors(text.str());
        back.SetSize(1024, 768, true);
        BackSurf = &back;
        ScreenWidth = 1024;
        ScreenHeight = 768;
        InstallToolkit();
        DesktopHooks().CreateDesktop(1024, 768);
        ResetWorldGlobals();
        ClearObjectTable();
        LocalSide = 1;
    }
    ~TScreen() {
        for (gameui::TPortraitImage& p : gameui::PortraitImages) gameui::FreePortraitImage(p);
        ClearObjectTable();
        UninstallToolkit();
        ClearUISettings();
        BackSurf = nullptr;
    }
    TSurf back{"BenchBack", nullptr, false};
};

// Varies the units by i so that sorting has different keys to compare: classes run through 1 to 4
// and skills stay within 0 to 10, for example i = 5, s = 2 gives (35 + 6) % 11 = 8. Places fill
// rows of 40, so i = 85 stands at x = 15, y = 12.
tjednotka* Unit(uint8_t kind, int32_t side, int32_t i) {
    tcreateparams p;
    p.side = side, p.life = 1000, p.placed = 1, p.x = 10 + i % 40, p.y = 10 + i / 40;
    tjednotka* o = AllocObject(p, kind, 0);
    o->max_life = 1000;
    if (tclovek* h = AsHuman(o)) {
        h->class_ = static_cast<uint8_t>(1 + i % 4);
        for (int32_t s = 0; s < 4; ++s) h->skill[s] = static_cast<uint8_t>((i * 7 + s * 3) % 11);
        h->name = "Person " + std::to_string(i);
    }
    if (tvehicle* v = AsVehicle(o)) v->control = 1;
    return o;
}

// An 80 x 100 picture of the unit, as the portraits keep it.
void Portrait(int32_t n) {
    gameui::TPortraitImage& p = gameui::PortraitImages[static_cast<size_t>(n)];
    p.width = 80, p.height = 100;
    p.picture.assign(80 * 100, static_cast<uint16_t>(n * 37));
    // For n = 2000 the product exceeds 24 bits and spills into the top byte, but the OR keeps that
    // byte at 0xFF, so every pixel stays opaque.
    p.source.assign(80 * 100, 0xFF000000u | static_cast<uint32_t>(n * 9973));
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint16_t> a(1024 * 768, 1), b(1024 * 768);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
    }
    Share(state);
}
BENCHMARK(BM_MemcpyFrame);

void BM_ReviewFillSortLayoutOf2000Objects(benchmark::State& state) {
    TScreen screen;
    for (int32_t i = 0; i < 2000; ++i) {
        const bool own = i < 600;
        // The first 600 are 300 people, 200 vehicles and 100 buildings of side 1, the LocalSide
        // set by TScreen. The others take sides 2 to 7 and three successive kinds, for example i =
        // 601 gets side 3 and kKindHuman + 1.
        const uint8_t kind = own ? (i < 300 ? kKindHuman : (i < 500 ? kKindVehicle : kKindBuilding))
                                 : static_cast<uint8_t>(kKindHuman + i % 3);
        Unit(kind, own ? 1 : 2 + i % 6, i);
        Portrait(i + 1);
    }
    frontend::TReview* r = frontend::CreateReviewForm();
    // The panels get their size once, before the timing, since Layout runs on every pass.
    for (frontend::TFacePanel* p : r->Panels) p->SetBounds(24, 110, 470, 400);
    for (auto _ : state) {
        // Emptied on each pass so that every fill starts from the same state.
        r->ClearLists();
        r->FillLists(true, true, true);
        for (frontend::TFacePanel* p : r->Panels) p->Layout();
        benchmark::DoNotOptimize(r->Panels[0]->Items.data());
    }
    state.counters["people"] = static_cast<double>(r->Panels[0]->Items.size());
    frontend::FreeTeamScreens();
    Share(state);
}
BENCHMARK(BM_ReviewFillSortLayoutOf2000Objects);

void BM_PaintPanelOf100Portraits(benchmark::State& state) {
    TScreen screen;
    // The parent is the Desktop that TScreen has created, so screen must come first.
    auto* panel = TDXControl::Make<frontend::TFacePanel>(Desktop, 0, 0, 760, 560, u"BenchPanel");
    for (int32_t i = 0; i < 100; ++i) {
        panel->Add(Unit(kKindHuman, 1, i)->number);
        Portrait(i + 1);
    }
    panel->Show();
    panel->Layout();
    panel->Paint(); // the scaled copies are made on the first paint
    for (auto _ : state) panel->Paint();
    state.counters["face_width"] = panel->Grid.width;
    // Destroyed while the toolkit is still installed; screen goes only at the end of the function.
    panel->Destroy();
    Share(state);
}
BENCHMARK(BM_PaintPanelOf100Portraits);

void BM_CheckTeamRulesWith100Candidates(benchmark::State& state) {
    TScreen screen;
    frontend::TTeamForm* f = frontend::CreateTeamForm();
    f->Clear();
    // The first argument cycles through 2, 3 and 4, which splits the candidates 34, 33 and 33.
    for (int32_t i = 0; i < 100; ++i) f->AddPerson(2 + i % 3, Unit(kKindHuman, 1, i)->number, true, false);
    f->Rules.team_min = 5, f->Rules.team_max = 8;
    // Index 0 is left alone because Unit gives classes 1 to 4. The four minimums add up to 8,
    // exactly team_max, so the class and team limits meet.
    for (int32_t c = 1; c <= 4; ++c) f->Rules.class_min[c] = 2, f->Rules.class_max[c] = 3;
    for (auto _ : state) f->CheckTeamRules();
    frontend::FreeTeamScreens();
    Share(state);
}
BENCHMARK(BM_CheckTeamRulesWith100Candidates);

} // namespace
} // namespace korv
