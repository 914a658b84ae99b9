/*
 * Turns a parsed ini file into readable complaints, at most one for each line that cannot take
 * effect as written. Two tables list the settings with the kind and range of their values, and
 * both public checks pass their own table to one shared routine. That routine reports damaged
 * lines first and key lines after them, so the result is not in line order throughout. The mod
 * check then looks at the file as a whole.
 */
#include "core/game_ini_check.h"

#include <cstdint>
#include <map>
#include <span>

#include "core/cp1252.h"
#include "core/decimal.h"
#include "core/inifile.h"
#include "core/regtree.h"
#include "platform/error.h"
#include "platform/net_address.h"

namespace korv {

namespace {

enum class TValue { Text, Number, Address, Version };

// A row without a range gets the whole int32_t span, so the range test cannot fail for it. The
// bounds are used for Number values alone.
struct TKnownKey {
    const char* section;
    const char* key;
    TValue value;
    // The range a number must lie in.
    int32_t low = INT32_MIN, high = INT32_MAX;
};

// Every key of korv.ini that a reader of the program asks for.
constexpr TKnownKey kGameKeys[] = {
    {"Main", "Language", TValue::Text},
    {"Main", "EnableVSync", TValue::Number},
    {"Main", "EnableFPSCounter", TValue::Number},
    {"Main", "ForceFullDraw", TValue::Number},
    {"Main", "DisableMaster", TValue::Number},
    {"Main", "DisableClanbase", TValue::Number},
    {"Main", "MasterServerURL", TValue::Text},
    {"Main", "ClanbaseURL", TValue::Text},
    {"Main", "IRCHostName", TValue::Text},
    {"Main", "IRCChannelName", TValue::Text},
    {"Main", "IRCIdentPort", TValue::Number, 0, 65535},
    {"Main", "WebConnectTimeout", TValue::Number, 1, INT32_MAX},
    {"Main", "WebTimeout", TValue::Number, 1, INT32_MAX},
    {"Main", "DeveloperRoot", TValue::Text},
    {"Main", "DiscFolders", TValue::Text},
    {"Network", "BindAddress", TValue::Address},
    {"Network", "ServerPort", TValue::Number, 1, 65535},
    {"Network", "BroadcastAddress", TValue::Address},
};

// Every key of a mod's ini file that a reader of the program asks for.
constexpr TKnownKey kModKeys[] = {
    {"Main", "Mod_Ver", TValue::Version},
    {"Main", "Mod", TValue::Text},
    {"Main", "ModVideo", TValue::Text},
    {"Main", "Mod_Music", TValue::Text},
    {"Main", "Mod_Ver_Align", TValue::Number},
    {"Main", "CreditsDark1", TValue::Number},
    {"Main", "CreditsDark2", TValue::Number},
    {"Main", "CreditsChange1", TValue::Number},
    {"Main", "CreditsChange2", TValue::Number},
    {"Main", "Req_Ver", TValue::Text},
    {"Main", "Multi_Name", TValue::Text},
};

// The text passes through ShownLineText so that a damaged line cannot put raw control bytes into
// the message.
std::string Line(int32_t number, const std::string& text) {
    return "line " + std::to_string(number) + " \"" + ShownLineText(text) + "\"";
}

// Must stay the same test as in TIniFile::Parse: it tells a line refused for its bytes from one
// refused for its form. The bytes are taken as unsigned because those from 0x80 up are text, and
// as negative chars they would compare below 0x20.
bool HoldsControlByte(const std::string& text) {
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
    return false;
}

// Works on a copy, in which "1,2" becomes "1.2" before the conversion; the Error thrown for a bad
// number becomes false.
bool IsVersion(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    try {
        StrToFloatDot(text);
        return true;
    } catch (const Error&) {
        return false;
    }
}

std::vector<std::string> IniProblems(const TIniFile& ini, std::span<const TKnownKey> keys) {
    std::vector<std::string> problems;
    for (const auto& [number, text] : ini.DamagedLines())
        problems.push_back(Line(number, text) + (HoldsControlByte(text)
                                                     ? " holds a byte that is no text (a damaged file); ignored"
                                                     : " is no [section], key=value line or ; comment; ignored"));
    std::map<std::string, int32_t> first_line;
    for (const TIniFile::TKeyLine& k : ini.Keys()) {
        const std::string written = Line(k.line, k.key + "=" + k.value);
        bool sectionKnown = false;
        const TKnownKey* known = nullptr;
        // Any row of the section sets sectionKnown, even when its key differs, so a misspelt key
        // and an unknown section get different complaints.
        for (const TKnownKey& c : keys) {
            if (AsciiUpper(c.section) != AsciiUpper(k.section)) continue;
            sectionKnown = true;
            if (AsciiUpper(c.key) == AsciiUpper(k.key)) known = &c;
        }
        if (!sectionKnown) {
            problems.push_back(written + " stands in the section [" + k.section + "], which no setting uses; ignored");
            continue;
        }
        if (known == nullptr) {
            problems.push_back(written + ": no setting of [" + k.section + "] is called " + k.key + "; ignored");
            continue;
        }
        const auto [at, added] = first_line.emplace(AsciiUpper(k.section) + "\n" + AsciiUpper(k.key), k.line);
        if (!added) {
            problems.push_back(written + ": " + k.key + " was given at line " + std::to_string(at->second) +
                               " already, which counts; ignored");
            continue;
        }
        // An empty value draws no complaint of its own, but its line is already recorded, so a
        // later line of the same key is still reported as a repeat.
        if (k.value.empty()) continue;
        int32_t number = 0;
        uint32_t address = 0;
        // The range is tested only after a successful parse: ServerPort=70000 parses and then
        // fails against 65535.
        if (known->value == TValue::Number && !ParseRegInteger(k.value, number))
            problems.push_back(written + ": " + k.key + " wants a whole number; the default is kept");
        else if (known->value == TValue::Number && (number < known->low || number > known->high))
            problems.push_back(written + ": " + k.key + " wants a whole number from " + std::to_string(known->low) +
                               " to " + std::to_string(known->high) + "; the default is kept");
        if (known->value == TValue::Address && !platform::ParseIpv4(k.value.c_str(), address))
            problems.push_back(written + ": " + k.key + " wants an address a.b.c.d; the default is kept");
        if (known->value == TValue::Version && !IsVersion(k.value))
            problems.push_back(written + ": " + k.key + " wants a version number such as 1.2; taken as 1");
    }
    return problems;
}

} // namespace

// Each half of the byte picks one digit, so 0x1B gives 1 and 11 and is shown as \x1B.
std::string ShownLineText(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string shown;
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            shown += "\\x";
            shown.push_back(digits[c >> 4]);
            shown.push_back(digits[c & 15]);
        } else {
            shown.push_back(static_cast<char>(c));
        }
    }
    return shown;
}

std::vector<std::string> GameIniProblems(const TIniFile& ini) { return IniProblems(ini, kGameKeys); }

std::vector<std::string> ModIniProblems(const TIniFile& ini) {
    std::vector<std::string> problems = IniProblems(ini, kModKeys);
    // A mod's file names the mod: one that is there and says nothing (cut
    // to nothing, or its lines lost) leaves every value at its default,
    // the name "Unknown Name" and the required version that keeps the main
    // menu's multiplayer button off among them. Damaged lines are named
    // above already.
    bool main = false;
    // A bare [Main] header does not count, since Keys() lists key lines alone; a misspelt key
    // under it does.
    for (const TIniFile::TKeyLine& k : ini.Keys()) main = main || AsciiUpper(k.section) == "MAIN";
    // Loaded() is false for a missing or oversized file, so neither is called empty here.
    if (ini.Loaded() && !main && ini.DamagedLines().empty())
        problems.push_back("holds no key of [Main] (an empty or damaged file); every setting keeps its default");
    return problems;
}

} // namespace korv
