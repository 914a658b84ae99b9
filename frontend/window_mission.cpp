/*
 * Plays one mission in the program's window, from the set-up to the printed result.
 * StartWindowMission reads the test settings from the environment, puts WindowMissionFrame around
 * the idle procedure, installs the session link and then starts the game screen. From there the
 * message loop drives everything: each idle pass moves the test clock, draws and runs the input
 * script, and each game tick calls TraceTick. Posted command lines wait in a list until a frame
 * step or a tick takes them, which decides how they are logged. The state is kept in file-level
 * variables, so there is one mission at a time, and EndWindowMission closes it after the loop.
 */
#include "frontend/window_mission.h"
#include "frontend/menu/first_screen.h"
#include "frontend/saves/save_dialogs.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/cp1252.h"
#include "behaviour/command_queue.h"
#include "frontend/command_log.h"
#include "frontend/dialogs/debrief_graphs.h"
#include "frontend/dialogs/front_dialogs.h"
#include "frontend/game_seed.h"
#include "frontend/headless_mission.h"
#include "frontend/menu/first_screen.h"
#include "gameui/game_pacing.h"
#include "gameui/game_screen.h"
#include "gameui/session_link.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "platform/display.h"
#include "platform/error.h"
#include "script/game_state.h"
#include "toolkit/mouse_cursor.h"
#include "toolkit/control.h"
#include "toolkit/message_loop.h"
#include "world/combat/combat_state.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"
#include "world/units/creation.h"

