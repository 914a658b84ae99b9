#include "frontend/startup.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/autoshutdown.h"
#include "core/cp1252.h"
#include "core/decimal.h"
#include "core/errorreport.h"
#include "core/instance.h"
#include "core/log.h"
#include "core/pak.h"
#include "core/random.h"
#include "core/regtree.h"
#include "core/lang.h"
#include "frontend/datastartup.h"
#include "frontend/display_startup.h"
#include "frontend/headless_mission.h"
#include "frontend/window_mission.h"
#include "graphics/layer.h"
#include "graphics/picset.h"
#include "multiplayer/game_session.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "world/map/movecost.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace korv {

namespace {

// The start-up steps that have landed, each reported on standard output.
// Returns an exit code when the program ends early.
std::optional<int> RunCore(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        if (AsciiUpper(a) == "LOG") LogSwitch = 1;
    }
    InitGameRegTree();
    // The world's globals get their start values (and the random streams
    // their seeds) before anything reads them.
    InitWorldGlobals();
    InstallDisplayHooks(args);
    if (auto code = RunDataStartup(args)) return code;
    multiplayer::CreateGameSession();
    // The game module's one-time set-up: the rules of the game, loaded once.
    LoadingStepHook(429, platform::Utf16ToCp1252(TextById(429)));
    LoadGameDefinitions();
    InitMoveCostTables();
    std::printf("KorvFull: game set-up done.\n  %s\n", DescribeGameDefinitions().c_str());
    DebugLog(1, "KorvFull start-up: core services ready");
    std::printf("KorvFull: core start-up done.\n");
    std::printf("  program folder: %s\n", platform::ProgramFolder().c_str());
    std::printf("  output folder:  %s\n", platform::OutputFolder().c_str());
    std::printf("  logging:        %s\n", LogSwitch ? "on (LOG)" : "off (start with LOG to turn it on)");
    if (LogSwitch) std::printf("  log channel 1:  %s\n", DebugLogFileName(1).c_str());
    std::printf("  settings:       %s (key HKEY_CURRENT_USER\\Software\\Quarn\\Korvath %s)\n",
                platform::Registry().FileName().c_str(), GameRegTree->IsOpen() ? "open" : "could not be opened");
    std::printf("  random streams: 22 seeded\n");
    // The developer switch that plays a mission without the window.
    if (auto code = RunHeadlessMission(args)) return code;
    if (auto code = RunWindowMissionWithoutDisplay(args)) return code;
    std::printf("This build has the core services, the data set-up, the rules of the game, the window and the game screen; "
                "MISSION <mission> plays a mission in it (there are no menus yet).\n");
    if (const int code = RunDisplay(args); code != 0) return code;
    return std::nullopt;
}

} // namespace

int RunKorvFull(int argc, char** argv) {
    SetDotDecimalSeparator();
    SingleInstanceCheck(argc, argv);
    InitDebugLogs();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    SetErrorReportArguments(args);
    int code = 0;
    try {
        if (auto early = RunCore(args)) code = *early;
    } catch (const std::exception& e) {
        DebugLog(16, "Crash:");
        DebugLog(16, std::string("-> ") + e.what());
        DebugLog(16, "Entering CleanUp sequnce.");
        try {
            WriteErrorReport(e.what(), true);
        } catch (const std::exception& r) {
            std::fprintf(stderr, "KorvFull: the error report could not be written: %s\n", r.what());
        }
        std::fprintf(stderr, "KorvFull: %s\n", e.what());
        code = 1;
    }
    multiplayer::CloseGameSession();
    // The pak unit's shut-down report: the bytes read and every archive
    // still open at this point (the data set-up closes its own at exit).
    PakShutdownReport();
    // What is still alive at the end goes to the allocation logs.
    DumpLayerLogs();
    DumpPicSetLog();
    FlushDebugLogs();
    MemTrackPause();
    DumpMemoryBlocks();
    StopAutoShutdown();
    CloseDebugLogs();
    return code;
}

} // namespace korv
