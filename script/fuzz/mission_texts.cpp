// Mission texts come from mods: every lookup of the dialogue, question,
// result and medal built-ins must stay inside the text list, whatever its
// lines hold. The first line of the input is the identifier, the others
// are the text list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "script/builtins/mission_texts.h"
#include "script/builtins/result_builtins.h"
#include "script/game_state.h"
#include "script/session_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    const std::string input(reinterpret_cast<const char*>(data), size);
    TTextList lines;
    size_t from = 0;
    while (from <= input.size()) {
        const size_t end = input.find('\n', from);
        lines.push_back(input.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    const std::string id = lines.front();
    lines.erase(lines.begin());
    std::string text, question;
    std::vector<std::string> answers;
    FindSpokenLine(lines, id, text);
    FindQuestion(lines, id, question, answers);
    FindResultText(lines, id);
    for (int32_t variant = -1; variant <= 3; ++variant) {
        FindMedalText(lines, id, true, variant);
        FindMedalText(lines, id, false, variant);
    }
    // The victory record over the same list, with medals of that name.
    ScriptSession.texts = std::move(lines);
    for (tvar* medals : {static_cast<tvar*>(&ScriptGameState.gained_medals),
                         static_cast<tvar*>(&ScriptGameState.missing_medals)}) {
        set_var_empty_list(*medals);
        for (int32_t n = 0; n < 3; ++n) {
            tlocalvar pair;
            set_var_empty_list(pair);
            tlocalvar name;
            set_var_text(name, id);
            list_append_var(pair, name);
            list_append_int(pair, n + 1);
            list_append_var(*medals, pair);
        }
    }
    BuildMissionResult(id);
    // Nothing of this input is kept: an input that leaves more blocks than it
    // frees makes libFuzzer run it again and search the heap for leaks.
    ScriptSession.texts = TTextList();
    set_var_empty_list(ScriptGameState.gained_medals);
    set_var_empty_list(ScriptGameState.missing_medals);
    return 0;
}
