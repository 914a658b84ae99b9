#pragma once
// The start-up's share of the menus: the top-level forms created once (the
// desktop image, the main menu with the screens it opens, the game screen,
// the campaign screen), the first screen the command line asks for, and
// the closing of the forms left active when the message loop has ended.
//
// Two test settings come from the environment: KORV_SCREENSHOT=<png>
// writes the frame presented last before the program quits, and
// KORV_INPUT_SCRIPT=<file> plays input at given frames, one line each:
//   <frame> click <control name>   a left click in the middle of the control
//   <frame> clickat <x> <y>        a left click at that point of the screen
//   <frame> key <virtual key>      a key pressed and released
//   <frame> type <text>            the characters typed
//   <frame> erase <n>              n backspace characters typed
//   <frame> shot <png>             the frame written as a PNG picture
//   <frame> quit                   the quit request
//   <frame> crash <text>           an error with that text thrown on the
//                                  main thread (the program's crash path)
// and, through SDL's event queue as a mouse and keyboard would give them
// (frame pixels; a modifier key held with keydown counts for the clicks
// and keys after it until its keyup):
//   <frame> mousemove <x> <y>      the pointer moves there
//   <frame> leftdown <x> <y>       the left button goes down there (leftup: up)
//   <frame> leftclick <x> <y>      a left click (rightclick: a right click)
//   <frame> doubleclick <x> <y>    a left double click
//   <frame> keydown <virtual key>  the key goes down (keyup: up; press: both)
//   <frame> build <class>          the game starts placing a building of that class
//   <frame> closewindow            the window's close button
// and, for scripts of two programs that meet on the network:
//   <frame> touch <file>           an empty file is written
//   <frame> waitfile <file>        the script holds until the file is there
//   <frame> waitshown <control>    the script holds until the control is visible
//   <frame> waithidden <control>   ... until no control of that name is visible
//   <frame> waitcaption <label> = <text>   ... until a visible label of that
//                                  name shows a caption holding the text (an
//                                  empty text: an empty caption), or a visible
//                                  list box of that name a line holding it
//   <frame> waittick <n>           ... until the game has run to tick n
// (the steps after a wait count their frames from the frame it ended; a wait
// that lasts 240 s of real time says what it waited for on standard error
// and ends the program).
// Lines starting with "#" are comments. With KORV_FRAME_MS the frames have
// a clock of their own, so a script runs the same in every run.
#include <string>
#include <vector>

namespace korv {
struct TStartupSettings;
class TDXControl;
} // namespace korv

namespace korv::frontend {

void CreateTopLevelForms();

// The first screen by the first rule that applies: hosting, a linked game,
// joining (the main menu, then the multiplayer start screen), the
// developer menu, the intro videos (only where "data4.kvp" exists and SKIP
// is not given), else the main menu at once.
enum class TFirstScreen { Host, Link, Join, DeveloperMenu, Intro, MainMenu };
TFirstScreen ChooseFirstScreen(const TStartupSettings& settings, bool introPakExists);
// The mod's intro video after the game's (its player adds ".avi" and
// ".wav"): mods/<folder>/<ModVideo> in the program folder; none without a
// mod, without a name, or for a name that is not a plain file name.
std::string ModIntroVideo(bool modActive, const std::string& modFolder, const std::string& modVideo);
// The main menu (at once without "data4.kvp", else after the intro video),
// or the multiplayer start screen for hosting, joining and a linked game.
void ShowFirstScreen(const TStartupSettings& settings);
// A game started from the menus that still runs at the quit: its tick, end
// kind and state hash, as a developer run of the same mission prints them.
void ReportRunningGame();
// Ends a game that still runs at the quit, while the game's hooks are still
// installed (the objects give their pictures and palettes back).
void EndRunningGame();
// Hides the active forms one by one (at most 1000), then forgets the active form.
void HideActiveForms();

// One line of an input script.
struct TInputStep {
    long long frame = 0;
    std::string action, argument;
};
// Parses a script; a line it cannot read raises korv::Error with its number.
std::vector<TInputStep> ParseInputScript(const std::string& text);
// The script KORV_INPUT_SCRIPT names (none without it); raises korv::Error
// when the file cannot be read or parsed.
std::vector<TInputStep> InputScriptOfEnvironment();
// Plays one step.
void RunInputStep(const TInputStep& step);
// Writes the frame on the display to a PNG file and says so on the output.
void WriteShownFrame(const std::string& file);
// KORV_LOADING_SCREENSHOT=<file>: the loading form's frame after each phase
// it reports is written there, each over the last, so the file ends with
// the final phase.
void InstallLoadingScreenshot();
// Loads that script when KORV_INPUT_SCRIPT is set (raising like
// InputScriptOfEnvironment), and plays its steps due by the frames shown so
// far (the menus' frames and the window mission's run them).
void LoadInputScript();
void RunInputScriptSteps();
// The visible control of that name below the desktop (the topmost one).
TDXControl* FindVisibleControl(const std::u16string& name);

} // namespace korv::frontend
