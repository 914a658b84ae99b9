/*
 * Brings the program's display up, runs it and takes it down again. RunDisplay first turns
 * switches, stored settings and defaults into the globals that the graphics and toolkit code read,
 * then opens the window, the media output and the game interface, and enters the message loop by
 * one of three routes: a named mission, the network test or the first screen. ShutdownWindow is
 * its counterpart, and display_open tells it whether there is something to close.
 */
#include "frontend/display_startup.h"

#include <cstdio>
#include <cstdlib>

#include "core/cp1252.h"
#include "core/datasetup.h"
#include "core/log.h"
#include "core/regtree.h"
#include "frontend/command_line.h"
#include "frontend/composition.h"
#include "frontend/menu/first_screen.h"
#include "frontend/program_services.h"
#include "frontend/team/team_hooks.h"
#include "frontend/window_mission.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/reg_back.h"
#include "graphics/reg_pic.h"
#include "graphics/screen_modes.h"
#include "graphics/ui_params.h"
#include "gameui/dialog_form.h"
#include "gameui/game_window.h"
#include "gameui/screen_session_hooks.h"
#include "toolkit/interface_files.h"
#include "toolkit/message_loop.h"
#include "toolkit/mouse_cursor.h"
#include "toolkit/toolkit_hooks.h"
#include "view/game_view.h"

namespace korv {

namespace {

// Set once the main window exists and cleared at the start of the shutdown, so a second
// ShutdownWindow call does nothing.
bool display_open = false;

// Only the argument is raised to capitals, so name must be given in capitals. The whole argument
// has to match: "window" does, "/window" doesn't.
bool HasSwitch(const std::vector<std::string>& args, const char* name) {
    for (const auto& a : args)
        if (AsciiUpper(a) == name) return true;
    return false;
}

} // namespace

// Joins at most the first three arguments with nothing between them: "a", "b", "c", "d" become
// "abc".
void SetScreenModeArguments(const std::vector<std::string>& args) {
    std::string first;
    for (size_t i = 0; i < args.size() && i < 3; ++i) first += args[i];
    ScreenModeArguments = first;
}

// Returns the message loop's code, or 1 when the named mission could not be started.
int RunDisplay(const std::vector<std::string>& args) {
    TStartupSettings& set = StartupSettings;
    WindowedAtStart = set.Windowed || HasSwitch(args, "WINDOW") ||
                      (GameRegTree && GameRegTree->ReadBool("DisableFullScreen", false));
    // Without a settings tree the default given here applies.
    const auto global = [](const char* name, bool def) { return GameRegTree ? GameRegTree->ReadBool(name, def) : def; };
    set.DisableSounds = global("DisableSounds", false);
    set.DisableAsyncMouse = global("DisableAsyncMouse", false);
    set.DisableVidMem = global("DisableVidMem", false);
    // A scrolled map view is copied whole instead of moved inside the back buffer.
    gameui::DisableHWScroll = global("DisableHWScroll", false);
    // The counter is off unless the stored setting says otherwise, and FpsCounterWanted turns it
    // on whatever is stored.
    set.DisableFpsCounter = global("DisableFpsCounter", true) && !set.FpsCounterWanted;
    FpsCounterEnabled = !set.DisableFpsCounter;
    // korv.ini's EnableVSync under the ENABLEVSYNC and DISABLEVSYNC switches;
    // the timing demo runs its frames as fast as it can.
    NoVSync = set.VSyncDisabled;
    FramePacing = !set.TimeDemo;
    DeveloperMode = set.DeveloperMode;
    TimingDemo = set.TimeDemo;
    TimingStatsHook = [] {
        for (const std::string& line : PrintTimingStats()) std::printf("KorvFull: timing demo: %s\n", line.c_str());
        std::fflush(stdout);
    };
    MouseCursor().AsyncDisabled = set.DisableAsyncMouse;
    // The test setting: the program closes itself after this many frames.
    if (const char* n = std::getenv("KORV_QUIT_AFTER_FRAMES")) QuitAfterFrames = std::atoi(n);
    // The developer switch goes straight to a game; otherwise the first
    // screen is the intro (640 x 480) unless the menu comes at once.
    const std::string mission = WindowMissionName(args);
    const bool netTest = HasSwitch(args, "NETTEST");
    int32_t gameW = 0, gameH = 0;
    // The profile is read through a callback that falls back to the default when there is no
    // profile tree. Entry 3 of the mode table is replaced only when a size was requested.
    if (RequestedGameSize(set, [](const std::string& name, int32_t def) {
            return ProfileRegTree ? ProfileRegTree->ReadInteger(name, def) : def;
        }, gameW, gameH))
        ScreenModes[3] = {gameW, gameH};
    // The conditional binds more loosely than the ors, so any one of the three tests selects mode
    // 1; mode 2 is left for the intro.
    SelectScreenMode(!mission.empty() || netTest || FirstScreenAtMenuSize(set) ? 1 : 2);
    frontend::InstallProgramWindow();
    LoadInterfaceFiles();
    CreateMainWindow(nullptr, nullptr);
    if (const auto f = ProgramServices().start_media_output)
        f(GameRegTree ? GameRegTree->ReadInteger("SoundQuality", 1) : 1);
    display_open = true;
    gameui::OpenGameInterface();
    std::printf("KorvFull: window open (%dx%d, %s).\n", ScreenWidth, ScreenHeight,
                WindowedAtStart ? "window" : "full screen");
    std::fflush(stdout);
    int code = 1;
    bool ran = true;
    if (!mission.empty()) {
        ran = StartWindowMission(mission);
        if (ran) code = RunMessageLoop(static_cast<TDXForm*>(nullptr));
    } else if (const auto test = ProgramServices().show_network_test; netTest && test != nullptr && test(args)) {
        InstallQuitScreenshot();
        code = RunMessageLoop(static_cast<TDXForm*>(nullptr));
    } else {
        frontend::CreateTopLevelForms();
        frontend::ShowFirstScreen(set);
        code = RunMessageLoop(static_cast<TDXForm*>(nullptr));
        frontend::ReportRunningGame();
        frontend::HideActiveForms();
        frontend::EndRunningGame();
    }
    // A mission that failed to start never entered the loop, so no closing line is printed for it.
    if (ran)
        std::printf("KorvFull: window closed after %lld frames.\n", static_cast<long long>(PresentedFrames()));
    EndWindowMission();
    return code;
}

// After an abnormal end only ShutdownDisplay runs and the other steps are skipped. In a normal end
// the screens and the game interface go before the display, and the logs come last so that they
// show what the earlier steps left alive.
void ShutdownWindow(bool normalEnd) {
    if (!display_open) return;
    display_open = false;
    if (normalEnd) {
        frontend::FreeTeamScreens();
        gameui::CloseGameInterface();
    }
    ShutdownDisplay(normalEnd);
    if (!normalEnd) return;
    if (const auto f = ProgramServices().stop_media_output) f();
    RemoveCursorLoadingStep();
    UninstallToolkit();
    // Registered pictures and background items still alive go to the allocation logs.
    DumpRegPicLog();
    DumpBackItemLog();
}

} // namespace korv
