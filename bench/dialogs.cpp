// The front-end's dialogs at 800 x 600 over the staged sample interface:
// refilling the message log of 2000 entries, the debriefing's graphs of 720
// samples, the ten graphs over time of 3600 samples, the layout of a long
// help page and a credits frame with and without the water, against a full fill of the back buffer as the reference. A
// frame at 60 frames/s has 16.7 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/screen_bench.h"
#include "core/datafile.h"
#include "core/lang.h"
#include "frontend/command_line.h"
#include "frontend/dialogs/credits_screen.h"
#include "frontend/dialogs/debrief_graphs.h"
#include "frontend/dialogs/debriefing.h"
#include "frontend/dialogs/help_layout.h"
#include "frontend/dialogs/log_dialog.h"
#include "frontend/dialogs/multi_debriefing.h"
#include "gameui/panels/message_log.h"
#include "gameui/panels/side_history.h"
#include "graphics/desktop_hooks.h"
#include "graphics/font.h"
#include "graphics/game_fonts.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "toolkit/element_pieces.h"
#include "toolkit/form.h"
#include "toolkit/interface_files.h"
#include "toolkit/toolkit_hooks.h"
#include "world/sides/sides.h"

namespace korv {
namespace {

// Puts up a complete 800 x 600 interface and times one piece of dialog work at a time. The
// benchmarks that need the interface build a TDialogScreen first, fill the globals their dialog
// shows, and make and show the form before the loop, so that only the refill, drawing, layout or
// painting is measured. Afterwards they take down their forms and reset the globals they filled,
// because the next benchmark runs in the same process.
constexpr int32_t kW = 800, kH = 600;

using bench::DataText;

// The desktop comes last, made through DesktopHooks() once the toolkit is installed. The forms
// below take Desktop as their parent, so a TDialogScreen must exist before one is made.
struct TDialogScreen : bench::TScreenBench {
    TDialogScreen() {
        ParseUIParameters(DataText("Interface\\ui.txt"));
        LoadTextsBin();
        LoadGameFonts();
        UseScreen(kW, kH);
        InterfaceKind = 1;
        LoadInterfaceFiles();
        InstallToolkit();
        DesktopHooks().CreateDesktop(kW, kH);
    }
};

// A side's history: growing strength and a few events every minute.
frontend::THistory History(size_t samples, int32_t side) {
    frontend::THistory h(samples);
    // Sample 0 keeps its defaults, so a history of n samples has n - 1 filled ones; with n of 0 or
    // 1 the loop does nothing.
    for (size_t i = 1; i < samples; ++i) {
        gameui::historysample& s = h[i];
        s.humans = static_cast<int16_t>(10 + i % 40);
        s.human_strength = static_cast<int16_t>(200 + i % 300);
        s.vehicle_strength = static_cast<int16_t>(100 + (i * 7) % 200);
        s.building_strength = static_cast<int16_t>(400 + i % 100);
        s.resources[0] = static_cast<int16_t>(i % 500);
        // The three periods overlap: sample 18 gets three events, sample 306 all five. Over 720
        // filled samples that makes 120 + 160 + 84 = 364 events.
        if (i % 6 == 0) s.events.push_back({0, static_cast<uint8_t>(side)});
        if (i % 9 == 0) s.events.push_back({9, 2}), s.events.push_back({6, 2});
        if (i % 17 == 0) s.events.push_back({13, 0}), s.events.push_back({1, 0});
    }
    return h;
}

// Needs no TDialogScreen: it fills a surface of its own, 480,000 pixels an iteration.
void BM_ReferenceFullFill800(benchmark::State& state) {
    TSurf back{"BenchBack", nullptr, false};
    back.SetSize(kW, kH, true);
    for (auto _ : state) back.FillRect(0, 0, kW, kH, 0x336699);
}
BENCHMARK(BM_ReferenceFullFill800)->Unit(benchmark::kMicrosecond);

void BM_LogRefill2000(benchmark::State& state) {
    TDialogScreen screen;
    gameui::ClearMessageLog();
    for (int32_t i = 0; i < 2000; ++i) {
        // The three kinds take turns in the order 0, 2, 1, so that long lines, entries with a line
        // break and short ones are mixed evenly through the log.
        const uint8_t kind = static_cast<uint8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 2 : 1);
        gameui::MessageLog.push_back({kind == 0 ? u"Mara: The depot stands; across the ford the Qadiri hold the hills "
                                                  u"and watch the water, waiting for the night."
                                                : kind == 1 ? u"Objectives: take the camp\nand keep Ira alive"
                                                            : u"A rover was finished at the depot.",
                                      kind, 0, 0, 0});
    }
    auto* form = TDXControl::Make<frontend::TLogForm>(Desktop, 0, 0, 0, 0, u"LogFrom");
    form->Show();
    for (auto _ : state) form->Refill();
    form->Destroy();
    gameui::ClearMessageLog();
}
BENCHMARK(BM_LogRefill2000)->Unit(benchmark::kMicrosecond);

void BM_DebriefGraphs720(benchmark::State& state) {
    TDialogScreen screen;
    // 721 samples, because the first one stays empty: 720 are filled.
    gameui::SideHistory[1] = History(721, 1);
    auto* d = TDXControl::Make<frontend::TDebrief>(Desktop, 0, 0, kW, kH, u"Debriefing");
    d->Side = 1;
    frontend::CreateDebriefIcons("Amer");
    d->Show();
    for (auto _ : state) d->DrawGraphs();
    d->Destroy();
    // The icons are freed only after the form is destroyed, so no form is left that could still
    // draw them.
    frontend::FreeDebriefIcons();
    gameui::SideHistory[1].clear();
}
BENCHMARK(BM_DebriefGraphs720)->Unit(benchmark::kMicrosecond);

void BM_SumGraphs3600(benchmark::State& state) {
    TDialogScreen screen;
    // The multiplayer flag, the local side and the player list are globals. They are set before
    // the form is made and put back after the loop, so that later benchmarks don't run as a
    // multiplayer game.
    MultiplayerGame = 1;
    LocalSide = 1;
    GamePlayers = {TGamePlayer{u"Ada", 1}, TGamePlayer{u"Bea", 2}};
    gameui::SideHistory[1] = History(3602, 1);
    gameui::SideHistory[2] = History(3602, 2);
    auto* d = TDXControl::Make<frontend::TMultiDebrief>(Desktop, 0, 0, kW, kH, u"MultiDebriefing");
    frontend::CreateDebriefIcons("Amer");
    d->Show();
    for (auto _ : state) d->DrawPage();
    d->Destroy();
    frontend::FreeDebriefIcons();
    for (auto& h : gameui::SideHistory) h.clear();
    GamePlayers.clear();
    MultiplayerGame = 0;
    LocalSide = 0;
}
BENCHMARK(BM_SumGraphs3600)->Unit(benchmark::kMicrosecond);

// Measures text with one real font whatever style is asked for, and gives each picture the same
// 200 x 110 size, so the layout needs no picture files. The font is only borrowed and is looked up
// in the constructor, so the game fonts must be loaded before one of these is made.
class TFontMetrics : public frontend::THelpMetrics {
public:
    TFontMetrics() {
        int32_t c = 0;
        font_ = GetUIColorFont("Help normal text", c);
    }
    int32_t TextWidth(int32_t, const std::u16string& t) override { return font_->TextWidth(t); }
    int32_t FontHeight(int32_t) override { return font_->LineHeight(); }
    bool PictureSize(const std::string&, int32_t& w, int32_t& h) override {
        w = 200, h = 110;
        return true;
    }

private:
    const TDXFont* font_ = nullptr;
};

void BM_HelpLongPageLayout(benchmark::State& state) {
    TDialogScreen screen;
    std::u16string page = u"<H>1. A long page</H>";
    for (int32_t i = 0; i < 200; ++i) {
        page += u"<P>The valley is held by whoever holds the ford. Click a unit to select it; drag a frame to "
                u"select several, and <B>right click</B> the ground to move them there. <GOTO 1.2. >Fighting</GOTO>"
                u" tells how they defend themselves.</P>";
        // True for 10 of the 200 paragraphs, so the page also holds ten tables and ten pictures.
        if (i % 20 == 0)
            page += u"<TABWIDTH: 40 60><TABLE><TR><TD>Soldier</TD><TD>Holds a line</TD></TR><TR><TD>Rover</TD>"
                    u"<TD>Scouts and carries crates</TD></TR></TABLE><IMAGE: \\ford>";
    }
    TFontMetrics metrics;
    frontend::THelpPageFrame f;
    f.lineWidth = 440;
    f.lineHeight = metrics.FontHeight(1);
    for (auto _ : state) benchmark::DoNotOptimize(frontend::LayoutHelpPage(page, f, metrics));
}
BENCHMARK(BM_HelpLongPageLayout)->Unit(benchmark::kMicrosecond);

// One credits frame while the screen is full of lines (scroll positions
// 0..399), with the water (1) and without (0).
void BM_CreditsFrame800(benchmark::State& state) {
    TDialogScreen screen;
    StartupSettings.AnimateCreditWater = state.range(0) != 0;
    // The runs with and without water each build their own screen, so a form pointer left by an
    // earlier run is dropped before the new form is made.
    frontend::TitleForm = nullptr;
    frontend::TTitleForm* f = frontend::CreateTitleForm();
    uint32_t now = 0;
    // The form reads its time from now, so the credits advance by the same step each frame however
    // fast the machine is. The lambda refers to a local variable, so the clock must not be asked
    // after this function returns.
    f->Clock = [&now] { return now; };
    f->WaitForStep = false;
    frontend::ShowCredits([] {});
    for (auto _ : state) {
        now += 14;
        // Frame 1000 reaches 14,000 and the next would be 14,014, so it goes back to 8,400. From
        // there the time runs through the 401 values of steps 600 to 1000 again and again, however
        // many iterations are asked for.
        if (now > 14 * 1000) now = 14 * 600;
        f->Paint();
    }
    // Cleared before Hide, so that hiding the form can't set off the close handler.
    f->OnClose = nullptr;
    f->Hide();
    StartupSettings.AnimateCreditWater = false;
}
BENCHMARK(BM_CreditsFrame800)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korv
