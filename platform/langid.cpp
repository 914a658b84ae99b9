/*
 * Maps a locale name to a Windows language identifier by a linear search of a fixed table. The
 * name is cut into language and region, each brought to the letter case the table uses, and the
 * first row of a language serves regions that have no row. The environment lookup hands the first
 * non-empty variable to the same parser, and both fall back to 0x0409.
 */
#include "platform/langid.h"

#include <cstdlib>
#include <string>

namespace korv::platform {
namespace {

struct TLocaleLangId {
    const char* language;
    const char* region; // "" for the language's main form
    uint16_t id;
};

// The main form of each language comes first.
constexpr TLocaleLangId kLangIds[] = {
    {"en", "", 0x0409}, {"en", "GB", 0x0809}, {"en", "AU", 0x0C09}, {"en", "CA", 0x1009},
    {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"de", "", 0x0407}, {"de", "CH", 0x0807},
    {"de", "AT", 0x0C07}, {"de", "LU", 0x1007}, {"de", "LI", 0x1407}, {"fr", "", 0x040C},
    {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C}, {"es", "", 0x0C0A},
    {"es", "MX", 0x080A}, {"it", "", 0x0410}, {"it", "CH", 0x0810}, {"nl", "", 0x0413},
    {"nl", "BE", 0x0813}, {"pt", "", 0x0816}, {"pt", "BR", 0x0416}, {"pl", "", 0x0415},
    {"cs", "", 0x0405}, {"sk", "", 0x041B}, {"hu", "", 0x040E}, {"ru", "", 0x0419},
    {"uk", "", 0x0422}, {"sv", "", 0x041D}, {"da", "", 0x0406}, {"nb", "", 0x0414},
    {"no", "", 0x0414}, {"fi", "", 0x040B}, {"el", "", 0x0408}, {"tr", "", 0x041F},
    {"ja", "", 0x0411}, {"ko", "", 0x0412}, {"zh", "", 0x0804}, {"zh", "TW", 0x0404},
    {"zh", "HK", 0x0C04}, {"sl", "", 0x0424}, {"hr", "", 0x041A}, {"ro", "", 0x0418},
    {"bg", "", 0x0402}, {"lt", "", 0x0427}, {"lv", "", 0x0426}, {"et", "", 0x0425},
};

// Changes ASCII letters only, so the result does not depend on the C locale.
std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return r;
}

std::string Upper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return r;
}

} // namespace

uint16_t LangIdFromLocale(std::string_view locale) {
    // "de_AT.UTF-8" is cut at 5 to "de_AT", then at 2 into "de" and "AT". Where no separator is
    // found, substr takes the whole name.
    const size_t end = locale.find_first_of(".@");
    const std::string_view name = locale.substr(0, end);
    const size_t sep = name.find_first_of("_-");
    const std::string language = Lower(name.substr(0, sep));
    const std::string region = sep == std::string_view::npos ? std::string() : Upper(name.substr(sep + 1));
    uint16_t main = 0;
    for (const TLocaleLangId& e : kLangIds) {
        if (language != e.language)
            continue;
        // Zero can stand for no match yet because no row has that id. "en_US" has no row of its
        // own and ends with the first "en" row, 0x0409, while "de_AT" returns 0x0C07 from its own
        // row.
        if (main == 0)
            main = e.id;
        if (!region.empty() && region == e.region)
            return e.id;
    }
    return main != 0 ? main : uint16_t{0x0409};
}

uint16_t SystemLangId() {
    // The first non-empty variable decides alone: LC_ALL=C gives 0x0409 even when LANG names a
    // known language.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v)
            return LangIdFromLocale(v);
    return 0x0409;
}

} // namespace korv::platform