namespace korv {

namespace {

// Until the menus exist, the end of the game is the end of the program.
void FlushPostedLines(bool frame_step);

// Adds printed messages and the command log to the ordinary session link; saving, loading and the
// frame step still do their work in the base class.
class TWindowSessionLink : public gameui::TSessionLink {
public:
    void GameReturn() override { QuitGame(); }
    bool SaveGame(const std::string& name, const std::string& picture, std::string* why) override {
        const bool ok = gameui::TSessionLink::SaveGame(name, picture, why);
        std::printf("KorvFull: game %s as %s at tick %d.\n", ok ? "saved" : "not saved", name.c_str(), korv::GameTick);
        std::fflush(stdout);
        return ok;
    }
    void LoadSavedGame(const std::string& name) override {
        // The base loads first, so the tick printed is the one in force after the load.
        gameui::TSessionLink::LoadSavedGame(name);
        std::printf("KorvFull: saved game %s loaded at tick %d.\n", name.c_str(), korv::GameTick);
        std::fflush(stdout);
    }
    // The frame step pumps the command queue: the lines waiting go to the interpreter now.
    void GameFrameStep() override {
        // Flushed before the base step, so the waiting lines are marked as taken by a frame step.
        // A line posted during that step waits for the next flush.
        FlushPostedLines(true);
        gameui::TSessionLink::GameFrameStep();
    }
};

TWindowSessionLink window_link;
std::string mission_name;
std::string screenshot_file;
bool screenshot_taken = false;
// Set at the first return and not cleared here, so the hidden game screen ends the game once and
// not again in each later frame.
bool return_sent = false;
uint32_t frame_clock = 0;
// Zero means that no test clock is in use; EndWindowMission relies on this to know whether there
// is a clock to remove.
int32_t frame_ms = 0;
// The lengths of the frames in turn (KORV_FRAME_MS); frame_ms is the first.
std::vector<int32_t> frame_lengths;
size_t frame_index = 0;

// "16" or "16,3,40": every length positive, else none.
std::vector<int32_t> ParseFrameLengths(const char* text) {
    std::vector<int32_t> lengths;
    for (const char* p = text; p != nullptr && *p != 0;) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // One bad entry rejects the whole list: "16,0" and "16;3" both give none, as does a length
        // above 100000. "16," is accepted as the single length 16, because the loop ends at the
        // terminator after the comma.
        if (end == p || v <= 0 || v > 100000 || (*end != 0 && *end != ',')) return {};
        lengths.push_back(static_cast<int32_t>(v));
        p = *end == ',' ? end + 1 : end;
    }
    return lengths;
}
std::FILE* command_log = nullptr;
std::FILE* tick_trace = nullptr;

// Zero until a game screen exists, so lines posted earlier can be logged too.
int64_t TicksRun() { return gameui::GameScreen != nullptr ? gameui::GameScreen->TickCount : 0; }

// Lines posted and not yet pumped: written once it is known which pump takes them.
std::vector<TLoggedCommand> posted;

void LogPostedLine(const tcommandstring& line) {
    // The tick is noted at posting time; the false is provisional and is overwritten at the flush.
    // Without a log nothing is stored, so the list cannot grow.
    if (command_log != nullptr) posted.push_back({TicksRun(), false, line.Str()});
}

void FlushPostedLines(bool frame_step) {
    if (command_log == nullptr) return;
    for (TLoggedCommand& c : posted) {
        c.frame_step = frame_step;
        std::fprintf(command_log, "%s\n", FormatCommandLogLine(c).c_str());
    }
    // Pushed to disk at once, so the log is complete up to here even if the program ends abruptly.
    if (!posted.empty()) std::fflush(command_log);
    posted.clear();
}

// As a headless run's TRACE prints it: ticks run, the tick counter, the state hash.
void TraceTick() {
    // Lines still waiting when a tick is over were not taken by a frame step. They are logged as
    // such even when no trace is written.
    FlushPostedLines(false);
    if (tick_trace == nullptr) return;
    std::fprintf(tick_trace, "%6lld %6d %016" PRIx64 "\n", static_cast<long long>(TicksRun()), korv::GameTick,
                 ComputeStateHash());
}

void CloseRecordings() {
    // Has to come before the files are closed: with the log gone, the flush returns early and the
    // last lines would be lost.
    FlushPostedLines(false);
    SetPostedLineObserver(nullptr);
    // The pointers are cleared as the files close, so a second call does nothing.
    for (std::FILE** f : {&command_log, &tick_trace})
        if (*f != nullptr) std::fclose(*f), *f = nullptr;
}

void WriteScreenshot() {
    // Marked before the writing, so there is one attempt only, even if it fails.
    screenshot_taken = true;
    frontend::WriteShownFrame(screenshot_file);
}

// One pass of the loop's frame: the test clock moves, the frame is drawn;
// the picture is kept when the program is about to quit; a game screen that
// the end of the game hid (a victory) returns as the menus would.
bool WindowMissionFrame(const std::function<bool()>& frame) {
    // The lengths repeat in turn: with "16,3,250" the first four frames last 16, 3, 250 and 16 ms.
    // The clock moves before the drawing, so the frame sees its own time.
    if (frame_ms > 0) frame_clock += static_cast<uint32_t>(frame_lengths[frame_index++ % frame_lengths.size()]);
    const bool drawn = frame();
    frontend::RunInputScriptSteps();
    // Needs a set frame limit; with QuitAfterFrames at zero no picture is written.
    if (!screenshot_file.empty() && !screenshot_taken && QuitAfterFrames > 0 && PresentedFrames() >= QuitAfterFrames)
        WriteScreenshot();
    gameui::TGameScreen* screen = gameui::GameScreen;
    // A hidden screen alone is not the end, since another form may be active in its place; only
    // with no active form does the game return.
    if (!return_sent && screen != nullptr && !screen->Visible && ActiveForm == nullptr) {
        return_sent = true;
        gameui::Session().EndGame();
        gameui::Session().GameReturn();
    }
    return drawn;
}

} // namespace

std::string WindowMissionName(const std::vector<std::string>& args) {
    // Stops one short of the end, so MISSION as the last argument names nothing. The switch
    // matches in any case, while the mission name is returned as typed.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (AsciiUpper(args[i]) == "MISSION") return args[i + 1];
    return {};
}

std::optional<int> RunWindowMissionWithoutDisplay(const std::vector<std::string>& args) {
    const std::string name = WindowMissionName(args);
    // An empty answer tells the caller to go on and open the window.
    if (name.empty() || platform::VideoDisplayExpected()) return std::nullopt;
    std::printf("KorvFull: no display for the window; mission %s runs headless.\n", name.c_str());
    return RunHeadlessMission({"RUNMISSION", name, "2000"});
}

void InstallQuitScreenshot() {
    if (const char* png = std::getenv("KORV_SCREENSHOT")) screenshot_file = png;
    // The capture is evaluated before the assignment, so the new procedure calls the one installed
    // earlier and not itself. IdleFrame stands in when none was set.
    IdleProcedure = [frame = IdleProcedure ? IdleProcedure : std::function<bool()>(IdleFrame)] {
        const bool drawn = frame();
        if (!screenshot_file.empty() && !screenshot_taken && QuitAfterFrames > 0 && PresentedFrames() >= QuitAfterFrames)
            WriteScreenshot();
        return drawn;
    };
}

