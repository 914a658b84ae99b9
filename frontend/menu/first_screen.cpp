/*
 * Creates the menus' top-level forms, picks and shows the first screen, and closes what still runs
 * at the quit. CreateTopLevelForms has to come first: it ends by wrapping the idle procedure in
 * MenuFrame, which then runs the menu frames, returns from a game whose screen was hidden and
 * plays the input script. The script goes from its file through ParseInputScript into a shared
 * vector, and RunInputScriptSteps takes the due steps from there by the count of presented frames.
 * At the quit, ReportRunningGame has to run before EndRunningGame, which clears the state it
 * reports on.
 */
#include "frontend/menu/first_screen.h"
#include "frontend/saves/save_dialogs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/datasetup.h"
#include "core/log.h"
#include <cinttypes>

#include "frontend/command_line.h"
#include "frontend/dialogs/demo_menu.h"
#include "frontend/menu/campaign_screen.h"
#include "frontend/menu/desktop_image.h"
#include "frontend/menu/front_end_hooks.h"
#include "frontend/menu/main_menu.h"
#include "frontend/menu/menu_session_link.h"
#include "gameui/game_pacing.h"
#include "gameui/game_screen.h"
#include "gameui/loading_form.h"
#include "gameui/selection/map_mouse.h"
#include "gameui/session_link.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/error.h"
#include "platform/input.h"
#include "platform/net_clock.h"
#include "platform/paths.h"
#include "toolkit/mouse_cursor.h"
#include "toolkit/control.h"
#include "world/combat/combat_state.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/message_loop.h"
#include "script/game_state.h"
#include "world/state/statehash.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"

