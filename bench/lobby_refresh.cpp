// The lobby's refresh with 12 players in four teams of a four-team map
// (the rows rebuilt, their controls refilled, the start check run, the kick
// list refilled), as every machine runs it when the players version changes,
// and the same refresh's row rebuild alone; against a full fill of the
// 800 x 600 back buffer as the reference. A frame at 60 frames/s has 16.7 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/screen_bench.h"
#include "core/cp1252.h"
#include "core/datafile.h"
#include "core/lang.h"
#include "graphics/desktop_hooks.h"
#include "graphics/game_fonts.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "multiplayer/lobby/lobby_form.h"
#include "multiplayer/lobby/tests/lobby_fixture.h"
#include "toolkit/element_pieces.h"
#include "toolkit/form.h"
#include "toolkit/interface_files.h"
#include "toolkit/toolkit_hooks.h"

namespace korv {
namespace {

constexpr int32_t kW = 800, kH = 600;


// Four map teams of two positions each; 12 players, three a team, every one ready.
multiplayer::tmultidesc FourTeams() {
    multiplayer::tmultidesc d;
    multiplayer::ResetMultiDesc(d);
    d.found = true;
    d.teams[0].name = u"?";
    d.teamCount = 4;
    for (int32_t t = 1; t <= 4; ++t) {
        d.teams[size_t(t)].name = u"Team " + std::u16string(1, char16_t(u'0' + t));
        d.teams[size_t(t)].maximum = 3;
        d.teams[size_t(t)].positionCount = 2;
        for (int32_t p = 2 * t - 1; p <= 2 * t; ++p) {
            d.teams[size_t(t)].positions[size_t(p)] = 1;
            d.positions[size_t(p)].name = u"P" + std::u16string(1, char16_t(u'0' + p));
            d.positions[size_t(p)].nations = 0x0E;
            d.positions[size_t(p)].open = 1;
        }
    }
    d.distinctPositions = d.totalPositions = 8;
    d.teams[0].minimum = 2;
    d.teams[0].maximum = 4;
    return d;
}

struct TLobbyBench : bench::TScreenBench {
    // sharedPlaces: three players a side (four sides, the check passes); else
    // twelve places of their own (twelve rows; the map has only eight positions).
    explicit TLobbyBench(bool sharedPlaces) {
        ParseUIParameters(bench::DataText("Interface\\ui.txt"));
        LoadTextsBin();
        LoadGameFonts();
        UseScreen(kW, kH);
        InterfaceKind = 1;
        LoadInterfaceFiles();
        InstallToolkit();
        DesktopHooks().CreateDesktop(kW, kH);
        link.game.gameId = 99;
        link.game.map = "Four\\Teams";
        link.game.playerCount = 12;
        for (int32_t s = 0; s < 12; ++s) {
            link.game.players[size_t(s)] = multiplayer::test::Player("Player" + std::to_string(s), 1 + s % 4, sharedPlaces ? 0 : s / 4,
                                                                     int16_t(s + 1));
            link.game.players[size_t(s)].sub8 = 1;
        }
        for (int32_t t = 1; t <= 4; ++t) link.game.teamLocations[size_t(t)] = uint8_t(t);
        link.game.options[multiplayer::kOptionSharedSides] = 1;
        multiplayer::TLobbyServices s;
        s.Clock = &clock;
        s.ShowQuery = [](const std::u16string&) {};
        s.MapList = [](bool) { return std::vector<std::string>{"Four"}; };
        s.LoadDescription = [](const std::string&, const std::vector<std::string>&, bool,
                               multiplayer::tmultidesc& d) { d = FourTeams(); };
        s.ReadProfile = [](const std::string&, const std::string& def) { return def; };
        s.WriteProfile = [](const std::string&, const std::string&) {};
        s.ProfileName = [] { return std::u16string(u"Bench"); };
        form = new multiplayer::TOPMultiForm(Desktop, 0, 0, kW, kH, u"OPMulti", link, s);
        form->Construct();
        form->Show();
        form->SelectTab(1);
    }
    ~TLobbyBench() {
        form->DestroyTree();
    }
    platform::ManualMsClock clock{1000};
    multiplayer::test::TFakeLobbyLink link;
    multiplayer::TOPMultiForm* form = nullptr;
};

void BM_ReferenceFullFill800(benchmark::State& state) {
    TSurf back("BenchFill", nullptr, false);
    back.SetSize(kW, kH, true);
    for (auto _ : state) back.FillRect(0, 0, kW, kH, 0x336699);
}
BENCHMARK(BM_ReferenceFullFill800)->Unit(benchmark::kMicrosecond);

void BM_LobbyRefresh12PlayersFourSides(benchmark::State& state) {
    TLobbyBench b(true);
    for (auto _ : state) {
        // Alternating colours: every refresh has something to change.
        b.link.game.players[1].side = b.link.game.players[1].side == 0 ? 3 : 0;
        b.form->Refresh();
    }
    if (!b.form->LastCheck.ok) state.SkipWithError(("the start check blocked: " + Utf16ToCp1252(b.form->LastCheck.text)).c_str());
    state.counters["rows"] = double(b.form->LastRows.rows.size());
}
BENCHMARK(BM_LobbyRefresh12PlayersFourSides)->Unit(benchmark::kMicrosecond);

void BM_LobbyRefresh12PlayersTwelveRows(benchmark::State& state) {
    TLobbyBench b(false);
    for (auto _ : state) {
        b.link.game.players[1].side = b.link.game.players[1].side == 0 ? 3 : 0;
        b.form->Refresh();
    }
    state.counters["rows"] = double(b.form->LastRows.rows.size());
}
BENCHMARK(BM_LobbyRefresh12PlayersTwelveRows)->Unit(benchmark::kMicrosecond);

void BM_LobbyRowsOnly12Players(benchmark::State& state) {
    TLobbyBench b(false);
    const multiplayer::TLobbyMapView view = multiplayer::MapViewOf(FourTeams());
    multiplayer::TLobbyRowsLayout layout;
    layout.teamBoxHeight = [](int32_t rows) { return 32 + rows * 32; };
    for (auto _ : state) {
        multiplayer::TLobbyRowsView v = multiplayer::BuildLobbyRows(b.link.game, view, layout, TextById);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_LobbyRowsOnly12Players)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korv
