// Orders and command lines: the command interpreter over a line of every
// command character with 40 units each (in lines per second and as lines
// per tick of 10.4 ms), the order primitives over a table of 2000 units,
// and the synchronisation check of a game of 12 players. Each has a
// reference in the same run: reading the same lines without acting on
// them, allocating and freeing the same number of orders, and reading the
// same reports.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "behaviour/command_interpreter.h"
#include "behaviour/command_line.h"
#include "behaviour/orders.h"
#include "behaviour/sync_check.h"
#include "core/datafile.h"
#include "core/random.h"
#include "platform/paths.h"
#include "world/objects/objects.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace {

using namespace korv;

constexpr double kTickSeconds = 0.0104; // 96 ticks per second
constexpr int32_t kUnitsPerLine = 40;

void LoadRules() {
    static bool loaded = false;
    if (!loaded) {
        static TFolderDataSource source(platform::ProgramFolder() + "../rules");
        SetDataSources({&source}, {&source});
        LoadGameDefinitions();
        loaded = true;
    }
}

// 2000 humans, vehicles and buildings of two sides, placed.
void FillTable() {
    ResetWorldGlobals();
    SeedRandomStreams(99);
    for (int32_t i = 0; i < kMaxObjects; ++i) {
        tcreateparams p;
        p.x = 10 + (i * 7) % 140;
        p.y = 10 + (i * 13) % 180;
        p.side = 1 + i % 2;
        p.life = 1000;
        const uint8_t kind = i % 10 == 9 ? kKindBuilding : i % 10 == 8 ? kKindVehicle : kKindHuman;
        tjednotka* o = AllocObject(p, kind, 0);
        o->placed = 1;
        o->unitmode = 1;
    }
}

// The tail of each command character as the writers put it.
std::string Tail(uint8_t c) {
    switch (c) {
    case 'M': case 'd': case 'a': case 124: case 'c': case '/': case '%': case '&': case 'G': case 'N': case 'g':
        return " to:0010,0020 ";
    case 'A': case 'L': case 'R': case 'r': case 92: case 'k': case 'D': case 'm': case 'E': case 'O': case 'Q':
    case 'Y': case ']': case 'h': case 'l': case 't': case 'v': case '6': case 130: case 132: case 134: case 135:
    case 136: case 137: case 138: case 139: case 143:
        return " unit:0002 ";
    case '5': case '<': return " unit:0002  par:0005 ";
    case '7': case 'V': case 'X': case 'e': case 140: case 'q': return " to:0010,0020  par:0005 ";
    case 'T': return " unit:0002  to:0010,0020 ";
    case 'p': return " unit:0002  x:0010  y:0020 1 ";
    case 'B': return " to:0010,0020 unitcr:0005,0002 ";
    case 'P': case 'i': case ';': case 's': return " prof:0003 ";
    case 'b': case 'w': case '-': return " unitcr:0003 ";
    case 'j': return " comb:0001 0002 0003 0004 ";
    case 'o': return " on:0003,0001 ";
    case '0': case '1': case '8': case '9': return " par:0001 ";
    default: return "";
    }
}

// One line of every unit command character 33..255 with 40 units (the
// formation with 14 entries, the most a writer puts in one line), in
// replace mode.
std::vector<tcommandstring> EveryCommandLine() {
    std::vector<tcommandstring> lines;
    char number[32];
    for (int32_t c = 33; c <= 255; ++c) {
        if (c == ':' || c == '+' || c == 149) continue;
        std::string s = "001000>" + std::string(1, static_cast<char>(c));
        if (c == 'f') {
            s += "0014";
            for (int32_t i = 0; i < 14; ++i) {
                std::snprintf(number, sizeof number, "%c%04d(%04d,%04d)", i == 0 ? ':' : ',', 3 + i, 20 + i, 30);
                s += number;
            }
        } else {
            s += "0040";
            for (int32_t i = 0; i < kUnitsPerLine; ++i) {
                std::snprintf(number, sizeof number, "%c%04d", i == 0 ? ':' : ',', 3 + i * 3);
                s += number;
            }
            s += Tail(static_cast<uint8_t>(c));
        }
        lines.push_back(tcommandstring::From(s));
    }
    return lines;
}

void ClearAllOrders() {
    for (int32_t n = 1; n <= ObjectCount; ++n) ClearOrders(GetObjectByNumber(n));
}

void SetLineCounters(benchmark::State& state, size_t lines) {
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(lines);
    state.SetItemsProcessed(static_cast<int64_t>(n));
    state.counters["lines_per_tick"] = benchmark::Counter(n * kTickSeconds, benchmark::Counter::kIsRate);
}