namespace korv::frontend {

namespace {

// Bounds the loop of HideActiveForms, which would not end if a form stayed active after its Hide.
constexpr int32_t kMaxFormsToHide = 1000;

std::vector<TInputStep> script;
// Index of the first step not played yet; a wait step stays at this index until its condition
// holds.
size_t next_step = 0;
// Frames the script's waits held it.
long long frame_offset = 0;
// A wait gives up after this many seconds of real time (not frames: a frame
// that waits for another program may take a millisecond or a second, as the
// machine is loaded), and the time the current wait started.
constexpr uint32_t kMaxHoldSeconds = 240;
// True while the wait at next_step is unfinished; hold_start_ms has a meaning only then.
bool holding = false;
uint32_t hold_start_ms = 0;
std::string quit_screenshot;
bool quit_shot_taken = false;
// Milliseconds of the test clock. MenuFrame adds frame_ms for each frame and the pacing sleep adds
// 1.
uint32_t frame_clock = 0;
int32_t frame_ms = 0;


// Searches depth first, the last child first, and tests a control's own name after its children,
// so of several controls with one name the topmost is found. An invisible control ends the search
// of its whole branch, even if its children are marked visible.
TDXControl* FindBelow(TDXControl* c, const std::u16string& name) {
    if (c == nullptr || !c->Visible) return nullptr;
    for (auto it = c->Children.rbegin(); it != c->Children.rend(); ++it)
        if (TDXControl* found = FindBelow(*it, name)) return found;
    return c->Name == name ? c : nullptr;
}

// The messages are only queued here; the click takes effect when the message loop handles them,
// after this step has returned.
void PostClickAt(int32_t x, int32_t y) {
    const int64_t at = platform::MakeLParam(x, y);
    platform::PostWinMessage(platform::WM_MOUSEMOVE, 0, at);
    platform::PostWinMessage(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at);
    platform::PostWinMessage(platform::WM_LBUTTONUP, 0, at);
}

void PostClick(const std::u16string& name) {
    TDXControl* c = FindVisibleControl(name);
    // A missing control is reported and the script goes on without a retry, so a click on a screen
    // that opens late needs a waitshown step before it.
    if (c == nullptr) {
        std::fprintf(stderr, "KorvFull: input script: no visible control %s\n", platform::Utf16ToCp1252(name).c_str());
        return;
    }
    PostClickAt(c->ScreenLeft() + c->Width / 2, c->ScreenTop() + c->Height / 2);
}

// Two numbers of a step's argument.
void TwoNumbers(const TInputStep& s, int32_t& x, int32_t& y) {
    // Zeroed first because a missing number leaves its variable untouched: "10" gives x 10 and y
    // 0.
    x = y = 0;
    std::istringstream(s.argument) >> x >> y;
}

// The steps that go through SDL's event queue as a mouse or keyboard would.
bool RunDeviceStep(const TInputStep& s) {
    // Returns false for an action it does not know, which lets RunStep try its own list.
    int32_t x = 0, y = 0;
    TwoNumbers(s, x, y);
    if (s.action == "mousemove") {
        platform::PushMouseMotion(x, y);
    } else if (s.action == "leftdown" || s.action == "leftup" || s.action == "leftclick" || s.action == "rightclick" ||
               s.action == "doubleclick") {
        const bool right = s.action == "rightclick";
        platform::PushMouseMotion(x, y);
        // A click passes both tests and so sends the press and the release; leftdown skips the
        // release and leftup the press.
        if (s.action != "leftup") platform::PushMouseButton(right, true, x, y, 1);
        if (s.action != "leftdown") platform::PushMouseButton(right, false, x, y, 1);
        if (s.action == "doubleclick") {
            // The second press and release of a double click carry 2 as their last argument, after
            // the pair with 1 sent above.
            platform::PushMouseButton(false, true, x, y, 2);
            platform::PushMouseButton(false, false, x, y, 2);
        }
    } else if (s.action == "keydown" || s.action == "keyup" || s.action == "press") {
        const auto vk = static_cast<uint16_t>(std::atoi(s.argument.c_str()));
        if (s.action != "keyup") platform::PushKey(vk, true);
        if (s.action != "keydown") platform::PushKey(vk, false);
    } else if (s.action == "build") {
        // Calls the game directly instead of going through the event queue; the placement that
        // follows can then be steered with pointer steps.
        StartBuildingPlacement(std::atoi(s.argument.c_str()), 0);
    } else if (s.action == "closewindow") {
        platform::PushWindowClose();
    } else {
        return false;
    }
    return true;
}

// Whether a wait step's condition holds.
bool WaitOver(const TInputStep& s) {
    // Tested again on each call of RunInputScriptSteps, so it must not change anything. The error
    // code keeps a failing file lookup from throwing; it counts as a file that is not there yet.
    if (s.action == "waitfile") {
        std::error_code ec;
        return std::filesystem::exists(s.argument, ec);
    }
    if (s.action == "waittick") return korv::GameTick >= std::atoll(s.argument.c_str());
    if (s.action == "waitshown") return FindVisibleControl(platform::Cp1252ToUtf16(s.argument)) != nullptr;
    if (s.action == "waithidden") return FindVisibleControl(platform::Cp1252ToUtf16(s.argument)) == nullptr;
    // "<label> = <text>"; a line ending in "=" waits for an empty caption.
    const size_t at = s.argument.find(" =");
    // Without " =" the condition can never hold, and the wait runs into its time limit.
    if (at == std::string::npos) return false;
    const TDXControl* shown = FindVisibleControl(platform::Cp1252ToUtf16(s.argument.substr(0, at)));
    // Skips the three characters " = ". For "Status = Ready" the separator is at 6, the label is
    // "Status" and the text starts at 9. "Status =" has only 8 characters, so the start is clamped
    // to 8 and the text is empty; substr would throw for 9.
    const std::u16string text = platform::Cp1252ToUtf16(s.argument.substr(std::min(s.argument.size(), at + 3)));
    // A list box: one of its lines holds the text.
    if (const auto* list = dynamic_cast<const TDXImageListBox*>(shown); list != nullptr && !text.empty()) {
        for (int32_t i = 0; i < list->Items.Count(); ++i)
            if (list->Items.Get(i).find(text) != std::u16string::npos) return true;
        return false;
    }
    // The cast gives null for a control that is not visible or is no label, and the wait goes on.
    const auto* c = dynamic_cast<const TDXLabel*>(shown);
    return c != nullptr && (text.empty() ? c->Caption.empty() : c->Caption.find(text) != std::u16string::npos);
}

void RunStep(const TInputStep& s) {
    // Device steps are tried first; the actions below post window messages or call the program
    // directly.
    if (RunDeviceStep(s)) return;
    if (s.action == "click") {
        PostClick(platform::Cp1252ToUtf16(s.argument));
    } else if (s.action == "clickat") {
        int32_t x = 0, y = 0;
        std::istringstream(s.argument) >> x >> y;
        PostClickAt(x, y);
    } else if (s.action == "key") {
        const auto vk = static_cast<uint64_t>(std::atoi(s.argument.c_str()));
        platform::PostWinMessage(platform::WM_KEYDOWN, vk, 0);
        platform::PostWinMessage(platform::WM_KEYUP, vk, 0);
    } else if (s.action == "type") {
        for (char16_t c : platform::Cp1252ToUtf16(s.argument)) platform::PostWinMessage(platform::WM_CHAR, c, 0);
    } else if (s.action == "erase") {
        for (int i = std::atoi(s.argument.c_str()); i > 0; --i) platform::PostWinMessage(platform::WM_CHAR, 8, 0);
    } else if (s.action == "shot") {
        WriteShownFrame(s.argument);
    } else if (s.action == "touch") {
        // Opening the stream for writing creates the file or empties an existing one, which is all
        // a waitfile step of another program looks for.
        std::ofstream(s.argument, std::ios::binary).flush();
    } else if (s.action == "quit") {
        QuitGame();
    } else if (s.action == "crash") {
        // The crash path, as a fault of the program would take it.
        throw Error(s.argument);
    }
}

// The frame procedure of the menus: the test clock, the script's steps of
// this frame, the last picture before the quit; and a game whose end hid the
// game screen (a victory) goes back to where it was started from, as the
// victory screen will do once it exists.
bool MenuFrame(const std::function<bool()>& frame) {
    // Advanced before the frame, so that the frame already sees its new time.
    if (frame_ms > 0) frame_clock += static_cast<uint32_t>(frame_ms);
    const bool drawn = frame();
    // Under the test clock nothing paces the frames; a menu that shows the
    // same picture again costs next to nothing, so without a pause its loop
    // would take the processor (and the locks its network threads share)
    // from the other program a two-program test waits for.
    if (frame_ms > 0 && (gameui::GameScreen == nullptr || !gameui::GameScreen->Visible))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const gameui::TGameScreen* screen = gameui::GameScreen;
    // An active form means that some menu already stands in place of the game screen, so the
    // return is left alone then. The game is ended before GameReturn, because the return procedure
    // may start the next mission.
    if (MissionRunning && screen != nullptr && !screen->Visible && ActiveForm == nullptr &&
        gameui::Session().GameRunning()) {
        gameui::Session().EndGame();
        gameui::Session().GameReturn();
    }
    const long long shown = PresentedFrames();
    RunInputScriptSteps();
    // Written once, at the first frame whose count reaches QuitAfterFrames; when that is 0, no
    // picture is written here.
    if (!quit_screenshot.empty() && !quit_shot_taken && QuitAfterFrames > 0 && shown >= QuitAfterFrames) {
        quit_shot_taken = true;
        WriteShownFrame(quit_screenshot);
    }
    return drawn;
}

// KORV_TICK_TRACE=<file>: a game started from the menus writes, after every
// tick, the tick counter, the state hash and the attitudes of sides 1..8 to
// each other, one digit each (a multiplayer game's machines compare these).
std::FILE* menu_tick_trace = nullptr;

void TraceMenuTick() {
    if (menu_tick_trace == nullptr) return;
    // 8 x 8 digits and the terminating zero. Side 2's attitude to side 3 lands at index (2 - 1) *
    // 8 + 3 - 1 = 10.
    char attitudes[65] = {};
    for (int a = 1; a <= 8; ++a)
        for (int b = 1; b <= 8; ++b) attitudes[(a - 1) * 8 + b - 1] = char('0' + SideAttitude[a][b] % 10);
    std::fprintf(menu_tick_trace, "%6d %016" PRIx64 " %s\n", korv::GameTick, ComputeStateHash(), attitudes);
    // Flushed after every tick, so the lines up to a crash are in the file.
    std::fflush(menu_tick_trace);
}

// Needs the game screen to exist, since the tick trace is hooked into it. Call it once: a second
// call would wrap MenuFrame in itself and advance the test clock twice for each frame.
void InstallMenuFrame() {
    if (const char* f = std::getenv("KORV_TICK_TRACE"); f != nullptr && gameui::GameScreen != nullptr) {
        menu_tick_trace = std::fopen(f, "wb");
        gameui::GameScreen->AfterTickHook = TraceMenuTick;
    }
    if (const char* ms = std::getenv("KORV_FRAME_MS"); ms != nullptr && std::atoi(ms) > 0) {
        frame_ms = std::atoi(ms);
        frame_clock = 100000;
        // The test clock: the cursor's watcher, which reads the system clock, stops.
        MouseCursor().StopWatch();
        FrameClock = [] { return frame_clock; };
        // The pacing's sleep moves the test clock by 1 ms instead of sleeping, so time still
        // passes for a wait that reads FrameClock.
        gameui::PacingSleep1 = [] { ++frame_clock; };
        // The pointer starts in the middle of the screen, so that a run does not depend on where
        // the real mouse stood.
        LastMousePos.x = ScreenWidth / 2, LastMousePos.y = ScreenHeight / 2;
    }
    if (const char* png = std::getenv("KORV_SCREENSHOT")) quit_screenshot = png;
    InstallLoadingScreenshot();
    LoadInputScript();
    // The capture takes a copy of the procedure installed so far, or of IdleFrame if there is
    // none, before the assignment replaces it. MenuFrame therefore calls the earlier procedure and
    // not itself.
    IdleProcedure = [frame = IdleProcedure ? IdleProcedure : std::function<bool()>(IdleFrame)] {
        return MenuFrame(frame);
    };
}

} // namespace

void LoadInputScript() {
    if (std::getenv("KORV_INPUT_SCRIPT") == nullptr) return;
    // Parsed before the position is reset: if this throws, the earlier script and its position
    // stay as they were.
    script = InputScriptOfEnvironment();
    next_step = 0;
    frame_offset = 0;
    holding = false;
}

void RunInputScriptSteps() {
    const long long shown = PresentedFrames();
    // Plays all steps that are due, in the order of the file. A step with a smaller frame number
    // than the one before it is not moved forward; it runs right after that one.
    while (next_step < script.size() && script[next_step].frame + frame_offset <= shown) {
        const TInputStep& s = script[next_step];
        if (s.action.rfind("wait", 0) == 0) {
            if (!WaitOver(s)) {
                const uint32_t now = platform::SystemClock().Now();
                if (!holding) {
                    holding = true;
                    hold_start_ms = now;
                }
                // The unsigned difference stays right when the millisecond clock wraps. Returning
                // here keeps the wait at next_step, to be tested again at the next call.
                if (now - hold_start_ms < kMaxHoldSeconds * 1000) return;
                std::fprintf(stderr, "KorvFull: input script: waited %u s (%lld frames) in vain for %s %s\n",
                             kMaxHoldSeconds, shown - (s.frame + frame_offset), s.action.c_str(), s.argument.c_str());
                holding = false;
                // Drops the failed wait and all steps after it, so that none is played while the
                // program is quitting. The message has to be printed before this, because s refers
                // to an element that is removed here.
                script.resize(next_step);
                QuitGame();
                return;
            }
            holding = false;
            // The steps after a wait count their frames from its end.
            frame_offset = shown - s.frame;
            ++next_step;
            continue;
        }
        // The index moves on before the step runs, so a step that throws or runs frames of its own
        // is not played a second time.
        RunStep(script[next_step++]);
    }
}

// Splits a line into frame, action and the rest: "120 click Start Game" gives 120, "click" and
// "Start Game". The numbers inside an argument are not checked here; they are read when the step
// is played.
std::vector<TInputStep> ParseInputScript(const std::string& text) {
    std::vector<TInputStep> steps;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before comments and empty lines are skipped, so the number in an error matches
        // the line in an editor.
        ++number;
        // The file is read in binary mode, so a Windows line end leaves its carriage return here,
        // where it would become part of the argument.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        TInputStep s;
        words >> s.frame >> s.action;
        std::getline(words, s.argument);
        // Only the one separating space goes; further spaces belong to the argument, which matters
        // for typed text.
        if (!s.argument.empty() && s.argument[0] == ' ') s.argument.erase(0, 1);
        static const char* const kActions[] = {"click",     "clickat", "key",        "type",       "shot",
                                               "quit",      "mousemove", "leftdown", "leftup",     "leftclick",
                                               "rightclick", "doubleclick", "keydown", "keyup",    "press",
                                               "build",     "touch",   "waitfile",   "waitshown",   "erase",
                                               "waitcaption", "waittick", "crash",   "closewindow", "waithidden"};
        const bool known = std::find(std::begin(kActions), std::end(kActions), s.action) != std::end(kActions);
        if (!words.eof() && words.fail()) s.action.clear();
        // These two actions may stand without an argument; any other action without one stops the
        // load with an error instead of failing later during play.
        const bool bare = s.action == "quit" || s.action == "closewindow";
        if (!known || s.frame < 0 || (!bare && s.argument.empty()))
            throw Error("Input script line " + std::to_string(number) + ": " + line);
        steps.push_back(std::move(s));
    }
    return steps;
}

