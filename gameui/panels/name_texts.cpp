/*
 * Looks up display names in the session's name lists, with a fallback for unknown keys, and builds
 * and posts the diplomacy command line. The name getters go through FindNameValue, which takes the
 * line after the key as its value. They differ in the fallback: base names give an empty text,
 * descriptions the key itself, and character names the key or, in Japanese, a text put together
 * from parts.
 */
#include "gameui/panels/name_texts.h"

#include "behaviour/command_line.h"
#include "behaviour/command_queue.h"
#include "core/datasetup.h"
#include "core/lang.h"
#include "core/widestr.h"
#include "gameui/selection/command_format.h"
#include "session/game_module.h"
#include "world/sides/sides.h"

namespace korv::gameui {

TUnicodeStringList MultiDescriptions;

bool FindNameValue(const TUnicodeStringList& list, const std::u16string& key, std::u16string& value) {
    // A key on the last line has no value line after it and fails like a missing one. On failure
    // value keeps what it held, so callers must test the result before using it.
    const int32_t i = list.IndexOfText(key);
    if (i <= 0 || i + 1 >= list.Count()) return false;
    value = list.Get(i + 1);
    return true;
}

std::u16string GetBaseNameText(const std::u16string& key) {
    if (key.empty()) return {};
    if (key[0] == u'@') {
        if (key.size() == 2 && key[1] >= u'0' && key[1] <= u'9') return GetTeamPlayerNames(key[1] - u'0');
        return {};
    }
    std::u16string value;
    if (!FindNameValue(session::BaseNames, key, value)) return {};
    if (IsJapanese) {
        size_t k = 0;
        while (k < value.size() && (value[k] == 0 || value[k] == u'\t' || value[k] == u'\n' || value[k] == u'\r' ||
                                    value[k] == u' '))
            ++k;
        value.erase(0, k);
    }
    return value;
}

std::u16string GetCharacterName(const std::u16string& key) {
    std::u16string value;
    if (FindNameValue(session::CharacterNames, key, value)) return TrimW(value);
    if (!IsJapanese) return key;
    // The split is at the first blank: "A B C" gives first "A" and surname "B C". A key without a
    // blank counts as surname only.
    const size_t blank = key.find(u' ');
    const std::u16string first = blank == std::u16string::npos ? std::u16string() : key.substr(0, blank);
    const std::u16string surname = blank == std::u16string::npos ? key : key.substr(blank + 1);
    std::u16string out;
    if (!first.empty() && (FindNameValue(session::MaleNameList, first, value) ||
                           FindNameValue(session::FemaleNameList, first, value)))
        out = value + u"\uFF65";
    out += FindNameValue(session::SurnameList, surname, value) ? value : key;
    return out;
}

std::u16string GetMultiDescription(const std::u16string& key) {
    std::u16string value;
    return FindNameValue(MultiDescriptions, key, value) ? value : key;
}

std::string DiplomacyCommandLine(int32_t tick, int32_t a, int32_t b, int32_t c) {
    return FormatTick6(tick) + ">+" + FormatNum4(a) + " " + FormatNum4(b) + " " + FormatNum4(c) + " ";
}

void PostDiplomacyCommand(int32_t a, int32_t b, int32_t c) {
    PostCommand(tcommandstring::From(DiplomacyCommandLine(GameTick, a, b, c)));
}

} // namespace korv::gameui