void BM_ProcessCommand_EveryCharacter(benchmark::State& state) {
    LoadRules();
    FillTable();
    const std::vector<tcommandstring> lines = EveryCommandLine();
    for (auto _ : state) {
        for (const tcommandstring& line : lines) ProcessCommand(line);
        state.PauseTiming();
        ClearAllOrders(); // the posture lines put orders in front without end
        state.ResumeTiming();
    }
    SetLineCounters(state, lines.size());
    ClearObjectTable();
}
BENCHMARK(BM_ProcessCommand_EveryCharacter);

// Reference: reading the tick, the mode, the character and the 40 numbers.
void BM_Reference_ReadLines(benchmark::State& state) {
    const std::vector<tcommandstring> lines = EveryCommandLine();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const tcommandstring& line : lines) {
            TCommandReader r(line);
            sum += r.ReadTick() + r.ReadCommandChar() + r.ReadCommandChar();
            const int32_t n = r.ReadDecimal4();
            for (int32_t i = 0; i < n && r.ok(); ++i) r.Skip(1), sum += r.ReadDecimal4();
        }
        benchmark::DoNotOptimize(sum);
    }
    SetLineCounters(state, lines.size());
}
BENCHMARK(BM_Reference_ReadLines);

// Every unit of a full table gets a patrol: a replaced list, three appended
// waypoints of which the last closes the loop, two finished orders that
// rotate the loop, and its loop flags cleared and the list cleared.
void BM_OrderPrimitives_2000Units(benchmark::State& state) {
    FillTable();
    for (auto _ : state) {
        for (int32_t n = 1; n <= ObjectCount; ++n) {
            tjednotka* u = GetObjectByNumber(n);
            torder* o = ReplaceOrders(u, 1);
            o->code = 'M', o->p1 = 10, o->p2 = 10;
            for (int32_t k = 0; k < 3; ++k) {
                o = AppendOrder(u, 1);
                o->code = 'M', o->p1 = k == 2 ? 10 : 12 + k, o->p2 = 10;
                CloseOrderLoop(u, 0, o->p1, o->p2, 'M', true);
            }
            FinishOrder(u, false);
            FinishOrder(u, false);
            ClearOrdersRepeat(u);
            ClearOrders(u);
        }
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
    ClearObjectTable();
}
BENCHMARK(BM_OrderPrimitives_2000Units);

// Reference: allocating and freeing four orders for each of 2000 units.
void BM_Reference_AllocateOrders(benchmark::State& state) {
    torder* held[4];
    for (auto _ : state) {
        for (int32_t n = 0; n < kMaxObjects; ++n) {
            for (torder*& p : held) p = NewOrder();
            benchmark::DoNotOptimize(held);
            for (torder* p : held) delete p;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMaxObjects);
}
BENCHMARK(BM_Reference_AllocateOrders);

std::vector<tcommandstring> TwelveReports(int32_t tick) {
    std::vector<tcommandstring> lines;
    char text[48];
    for (int32_t s = 0; s < kSyncSlots; ++s) {
        std::snprintf(text, sizeof text, "%06d>:%06d,%04d,%010u", tick, tick, s, 3000000000u);
        lines.push_back(tcommandstring::From(text));
    }
    return lines;
}

// One report round of a 12-player game: twelve agreeing reports, the last
// frees the record.
void BM_SyncCheck_12Players(benchmark::State& state) {
    GamePlayers.assign(kSyncSlots, TGamePlayer{u"P", 1, 0, false, false});
    MultiplayerGame = 1;
    GameTick = 1010;
    const std::vector<tcommandstring> lines = TwelveReports(1005);
    for (auto _ : state) {
        for (const tcommandstring& line : lines) {
            TCommandReader r(line);
            r.ReadTick();
            r.Skip(2);
            process_multiplayer_crc(line, r);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSyncSlots);
    ResetSyncCheck();
    MultiplayerGame = 0;
    GamePlayers.clear();
}
BENCHMARK(BM_SyncCheck_12Players);

// Reference: reading the fields of the same reports.
void BM_Reference_ReadReports(benchmark::State& state) {
    const std::vector<tcommandstring> lines = TwelveReports(1005);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const tcommandstring& line : lines) {
            TCommandReader r(line);
            r.ReadTick();
            r.Skip(2);
            sum += r.ReadTick();
            r.Skip(1);
            sum += r.ReadDigits(4);
            r.Skip(1);
            sum += r.ReadDigits(10);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSyncSlots);
}
BENCHMARK(BM_Reference_ReadReports);

} // namespace
