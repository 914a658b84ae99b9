#include "frontend/headless_mission.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "ai/mc_steering.h"
#include "ai/mc_tasks.h"
#include "behaviour/game_loop.h"
#include "core/cp1252.h"
#include "core/random.h"
#include "gameui/game_view_link.h"
#include "platform/error.h"
#include "script/builtin_library.h"
#include "script/game_state.h"
#include "script/program.h"
#include "script/value.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/mission_description.h"
#include "session/session_hash.h"
#include "world/combat/combat_state.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"
#include "world/units/visibility.h"

namespace korv {

namespace {

constexpr int32_t kDefaultTicks = 600;
// The start-up seeds the random streams from the clock; a headless run
// starts from fixed seeds, so that two runs of a mission agree tick by tick
// (a map's RANDOMS section seeds them again as it is read).
constexpr uint32_t kHeadlessSeed = kDeveloperMissionSeed;

int32_t script_faults = 0;

void ReportScriptFault(const std::string& text) {
    ++script_faults;
    std::fprintf(stderr, "KorvFull: script: %s\n", text.c_str());
}

int32_t CountObjects() {
    int32_t n = 0;
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (ObjectTable[i] != nullptr) ++n;
    return n;
}

// The one-time set-up of the game module that a headless run needs: the
// unit behaviour, the computer commander, the script machine with its
// built-ins and the session's share of the state hash.
void InstallGameModule() {
    BuildSightTables();
    InstallUnitBehaviour();
    InstallMcCommander();
    ResetMcTasks();
    SAIL_clear_globals();
    RegisterScriptBuiltins();
    RegisterMcSteeringBuiltins();
    session::InstallSessionStateHash();
    gameui::InstallViewAreaGeometry();
    SetRuntimeFaultSink(ReportScriptFault);
}

} // namespace

std::optional<int> RunHeadlessMission(const std::vector<std::string>& args) {
    size_t at = 0;
    while (at < args.size() && AsciiUpper(args[at]) != "RUNMISSION") ++at;
    if (at == args.size()) return std::nullopt;
    if (at + 1 >= args.size()) {
        std::fprintf(stderr, "KorvFull: RUNMISSION needs a mission name (RUNMISSION <mission> [ticks] [TRACE])\n");
        return 2;
    }
    const std::string name = args[at + 1];
    int32_t ticks = kDefaultTicks;
    bool trace = false;
    for (size_t i = at + 2; i < args.size(); ++i) {
        if (AsciiUpper(args[i]) == "TRACE") {
            trace = true;
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(args[i].c_str(), &end, 10);
        if (end == args[i].c_str() || *end != 0 || n < 0 || n > 100000000) break;
        ticks = static_cast<int32_t>(n);
    }

    InstallGameModule();
    SeedRandomStreams(kHeadlessSeed);
    try {
        session::StartMission(name);
    } catch (const Error& e) {
        std::fprintf(stderr, "KorvFull: mission %s cannot be loaded: %s\n", name.c_str(), e.text().c_str());
        SetRuntimeFaultSink(nullptr);
        DestroyAllObjects();
        return 1;
    }
    const session::TMissionContext& m = session::CurrentMission();
    std::printf("KorvFull: mission %s started: %s, %d objects, %zu script sources, %s\n", name.c_str(),
                CurrentMap != nullptr ? (std::to_string(CurrentMap->width) + " x " + std::to_string(CurrentMap->height) +
                                         " hexes")
                                            .c_str()
                                      : "no map read",
                CountObjects(), m.sources.size(), m.author.empty() ? "no author" : ("by " + m.author).c_str());
    MissionRunning = true;
    int32_t ran = 0;
    while (ran < ticks && ScriptGameState.end_of_mission == 0) {
        session::GameTick();
        ++ran;
        if (trace) std::printf("%6d %016" PRIx64 "\n", korv::GameTick, ComputeStateHash());
    }
    std::printf("KorvFull: mission %s: tick %d, end kind %d, state hash %016" PRIx64 "\n", name.c_str(), korv::GameTick,
                static_cast<int>(ScriptGameState.end_of_mission), ComputeStateHash());
    std::printf("  %d game ticks run, %d objects, %d script faults\n", ran, CountObjects(), script_faults);
    MissionRunning = false;
    SetRuntimeFaultSink(nullptr);
    SAIL_free_program();
    DestroyAllObjects();
    ClearCombatState();
    return 0;
}

} // namespace korv
