#include "core/game_ini_check.h"

#include <cstdint>

#include "core/cp1252.h"
#include "core/inifile.h"
#include "core/regtree.h"
#include "platform/net_address.h"

namespace korv {

namespace {

enum class TValue { Text, Number, Address };

struct TKnownKey {
    const char* section;
    const char* key;
    TValue value;
};

// Every key of korv.ini that a reader of the program asks for.
constexpr TKnownKey kKeys[] = {
    {"Main", "Language", TValue::Text},           {"Main", "EnableVSync", TValue::Number},
    {"Main", "EnableFPSCounter", TValue::Number}, {"Main", "ForceFullDraw", TValue::Number},
    {"Main", "DisableMaster", TValue::Number},    {"Main", "DisableClanbase", TValue::Number},
    {"Main", "MasterServerURL", TValue::Text},    {"Main", "ClanbaseURL", TValue::Text},
    {"Main", "IRCHostName", TValue::Text},        {"Main", "IRCChannelName", TValue::Text},
    {"Main", "IRCIdentPort", TValue::Number},     {"Main", "WebConnectTimeout", TValue::Number},
    {"Main", "WebTimeout", TValue::Number},       {"Main", "DeveloperRoot", TValue::Text},
    {"Main", "DiscFolders", TValue::Text},        {"Network", "BindAddress", TValue::Address},
    {"Network", "ServerPort", TValue::Number},    {"Network", "BroadcastAddress", TValue::Address},
};

std::string Line(int32_t number, const std::string& text) {
    return "line " + std::to_string(number) + " \"" + text + "\"";
}

} // namespace

std::vector<std::string> GameIniProblems(const TIniFile& ini) {
    std::vector<std::string> problems;
    for (const auto& [number, text] : ini.DamagedLines())
        problems.push_back(Line(number, text) + " is no [section], key=value line or ; comment; ignored");
    for (const TIniFile::TKeyLine& k : ini.Keys()) {
        const std::string written = Line(k.line, k.key + "=" + k.value);
        bool sectionKnown = false;
        const TKnownKey* known = nullptr;
        for (const TKnownKey& c : kKeys) {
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
        int32_t number = 0;
        uint32_t address = 0;
        if (known->value == TValue::Number && !k.value.empty() && !ParseRegInteger(k.value, number))
            problems.push_back(written + ": " + k.key + " wants a whole number; the default is kept");
        if (known->value == TValue::Address && !k.value.empty() && !platform::ParseIpv4(k.value.c_str(), address))
            problems.push_back(written + ": " + k.key + " wants an address a.b.c.d; the default is kept");
    }
    return problems;
}

} // namespace korv
