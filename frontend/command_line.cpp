#include "frontend/command_line.h"

#include <cstdlib>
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

bool FirstScreenAtMenuSize(const TStartupSettings& s) {
    return s.HostedFromCommandLine || s.JoinFromCommandLine || s.LinkGame || s.SkipIntro;
}

} // namespace korv
