#pragma once
// The game program's one pass over its command line and the start-up
// settings it leaves for the display, the sound, the multiplayer screens
// and the ladder client. Switches are compared upper-cased; a switch's
// arguments are the following parameters, taken unchanged, and the ones a
// switch consumes are not examined as switches themselves.
//
// A bad argument is refused rather than guessed: a missing or non-numeric
// number after CUSTOMRES, CUSTOMBPP or KVLINK (or one past 32 bits), a "test"
// join address without test.txt, and a join address that does not read back
// all end the program with a clear text (TCommandLineError, exit code 2).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"

namespace korv {

inline constexpr int kExitBadArgument = 2;
inline constexpr uint16_t kDefaultGamePort = 27963;

class TCommandLineError : public Error {
public:
    using Error::Error;
};

struct TStartupSettings {
    bool LogEnabled = false;
    bool SkipIntro = false;
    bool Windowed = false;
    bool TimeDemo = false;
    std::string TimeDemoMission;
    bool DemoMenu = false;
    bool DeveloperMode = false;
    bool HostedFromCommandLine = false;
    bool JoinFromCommandLine = false;
    // Family 2 (little-endian 16 bits), the port in network byte order, the
    // four address bytes; the rest zero.
    std::array<uint8_t, 16> JoinAddress{};
    bool NoListing = false;
    bool LinkGame = false;
    int32_t LinkGameNumber = 0;
    bool AnimateCreditWater = false;
    bool ClanbaseTest = false;
    bool TextsToTxt = false;
    std::string ClanbaseURL;
    uint8_t CustomBpp = 16;
    std::string ForcedLanguage;
    bool FpsCounterWanted = false;
    bool VSyncDisabled = false;
    // From the global settings, read after the pass.
    bool DisableSounds = false, DisableAsyncMouse = false, DisableVidMem = false, DisableFpsCounter = true;
    // The game sizes the switches ask for, applied after the pass.
    bool Demo800 = false, Demo640 = false, CustomRes = false;
    int32_t CustomWidth = 0, CustomHeight = 0;
};

// The program's settings, written once at start.
extern TStartupSettings StartupSettings;

// The values korv.ini gave before the pass (the pass may override them).
struct TIniStartValues {
    std::string ClanbaseURL;
    std::string Language;
    bool EnableFPSCounter = false;
    bool EnableVSync = true;
};

// Reads test.txt in the program folder for the join address "test"; empty
// when the file is missing or has no first line.
using TTestAddressReader = std::function<std::string()>;

// The pass over the parameters (without the program's own name).
TStartupSettings ParseCommandLine(const std::vector<std::string>& args, const TIniStartValues& ini,
                                  const TTestAddressReader& testAddress);

// The text without every character outside 0..9.
std::string DigitsOnly(const std::string& text);

// Four dotted decimal numbers, optionally ":" and a port; the address must
// read back as the text it came from ("<text> is not valid IP address").
std::array<uint8_t, 16> ParseJoinAddress(const std::string& text, const TTestAddressReader& testAddress);
// "a.b.c.d", with withPort also ":port".
std::string JoinAddressText(const std::array<uint8_t, 16>& address, bool withPort);

// The game size (screen mode 3) the switches ask for: DEMO800, then DEMO640,
// then CUSTOMRES, so the last of these wins; readInt reads the profile's
// "ScreenModeGameW"/"ScreenModeGameH" with a default. False when none asks.
bool RequestedGameSize(const TStartupSettings& s, const std::function<int32_t(const std::string&, int32_t)>& readInt,
                       int32_t& width, int32_t& height);

// The words of the command line that nothing takes, in their order: not a
// switch, an argument of one, a language ("#GER"), a mod ("mod <name>"), a
// developer archive switch or a mission; after RUNMISSION, MULTIPLAYER or
// NETTEST the words belong to that developer mode, which checks them itself.
std::vector<std::string> UnknownSwitches(const std::vector<std::string>& args);
// Whether the command line asks for the list of switches: --help, -h, -?, /?.
bool HelpAsked(const std::vector<std::string>& args);
// The switches with their arguments, one a line, as --help prints them.
std::string SwitchHelp();

// Whether the first screen comes without the intro video (so at the menu
// size): hosting, joining, a linked game or SKIP.
bool FirstScreenAtMenuSize(const TStartupSettings& s);

} // namespace korv
