#include "frontend/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "core/cp1252.h"

namespace korv {

TStartupSettings StartupSettings;

namespace {

// A whole decimal integer of 32 bits with an optional sign; false otherwise.
bool ToInt32(std::string_view text, int64_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        if (v > 0x80000000LL) return false;
    }
    if (negative) v = -v;
    if (v > 0x7FFFFFFFLL) return false;
    value = v;
    return true;
}

// The number after a switch; a missing or bad one ends the program.
int32_t NumberArgument(const std::vector<std::string>& args, size_t index, const char* name, bool digitsOnly) {
    int64_t v = 0;
    if (index >= args.size() || !ToInt32(digitsOnly ? DigitsOnly(args[index]) : args[index], v))
        throw TCommandLineError(std::string("invalid argument for ") + name);
    return static_cast<int32_t>(v);
}

// A number for the address reader: 0 when it is not one.
int32_t NumberOrZero(std::string_view text, int32_t otherwise) {
    int64_t v = 0;
    return ToInt32(text, v) ? static_cast<int32_t>(v) : otherwise;
}

} // namespace

std::string DigitsOnly(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

std::string JoinAddressText(const std::array<uint8_t, 16>& a, bool withPort) {
    std::string s;
    for (int i = 4; i < 8; ++i) {
        if (i > 4) s += '.';
        s += std::to_string(a[i]);
    }
    if (withPort) {
        s += ':';
        s += std::to_string(a[2] << 8 | a[3]);
    }
    return s;
}

std::array<uint8_t, 16> ParseJoinAddress(const std::string& given, const TTestAddressReader& testAddress) {
    std::string fromTest;
    if (given == "test") {
        fromTest = testAddress ? testAddress() : std::string();
        if (fromTest.empty()) throw TCommandLineError("invalid argument for /J");
    }
    const std::string& text = given == "test" ? fromTest : given;
    std::array<uint8_t, 16> a{};
    a[0] = 2;
    a[2] = static_cast<uint8_t>(kDefaultGamePort >> 8);
    a[3] = static_cast<uint8_t>(kDefaultGamePort & 0xFF);
    std::string_view rest = text;
    for (int i = 0; i < 3; ++i) {
        const size_t dot = rest.find('.');
        a[4 + i] = static_cast<uint8_t>(NumberOrZero(rest.substr(0, dot), 0));
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    const size_t colon = rest.find(':');
    a[7] = static_cast<uint8_t>(NumberOrZero(rest.substr(0, colon), 0));
    if (colon != std::string_view::npos) {
        const auto port = static_cast<uint16_t>(NumberOrZero(rest.substr(colon + 1), kDefaultGamePort));
        a[2] = static_cast<uint8_t>(port >> 8);
        a[3] = static_cast<uint8_t>(port & 0xFF);
    }
    if (JoinAddressText(a, false) != text && JoinAddressText(a, true) != text)
        throw TCommandLineError(text + " is not valid IP address");
    return a;
}

TStartupSettings ParseCommandLine(const std::vector<std::string>& args, const TIniStartValues& ini,
                                  const TTestAddressReader& testAddress) {
    TStartupSettings s;
    s.ClanbaseURL = ini.ClanbaseURL;
    s.ForcedLanguage = ini.Language;
    s.FpsCounterWanted = ini.EnableFPSCounter;
    s.VSyncDisabled = !ini.EnableVSync;
    int skip = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (skip > 0) {
            --skip;
            continue;
        }
        const std::string upper = AsciiUpper(args[i]);
        const std::string_view p = upper; // compared by length first
        const auto next = [&](size_t k) { return i + k < args.size() ? args[i + k] : std::string(); };
        if (p == "LOG") s.LogEnabled = true;
        if (p == "SKIP") s.SkipIntro = true;
        if (p == "WINDOW") s.Windowed = true;
        if (p == "TIMEDEMO") {
            s.TimeDemo = true;
            s.TimeDemoMission = next(1);
        }
        if (p == "DEMOMENU") s.DemoMenu = true;
        if (p == "DEMO800") s.Demo800 = true;
        if (p == "DEMO640") s.Demo640 = true;
        if (p == "DEVMODE") s.DeveloperMode = true;
        if (p == "/H") s.HostedFromCommandLine = true;
        if (p == "/J") {
            s.JoinFromCommandLine = true;
            if (i + 2 >= args.size()) throw TCommandLineError("invalid argument for /J");
            s.JoinAddress = ParseJoinAddress(args[i + 2], testAddress);
            skip = 2;
            continue;
        }
        if (p == "NOLISTING") s.NoListing = true;
        if (p == "KVLINK") {
            s.LinkGame = true;
            s.LinkGameNumber = NumberArgument(args, i + 1, "KVLINK", true);
            skip = 1;
            continue;
        }
        if (p == "ANIMATECREDITWATER") s.AnimateCreditWater = true;
        if (p == "CBTEST") s.ClanbaseTest = true;
        if (p == "TXTBINTOTXT") s.TextsToTxt = true;
        if (p == "CLANBASEURL") {
            s.ClanbaseURL = next(1);
            skip = 1;
        }
        if (p == "CUSTOMRES") {
            s.CustomRes = true;
            s.CustomWidth = NumberArgument(args, i + 1, "CUSTOMRES", false);
            s.CustomHeight = NumberArgument(args, i + 2, "CUSTOMRES", false);
            skip = 2;
        }
        if (p == "CUSTOMBPP") {
            const auto bpp = static_cast<uint8_t>(NumberArgument(args, i + 1, "CUSTOMBPP", false) & 0xFF);
            s.CustomBpp = bpp == 16 || bpp == 24 ? bpp : 16;
            skip = 1;
        }
        if (p == "FORCEINSTLANG") {
            s.ForcedLanguage = AsciiUpper(next(1));
            skip = 1;
        }
        if (p == "ENABLEFPSCOUNTER") s.FpsCounterWanted = true;
        if (p == "DISABLEFPSCOUNTER") s.FpsCounterWanted = false;
        if (p == "ENABLEVSYNC") s.VSyncDisabled = false;
        if (p == "DISABLEVSYNC") s.VSyncDisabled = true;
    }
    return s;
}

bool RequestedGameSize(const TStartupSettings& s, const std::function<int32_t(const std::string&, int32_t)>& readInt,
                       int32_t& width, int32_t& height) {
    const auto profile = [&](int32_t w, int32_t h) {
        width = readInt ? readInt("ScreenModeGameW", w) : w;
        height = readInt ? readInt("ScreenModeGameH", h) : h;
    };
    if (s.Demo800) profile(800, 600);
    if (s.Demo640) profile(640, 480);
    if (s.CustomRes) width = s.CustomWidth, height = s.CustomHeight;
    return s.Demo800 || s.Demo640 || s.CustomRes;
}

namespace {

// A switch of the command line and the number of parameters after it that are its arguments.
struct TSwitchWords {
    const char* word;
    int arguments;
    const char* help;
};

constexpr TSwitchWords kSwitches[] = {
    {"LOG", 0, "write the log channels (LOG_<host>_<channel>.txt)"},
    {"SKIP", 0, "no intro videos: the main menu at once"},
    {"WINDOW", 0, "a window in place of the full screen"},
    {"TIMEDEMO", 1, "<mission>: the timing demonstration of a mission"},
    {"DEMOMENU", 0, "the demonstration menu first"},
    {"DEMO800", 0, "the game screen at the profile's game size, else 800 x 600"},
    {"DEMO640", 0, "the game screen at the profile's game size, else 640 x 480"},
    {"ROVUDUDIR", 0, "mark this copy as a second one when another copy runs"},
    {"DEVMODE", 0, "the developer keys"},
    {"/H", 0, "host a multiplayer game at once"},
    {"/J", 2, "<x> <a.b.c.d[:port]>: join a multiplayer game at once"},
    {"NOLISTING", 0, "a hosted game is not announced to the master server"},
    {"KVLINK", 1, "<number>: join an Internet game by its number"},
    {"ANIMATECREDITWATER", 0, "the water of the credits moves"},
    {"CBTEST", 0, "the clan ladder's test mode"},
    {"TXTBINTOTXT", 0, "write the language texts to LangBinTxt<code>.txt"},
    {"CLANBASEURL", 1, "<url>: the clan ladder's address"},
    {"CUSTOMRES", 2, "<width> <height>: the game screen's size"},
    {"CUSTOMBPP", 1, "<16|24>: the colour depth"},
    {"FORCEINSTLANG", 1, "<code>: the language of the installation (GER, ...)"},
    {"ENABLEFPSCOUNTER", 0, "show the statistics line"},
    {"DISABLEFPSCOUNTER", 0, "hide the statistics line"},
    {"ENABLEVSYNC", 0, "wait for the vertical blank"},
    {"DISABLEVSYNC", 0, "do not wait for the vertical blank"},
    {"PURN", 0, "the menus at 1024 x 768"},
    {"MOD", 1, "<name>: start with the mod of the folder mods/<name>"},
    {"MISSION", 1, "<mission>: developer: the mission in the window"},
};

// Developer modes whose own readers take the rest of the command line.
constexpr const char* kModes[] = {"RUNMISSION", "MULTIPLAYER", "NETTEST"};

// The developer archive builders, read from the first parameters only.
bool ArchiveBuilderSwitch(const std::string& word, size_t index) {
    if (index == 0 && (word == "make_sound" || word == "make_intros" || word == "make_facepak")) return true;
    const std::string lower = AsciiLower(word);
    return index < 3 && (lower == "make_missions" || lower == "make_common");
}

} // namespace

std::vector<std::string> UnknownSwitches(const std::vector<std::string>& args) {
    std::vector<std::string> unknown;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string upper = AsciiUpper(args[i]);
        if (std::find(std::begin(kModes), std::end(kModes), upper) != std::end(kModes)) break;
        if (upper.size() > 1 && upper[0] == '#') continue; // a language
        if (ArchiveBuilderSwitch(args[i], i)) continue;
        const TSwitchWords* known = nullptr;
        for (const TSwitchWords& s : kSwitches)
            if (upper == s.word) known = &s;
        if (known == nullptr) {
            unknown.push_back(args[i]);
            continue;
        }
        i += static_cast<size_t>(known->arguments);
    }
    return unknown;
}

bool HelpAsked(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h" || a == "-?" || a == "/?") return true;
    return false;
}

std::string SwitchHelp() {
    std::string text = "Usage: KorvFull [switch ...]   (switches in any letter case)\n";
    for (const TSwitchWords& s : kSwitches) {
        std::string word = s.word;
        if (word == "MOD") word = "mod";
        text += "  " + word + (word.size() < 19 ? std::string(19 - word.size(), ' ') : std::string(" ")) + s.help + "\n";
    }
    text += "  #<code>            the language of that code (#GER, #ENG)\n";
    text += "Developer modes: RUNMISSION <mission> [ticks] ..., MULTIPLAYER HOST|JOIN ..., NETTEST HOST|JOIN ...\n";
    return text;
}

bool FirstScreenAtMenuSize(const TStartupSettings& s) {
    return s.HostedFromCommandLine || s.JoinFromCommandLine || s.LinkGame || s.SkipIntro;
}

} // namespace korv
