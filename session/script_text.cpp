/*
 * Turns a script's list of display strings into the lines shown over the map.
 * UpdateScriptDisplayLines walks the list with one cursor: a plain element becomes a line as it
 * stands, while one starting with "#" goes to FormatScriptText, which looks up its template and
 * pulls arguments through that same cursor. Elements taken as arguments therefore don't become
 * lines of their own.
 */
#include "session/script_text.h"

#include "behaviour/sync_check.h"
#include "platform/codepage.h"
#include "script/game_state.h"
#include "session/clock_text.h"
#include "world/info/info_format.h"
#include "world/sides/sides.h"

namespace korv::session {

// Only the first count entries are current; an update lowers count without clearing the older
// texts behind it.
TDisplayLines DisplayLines;
TUnicodeStringList CounterTexts;

namespace {

constexpr char16_t kWhite[] = u"^FFFFFF";

std::u16string Wide(const std::string& text) { return platform::Cp1252ToUtf16(text); }
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The first matching key wins. Stopping one short of the end means a key on the last line, with no
// text after it, counts as not found and gives an empty text.
std::u16string CounterText(const std::string& ident) {
    const std::u16string key = u"| " + Wide(ident);
    for (int32_t i = 0; i + 1 < CounterTexts.Count(); ++i)
        if (CounterTexts.Get(i) == key) return CounterTexts.Get(i + 1);
    return {};
}

// The replacement of one placeholder; false for an unknown letter.
bool Expand(char16_t letter, TListCursor& cursor, std::u16string& out) {
    // An unknown letter leaves the cursor where it is, so it uses up no list element.
    const tvar* e = nullptr;
    switch (letter) {
    case u'c': e = cursor.Take(); out = e != nullptr ? GetSideColorMarkupChecked(var_to_int(*e)) : kWhite; return true;
    case u'd': e = cursor.Take(); out = Ascii(std::to_string(e != nullptr ? var_to_int(*e) : 0)); return true;
    case u'p': e = cursor.Take(); out = e != nullptr ? GetTeamPlayerNames(var_to_int(*e)) : u""; return true;
    case u's': e = cursor.Take(); out = e != nullptr ? Wide(var_to_string(*e)) : u""; return true;
    case u't': e = cursor.Take(); out = Ascii(TicksToClockText(e != nullptr ? var_to_int(*e) : 0)); return true;
    default: return false;
    }
}

} // namespace

void ClearDisplayLines() {
    for (auto& line : DisplayLines.lines) line.clear();
    DisplayLines.count = 0;
}

std::u16string FormatScriptText(const std::string& ident, TListCursor& cursor) {
    std::u16string text = CounterText(ident);
    size_t start = 0;
    while (start < text.size() && text[start] == u' ') ++start;
    text = kWhite + text.substr(start);
    std::u16string previous;
    size_t pos = 0;
    for (;;) {
        const size_t p = text.find(u'%', pos);
        if (p == std::u16string::npos || p + 1 >= text.size()) break;
        std::u16string replacement;
        if (Expand(text[p + 1], cursor, replacement))
            previous = replacement;
        else
            replacement = previous;
        text.replace(p, 2, replacement);
        // Scanning goes on behind the inserted text: in "^FFFFFF%d left" with 12, p is 7 and pos
        // becomes 9, the space before "left".
        pos = p + replacement.size();
    }
    return text;
}

void UpdateScriptDisplayLines() {
    DisplayLines.count = 0;
    if (MultiplayerGame != 0 && SyncFailure() != nullptr) {
        DisplayLines.lines[0] = kSyncLostLine;
        DisplayLines.count = 1;
        return;
    }
    const tvar& list = ScriptGameState.display_strings;
    // A value that is not a list gets a count of 0 and so yields no lines.
    TListCursor cursor{list_items(list), list.kind == vk_list ? list.small : 0, 0};
    while (DisplayLines.count < kDisplayLineCount) {
        const tvar* e = cursor.Take();
        if (e == nullptr) break;
        const std::string s = var_to_string(*e);
        DisplayLines.lines[DisplayLines.count++] =
            !s.empty() && s[0] == '#' ? FormatScriptText(s.substr(1), cursor) : Wide(s);
    }
}

} // namespace korv::session
