#include "frontend/startup.h"
#include "frontend/team/team_hooks.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/autoshutdown.h"
#include "core/cp1252.h"
#include "core/datasetup.h"
#include "core/decimal.h"
#include "core/errorreport.h"
#include "core/instance.h"
#include "core/log.h"
#include "core/pak.h"
#include "core/random.h"
#include "core/regtree.h"
#include "core/lang.h"
#include "core/widestr.h"
#include "platform/msgbox.h"
#include "frontend/command_line.h"
#include "frontend/composition.h"
#include "frontend/datastartup.h"
#include "frontend/shutdown_stages.h"
#include "frontend/display_startup.h"
#include "frontend/game_seed.h"
#include "frontend/headless_mission.h"
#include "frontend/program_services.h"
#include "frontend/window_mission.h"
#include "graphics/layer.h"
#include "graphics/picset.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "world/map/movecost.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace korv {

std::string ReadTestAddress() {
    std::FILE* f = std::fopen((platform::ProgramFolder() + "test.txt").c_str(), "rb");
    if (f == nullptr) return {};
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!read) return {};
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

namespace {

// Whether a file can be made (and removed again) in the folder.
bool FolderWritable(const std::string& folder) {
    const std::string name = folder + "testlog.txt";
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) return false;
    std::fclose(f);
    std::remove(name.c_str());
    return true;
}

// The game writes to its own folder, or to the user folder when that is
// read-only; only when neither can be written the program cannot run.
bool CheckWritableFolder() {
    if (FolderWritable(platform::ProgramFolder()) || FolderWritable(platform::UserFolder())) return true;
    platform::ShowMessageBox("Information",
                             "This program cannot be run directly from CD or from read-only network location. Please "
                             "copy content of CD to any empty directory on your hard drive and run it from there.",
                             platform::TMsgButtons::Ok, platform::TMsgKind::Information, platform::TMsgAnswer::Ok);
    return false;
}

// The start-up steps that have landed, each reported on standard output.
// Returns an exit code when the program ends early.
std::optional<int> RunCore(const std::vector<std::string>& args) {
    InitGameRegTree();
    // The world's globals get their start values (and the random streams
    // their seeds) before anything reads them.
    InitWorldGlobals();
    SetScreenModeArguments(args);
    // The hooks every run has (the simulation's, the front-end's start
    // stage), then the sound system's, which derives its script hooks from
    // the team screens'.
    frontend::InstallProgramStart();
    if (const auto f = ProgramServices().install_media)
        f(GameRegTree && GameRegTree->ReadBool("DisableSounds", false));
    if (auto code = RunDataStartup(args)) return code;
    if (const auto f = ProgramServices().create_game_session) f();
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
    if (const std::optional<uint32_t> seed = FixedGameSeed())
        std::printf("  random streams: 22 seeded from the clock; every game starts from KORV_SEED %u\n", *seed);
    else
        std::printf("  random streams: 22 seeded from the clock\n");
    // The developer switch that plays a mission without the window.
    if (auto code = RunHeadlessMission(args)) return code;
    if (const auto f = ProgramServices().run_network_switches)
        if (auto code = f(args)) return code;
    if (auto code = RunWindowMissionWithoutDisplay(args)) return code;
    // The command line again, now with korv.ini's values under it.
    StartupSettings = ParseCommandLine(args, TIniStartValues{ClanbaseURL, IniLanguage, EnableFPSCounter, !NoVSync},
                                       ReadTestAddress);
    ModCBMode = !ModActive || StartupSettings.ClanbaseTest || ModIsOfficial;
    if (const int code = RunDisplay(args); code != 0) return code;
    return std::nullopt;
}

} // namespace

int RunKorvFull(int argc, char** argv) {
    SetDotDecimalSeparator();
    SingleInstanceCheck(argc, argv);
    InitDebugLogs();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (HelpAsked(args)) {
        std::fputs(SwitchHelp().c_str(), stdout);
        CloseDebugLogs();
        return 0;
    }
    SetErrorReportArguments(args);
    if (!CheckWritableFolder()) {
        CloseDebugLogs();
        return 1;
    }
    // The one pass over the command line comes before anything is set up:
    // a bad argument ends the program here.
    try {
        StartupSettings = ParseCommandLine(args, TIniStartValues{}, ReadTestAddress);
    } catch (const TCommandLineError& e) {
        // A program started from the desktop has no standard error: the
        // system's box says it too (headless, standard error alone).
        std::fprintf(stderr, "KorvFull: %s\n", e.what());
        if (!platform::Headless())
            platform::ShowMessageBox("Fatal Application Exit", e.what(), platform::TMsgButtons::Ok,
                                     platform::TMsgKind::Error, platform::TMsgAnswer::Ok);
        CloseDebugLogs();
        return kExitBadArgument;
    }
    if (StartupSettings.LogEnabled) LogSwitch = 1;
    // What the program does not know is ignored, and said so.
    for (const std::string& word : UnknownSwitches(args)) {
        const std::string line = "unknown switch \"" + word + "\" ignored (KorvFull --help lists the switches)";
        std::fprintf(stderr, "KorvFull: %s\n", line.c_str());
        DebugLog(1, "Command line: " + line);
    }
    int code = 0;
    bool normalEnd = false;
    std::string crashText;
    try {
        if (auto early = RunCore(args)) code = *early;
        normalEnd = true;
    } catch (const std::exception& e) {
        crashText = e.what();
        DebugLog(16, "Crash:");
        DebugLog(16, "-> " + crashText);
        DebugLog(16, "Entering CleanUp sequnce.");
        try {
            WriteErrorReport(crashText, true);
        } catch (const std::exception& r) {
            std::fprintf(stderr, "KorvFull: the error report could not be written: %s\n", r.what());
        }
        std::fprintf(stderr, "KorvFull: %s\n", crashText.c_str());
        if (const auto report = ProgramServices().report_crash) {
            try {
                report(crashText);
            } catch (const std::exception& r) {
                std::fprintf(stderr, "KorvFull: the crash could not be reported: %s\n", r.what());
            }
        }
        crashText.clear();
        code = 1;
    }
    // The two shut-down stages: the display (after a crash only its mode)
    // and the logs, then what is still alive goes to the allocation logs.
    RunShutdownStage(crashText, {[normalEnd] { ShutdownWindow(normalEnd); }, [] { FlushDebugLogs(); }});
    if (const auto f = ProgramServices().close_game_session) f();
    RunShutdownStage(crashText, {[] {
                                     // The pak unit's shut-down report: the bytes read and every archive
                                     // still open at this point (the data set-up closes its own at exit).
                                     PakShutdownReport();
                                     DumpLayerLogs();
                                     DumpPicSetLog();
                                     FlushDebugLogs();
                                 },
                                 [] { MemTrackPause(); }, [] { DumpMemoryBlocks(); }});
    StopAutoShutdown();
    CloseDebugLogs();
    // A stage that failed after a crash ends the program with the marked text.
    if (!normalEnd && !crashText.empty()) FatalExitBox(crashText);
    return code;
}

} // namespace korv