std::vector<TInputStep> InputScriptOfEnvironment() {
    const char* file = std::getenv("KORV_INPUT_SCRIPT");
    if (file == nullptr) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error(std::string("Input script cannot be read: ") + file);
    std::stringstream text;
    text << in.rdbuf();
    return ParseInputScript(text.str());
}

void RunInputStep(const TInputStep& step) { RunStep(step); }

void WriteShownFrame(const std::string& file) {
    const int32_t w = ScreenWidth, h = ScreenHeight;
    std::vector<uint16_t> shown(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Nothing has been allocated for the layer yet, so leaving here needs no clean-up.
    if (!platform::ReadDisplayPixels(shown.data(), w, h)) return;
    tlayer* shot = create_layer(w, h, "screenshot");
    // The pixels read lie without gaps, row y starting at y * w (row 2 of an 800 wide frame at
    // 1600), while the layer is asked for the start of each of its own rows.
    for (int32_t y = 0; y < h; ++y) std::copy_n(&shown[static_cast<size_t>(y) * w], w, shot->Row(y));
    std::string error;
    if (WriteLayerPNG(shot, file, &error))
        std::printf("KorvFull: frame %lld written to %s\n", static_cast<long long>(PresentedFrames()), file.c_str());
    else
        std::fprintf(stderr, "KorvFull: the screenshot cannot be written: %s\n", error.c_str());
    std::fflush(stdout);
    free_layer(shot);
}

namespace {
std::string loading_screenshot;

// The loading form's frames, then its picture.
void ShowLoadingFramesAndKeepThem() {
    // The frames run first, so the display already shows the loading form's new state when it is
    // read.
    RunIdleFrames();
    if (gameui::LoadingForm != nullptr && gameui::LoadingForm->Visible) WriteShownFrame(loading_screenshot);
}
} // namespace

void InstallLoadingScreenshot() {
    const char* png = std::getenv("KORV_LOADING_SCREENSHOT");
    if (png == nullptr) return;
    loading_screenshot = png;
    gameui::ShowFramesNow = ShowLoadingFramesAndKeepThem;
}

TDXControl* FindVisibleControl(const std::u16string& name) { return FindBelow(Desktop, name); }

void CreateTopLevelForms() {
    MainMenuButtonIds.ShowModsButton = true;
    MenuMusicSuppressed = true;
    // Made before the other forms: the later children of the desktop are the upper ones, as
    // FindBelow takes them, and the picture belongs behind the menus.
    CreateDesktopImage();
    MainMenu = TDXControl::Make<TMainMenu_ver2>(Desktop, 0, 0, ScreenWidth, ScreenHeight, u"MainMenu");
    MainMenu->LayoutKind = -1;
    gameui::CreateGameScreen();
    CampForm = TDXControl::Make<TCampForm>(Desktop, 0, 0, ScreenWidth, ScreenHeight, u"CampForm");
    // Comes after CreateGameScreen, because the tick trace is only installed on an existing game
    // screen.
    InstallMenuFrame();
}

std::string ModIntroVideo(bool modActive, const std::string& modFolder, const std::string& modVideo) {
    // Separators, a drive colon and the two dot names are refused, so the name cannot lead out of
    // the mod's folder. "intro" in the folder "Demo" gives mods/Demo/intro below the program
    // folder, while "../intro" gives an empty string.
    if (!modActive || modVideo.empty() || modVideo == "." || modVideo == ".." ||
        modVideo.find_first_of("/\\:") != std::string::npos)
        return {};
    return platform::ProgramFolder() + "mods/" + modFolder + "/" + modVideo;
}

TFirstScreen ChooseFirstScreen(const TStartupSettings& s, bool introPakExists) {
    // The order of the tests is the rank of the settings: hosting together with a linked game
    // gives Host, and SkipIntro counts only when nothing above has applied.
    if (s.HostedFromCommandLine) return TFirstScreen::Host;
    if (s.LinkGame) return TFirstScreen::Link;
    if (s.JoinFromCommandLine) return TFirstScreen::Join;
    if (s.DemoMenu || s.TimeDemo) return TFirstScreen::DeveloperMenu; // the timing demo starts from there
    return !s.SkipIntro && introPakExists ? TFirstScreen::Intro : TFirstScreen::MainMenu;
}

void ShowFirstScreen(const TStartupSettings& s) {
    std::error_code ec;
    // The error code makes a failed lookup count as a missing intro, which leads to the main menu
    // instead of an exception.
    switch (ChooseFirstScreen(s, std::filesystem::exists(platform::ProgramFolder() + "data4.kvp", ec))) {
    case TFirstScreen::Host:
    case TFirstScreen::Link:
    case TFirstScreen::Join:
        ShowMainMenu();
        // Opens the multiplayer screen through the menu's own command, the same way its button
        // would.
        if (MainMenu != nullptr) MainMenu->Command(MainMenuButtonIds.multiplayer);
        break;
    case TFirstScreen::DeveloperMenu:
        ShowDemoMenu();
        break;
    case TFirstScreen::Intro:
        // The next screen hangs on the callback, which PlayVideoOrSkip calls at once if the video
        // is not played, so the main menu is reached without a player too. The mod's video is
        // looked up only when the first one is done.
        PlayVideoOrSkip("data4.kvp", [] {
            // A mod's own intro follows the game's; its name comes from the
            // mod's ini and must stay a plain file name of the mod's folder.
            const std::string video = ModIntroVideo(ModActive, ModName, ModVideo);
            if (video.empty()) ShowMainMenu();
            else PlayVideoOrSkip(video, [] { ShowMainMenu(); });
        });
        break;
    case TFirstScreen::MainMenu: ShowMainMenu(); break;
    }
}

void ReportRunningGame() {
    // Once EndRunningGame has cleared MissionRunning, nothing is printed.
    if (!MissionRunning || !gameui::Session().GameRunning()) return;
    const gameui::TGameScreen* screen = gameui::GameScreen;
    std::printf("KorvFull: game from the menu at the quit: tick %d, end kind %d, state hash %016" PRIx64 "\n",
                GameTick, static_cast<int>(ScriptGameState.end_of_mission), ComputeStateHash());
    if (screen != nullptr)
        std::printf("  %lld frames, %lld game ticks run\n  pace: %s\n", static_cast<long long>(screen->FrameCount),
                    static_cast<long long>(screen->TickCount), screen->Pace.Text().c_str());
    std::fflush(stdout);
}

void EndRunningGame() {
    // A multiplayer game stopped before its start set MissionRunning ends here as well.
    if ((!MissionRunning && MultiplayerGame == 0) || !gameui::Session().GameRunning()) return;
    gameui::Session().EndGame();
    ClearCombatState();
    // Cleared last; a second call then finds no mission and, outside a multiplayer game, returns
    // at once.
    MissionRunning = false;
}

void HideActiveForms() {
    // Relies on Hide to make another form active or none. After 1000 calls the pointer is cleared
    // by force, so the quit cannot hang here.
    for (int32_t i = 0; ActiveForm != nullptr; ++i) {
        if (i >= kMaxFormsToHide) {
            ActiveForm = nullptr;
            break;
        }
        ActiveForm->Hide();
    }
}

} // namespace korv::frontend