bool StartWindowMission(const std::string& name) {
    mission_name = name;
    if (frame_lengths = ParseFrameLengths(std::getenv("KORV_FRAME_MS")); !frame_lengths.empty()) {
        frame_ms = frame_lengths[0];
        frame_index = 0;
        frame_clock = 100000;
        // The test clock: the cursor's watcher, which reads the system clock, stops.
        MouseCursor().StopWatch();
        FrameClock = [] { return frame_clock; };
        // The test clock does not run by itself, so a pacing sleep moves it on by one instead of
        // really waiting.
        gameui::PacingSleep1 = [] { ++frame_clock; };
        // No pointer moves in a test: it rests in the middle, away from the scrolling edges.
        LastMousePos.x = ScreenWidth / 2, LastMousePos.y = ScreenHeight / 2;
    }
    if (const char* png = std::getenv("KORV_SCREENSHOT")) screenshot_file = png;
    frontend::InstallLoadingScreenshot();
    try {
        frontend::LoadInputScript();
    } catch (const Error& e) {
        std::fprintf(stderr, "KorvFull: %s\n", e.text().c_str());
        return false;
    }
    if (const char* f = std::getenv("KORV_COMMAND_LOG")) {
        command_log = std::fopen(f, "wb");
        // The observer is set only if the file opened; otherwise the mission plays on without a
        // log.
        if (command_log != nullptr) SetPostedLineObserver(LogPostedLine);
    }
    if (const char* f = std::getenv("KORV_TICK_TRACE")) tick_trace = std::fopen(f, "wb");
    IdleProcedure = [frame = IdleProcedure ? IdleProcedure : std::function<bool()>(IdleFrame)] {
        return WindowMissionFrame(frame);
    };
    gameui::SetSessionLink(&window_link);
    frontend::InstallSaveDialogs();
    // The options, help, log and end screens the game screen opens, as the menus make them.
    frontend::CreateFrontDialogs();
    // Seeded before StartGame, so that anything the start of the mission draws already comes from
    // the fixed seeds.
    SeedSinglePlayerGame();
    MissionRunning = true;
    gameui::TGameScreen* screen = gameui::CreateGameScreen();
    try {
        screen->StartGame(0, name);
    } catch (const Error& e) {
        std::fprintf(stderr, "KorvFull: mission %s cannot be loaded: %s\n", name.c_str(), e.text().c_str());
        // A failed load takes back the started game and the running flag before reporting false.
        gameui::Session().EndGame();
        MissionRunning = false;
        return false;
    }
    screen->AfterTickHook = TraceTick;
    screen->Show();
    std::printf("KorvFull: mission %s started in the window.\n", name.c_str());
    std::fflush(stdout);
    return true;
}

void EndWindowMission() {
    // The recordings are closed even when no mission was started; the name check below then skips
    // the rest, as it does on a second call.
    CloseRecordings();
    if (mission_name.empty()) return;
    const gameui::TGameScreen* screen = gameui::GameScreen;
    // Printed before EndGame and ClearCombatState, while the state being hashed is still that of
    // the finished mission.
    std::printf("KorvFull: mission %s in the window: tick %d, end kind %d, state hash %016" PRIx64 "\n",
                mission_name.c_str(), korv::GameTick, static_cast<int>(ScriptGameState.end_of_mission),
                ComputeStateHash());
    if (screen != nullptr)
        std::printf("  %lld frames, %lld game ticks run\n", static_cast<long long>(screen->FrameCount),
                    static_cast<long long>(screen->TickCount));
    // Guards the array access: a local side beyond the recorded ones has no history to print.
    if (LocalSide < gameui::kHistorySides)
        std::printf("  history of side %d: %s\n", static_cast<int>(LocalSide),
                    frontend::HistorySummary(gameui::SideHistory[static_cast<size_t>(LocalSide)], LocalSide).c_str());
    gameui::Session().EndGame();
    ClearCombatState();
    MissionRunning = false;
    gameui::SetSessionLink(nullptr);
    // Drops the wrapped chain, so later frames no longer reach the mission's clock, script or
    // screenshot.
    IdleProcedure = [] { return IdleFrame(); };
    if (frame_ms > 0) FrameClock = nullptr;
    mission_name.clear();
}

} // namespace korv
