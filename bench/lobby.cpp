// The lobby's start check on an impossible map, run on every lobby refresh:
// eight map teams of one position each that allows only nation 3, eight
// lobby teams of nation 1 with random map teams, so no attempt can succeed.
// The check as bounded here (loops that can find nothing stop at once, at
// most 200,000 draws) against the loops drawing their full counts (about
// 1.7 million draws) as the reference; a frame at 60 frames/s has 16.7 ms.
#include <benchmark/benchmark.h>

#include "core/lang.h"
#include "multiplayer/lobby/multi_desc.h"
#include "multiplayer/lobby/start_check.h"

namespace korv {
namespace {

using namespace multiplayer;

tmultidesc ImpossibleMap() {
    std::u16string text = u"TEAMS_DEFINITION";
    for (int t = 1; t <= 8; ++t) {
        const std::string n = std::to_string(t);
        const std::u16string w(n.begin(), n.end());
        text += u" TEAM " + w + u" \"T" + w + u"\" POSITION " + w + u" \"P" + w + u"\" R";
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

tmultigame EightTeams() {
    tmultigame game;
    game.gameId = 4711;
    game.playerCount = 8;
    for (int i = 0; i < 8; ++i) {
        tmultiplayer& p = game.players[static_cast<size_t>(i)];
        p.name = "player" + std::to_string(i);
        p.team = i + 1;
        p.nation = 1;
        p.sub8 = 1;
    }
    return game;
}

void Check(benchmark::State& state, const TStartCheckLimits& limits) {
    if (TextCount() == 0) {
        std::vector<std::u16string> texts(1000, u"text %s %s");
        LoadTextsBinBytes(MakeTextsBin(texts), "bench texts");
    }
    const tmultidesc desc = ImpossibleMap();
    tmultigame game = EightTeams();
    TStartCheckResult r;
    for (auto _ : state) {
        r = StartCheck(game, desc, limits);
        benchmark::DoNotOptimize(r);
    }
    state.counters["draws"] = static_cast<double>(r.draws);
    state.counters["attempts"] = r.attempts;
}

void BM_StartCheckImpossibleMap_Bounded(benchmark::State& state) { Check(state, TStartCheckLimits{}); }
void BM_StartCheckImpossibleMap_FullCounts(benchmark::State& state) { Check(state, UnboundedStartCheckLimits()); }

BENCHMARK(BM_StartCheckImpossibleMap_Bounded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartCheckImpossibleMap_FullCounts)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korv
