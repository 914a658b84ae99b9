// The lobby's start check on an impossible map, run on every lobby refresh:
// eight map teams of one position each that allows only nation 3, eight
// lobby teams of nation 1 with random map teams, so no attempt can succeed.
// The check as bounded here (loops that can find nothing stop at once, at
// most 200,000 draws) against the loops drawing their full counts (about
// 1.7 million draws) as the reference; a frame at 60 frames/s has 16.7 ms.
// Beside them the check a lobby of twelve players runs when it can start:
// eight sides on an eight-corner map, colours, positions and nations drawn.
#include <benchmark/benchmark.h>

#include "core/lang.h"
#include "multiplayer/lobby/multi_desc.h"
#include "multiplayer/lobby/start_check.h"

namespace korv {
namespace {

using namespace multiplayer;

tmultidesc Map(bool withTeams, const std::u16string& nations) {
    std::u16string text = u"TEAMS_DEFINITION";
    for (int t = 1; t <= 8; ++t) {
        const std::string n = std::to_string(t);
        const std::u16string w(n.begin(), n.end());
        if (withTeams) text += u" TEAM " + w + u" \"T" + w + u"\"";
        text += u" POSITION " + w + u" \"P" + w + u"\" " + nations;
    }
    text += u" END_TEAMS_DEFINITION";
    std::vector<uint8_t> bytes{0xFF, 0xFE};
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    tmultidesc desc;
    ParseMultiDescBytes(bytes, "bench.wri", desc);
    return desc;
}

tmultidesc ImpossibleMap() { return Map(true, u"R"); }

// Ready players: with lobby teams, eight of nation 1 each in a team of its
// own; without, twelve in lobby team 0 sharing eight places, all random.
tmultigame Players(bool ownTeams) {
    tmultigame game;
    game.gameId = 4711;
    game.playerCount = ownTeams ? 8 : 12;
    for (int i = 0; i < game.playerCount; ++i) {
        tmultiplayer& p = game.players[static_cast<size_t>(i)];
        p.name = "player" + std::to_string(i);
        p.team = ownTeams ? i + 1 : 0;
        p.position = ownTeams ? 0 : i % 8;
        p.nation = ownTeams ? 1 : 0;
        p.sub8 = 1;
    }
    return game;
}

void Check(benchmark::State& state, const tmultidesc& desc, tmultigame game, const TStartCheckLimits& limits) {
    if (TextCount() == 0) {
        std::vector<std::u16string> texts(1000, u"text %s %s");
        LoadTextsBinBytes(MakeTextsBin(texts), "bench texts");
    }
    TStartCheckResult r;
    for (auto _ : state) {
        r = StartCheck(game, desc, limits);
        benchmark::DoNotOptimize(r);
    }
    state.counters["draws"] = static_cast<double>(r.draws);
    state.counters["attempts"] = r.attempts;
    state.counters["starts"] = r.ok ? 1 : 0;
}

void BM_StartCheckImpossibleMap_Bounded(benchmark::State& state) {
    Check(state, ImpossibleMap(), Players(true), TStartCheckLimits{});
}
void BM_StartCheckImpossibleMap_FullCounts(benchmark::State& state) {
    Check(state, ImpossibleMap(), Players(true), UnboundedStartCheckLimits());
}
void BM_StartCheckTwelvePlayers(benchmark::State& state) {
    Check(state, Map(false, u"UAR"), Players(false), TStartCheckLimits{});
}

BENCHMARK(BM_StartCheckImpossibleMap_Bounded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartCheckImpossibleMap_FullCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartCheckTwelvePlayers)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korv
