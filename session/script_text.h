#pragma once
// The lines scripts show over the map: the "display_strings" list, whose
// elements beginning with "#" name a counter text with placeholders that
// take the following elements.
#include <cstdint>
#include <string>

#include "core/lang.h"
#include "script/value.h"

namespace korv::session {

constexpr int32_t kDisplayLineCount = 15;
struct TDisplayLines {
    std::u16string lines[kDisplayLineCount];
    int32_t count = 0;
};
extern TDisplayLines DisplayLines;
void ClearDisplayLines();

// The counter texts: alternating key lines ("| " + identifier) and texts.
extern TUnicodeStringList CounterTexts;

// Walks the elements of a script list; placeholders take the next one.
struct TListCursor {
    const tvar* items = nullptr;
    int32_t count = 0;
    int32_t next = 0;
    const tvar* Take() { return next < count ? &items[next++] : nullptr; }
};

// The counter text of the key, white, with %c %d %p %s %t expanded from the
// cursor. Replacements are never expanded again; a "%" that ends the text
// stays as it is; "%" before any other character repeats the previous
// placeholder's text of the line.
std::u16string FormatScriptText(const std::string& ident, TListCursor& cursor);

// Rebuilds the display lines from "display_strings" (at most 15); while a
// multiplayer game waits on a failed synchronisation check there is one
// line only.
void UpdateScriptDisplayLines();

inline constexpr char16_t kSyncLostLine[] = u"^FFFFFFSynchronization lost";

} // namespace korv::session
