// Objective and hint files come from mods: the block reader and the hint
// reader must stay inside the line list and end, whatever the lines hold.
// The input is a UTF-16 text file; every "# " line names a block to run and
// every line is looked up as a hint header.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp1252.h"
#include "core/textfile.h"
#include "script/builtins/hints.h"
#include "script/builtins/objectives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    TUniSoubor u;
    UniFileOpenBytes(u, std::vector<uint8_t>(data, data + size));
    TTextList lines;
    const std::u16string_view text = u.text;
    for (size_t start = 0;;) {
        const size_t end = std::min(text.find(u'\r', start), text.size());
        lines.push_back(Utf16ToCp1252(text.substr(start, end - start)));
        if (end == text.size()) break;
        start = end + 1 < text.size() && text[end + 1] == u'\n' ? end + 2 : end + 1;
    }
    ResetMissionObjectives();
    // Each key is looked for through every line: the first 16 lines are the
    // keys, so that the work per input grows with the lines only once.
    const size_t keys = lines.size() < 16 ? lines.size() : 16;
    for (size_t i = 0; i < keys; ++i) {
        if (lines[i].rfind("# ", 0) == 0) {
            const TObjectiveBlockRun run = RunObjectiveBlock(lines, lines[i].substr(2));
            if (run.past_end && *run.past_end < lines.size()) std::abort();
            RebuildObjectivesDisplay();
        }
        std::string key = lines[i], text;
        FindHint(lines, key, text);
        HintKey(static_cast<int32_t>(i % 6), static_cast<int32_t>(i), lines[i]);
    }
    ResetMissionObjectives();
    return 0;
}
