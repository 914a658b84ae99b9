// The objective list and the objective block language.
#include "script/builtins/objectives.h"

#include <algorithm>

#include "core/lang.h"
#include "core/cp1252.h"

namespace korv {

std::vector<TObjective> MissionObjectives;
std::vector<std::u16string> ObjectivesDisplay;

namespace {

// Heading texts of the three types.
constexpr int32_t kHeadingText[4] = {0, 625, 627, 626};

// `to` becomes s upper-cased; its storage is kept from line to line.
void UpperInto(const std::string& s, std::string& to) {
    to.assign(s);
    for (char& c : to)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// Compared a character at a time: the keywords are short and most lines
// differ from them in their first letter.
bool StartsWith(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i)
        if (i >= s.size() || s[i] != prefix[i]) return false;
    return true;
}

// What follows a keyword and its one separating character.
std::string After(const std::string& line, size_t keyword) {
    return line.size() > keyword + 1 ? line.substr(keyword + 1) : std::string();
}

struct TTypeWord {
    const char* word;
    int32_t type;
};
// Tested in this order, so "OPTIONALY" before "OPTIONAL".
constexpr TTypeWord kTypeWords[] = {{"MAIN", kObjectiveMain},           {"PRIMARY", kObjectiveMain},
                                    {"SECONDARY", kObjectiveSecondary}, {"ALTERNATIVE", kObjectiveAlternative},
                                    {"OPTIONALY", kObjectiveAlternative}, {"OPTIONAL", kObjectiveAlternative}};


TObjective* FindObjective(const std::string& key) {
    for (TObjective& o : MissionObjectives)
        if (o.params.key == key) return &o;
    return nullptr;
}

} // namespace

void ResetMissionObjectives() {
    MissionObjectives.clear();
    ObjectivesDisplay.clear();
}

void InsertObjective(const TObjective& entry) {
    const auto at = std::find_if(MissionObjectives.begin(), MissionObjectives.end(),
                                 [&](const TObjective& o) { return o.params.type > entry.params.type; });
    MissionObjectives.insert(at, entry);
}

void RebuildObjectivesDisplay() {
    // The lines are written over the last display's, whose storage they keep.
    size_t lines = 0;
    auto next_line = [&]() -> std::u16string& {
        if (lines == ObjectivesDisplay.size()) ObjectivesDisplay.emplace_back();
        return ObjectivesDisplay[lines++];
    };
    int32_t last_type = -1;
    for (TObjective& o : MissionObjectives) {
        if (o.params.type != last_type) {
            last_type = o.params.type;
            const int32_t t = o.params.type;
            std::u16string& heading = next_line();
            heading.assign(1, u'T');
            if (t >= 1 && t <= 3) heading += TextById(kHeadingText[t]);
        }
        std::u16string& line = next_line();
        line.assign(1, static_cast<char16_t>(o.params.state));
        line += o.text;
        if (o.params.state == kObjectiveNew) o.params.state = kObjectiveOld;
    }
    ObjectivesDisplay.resize(lines);
}

std::string ListIndexErrorText(size_t index) { return "List index out of bounds (" + std::to_string(index) + ")"; }

TObjectiveBlockRun RunObjectiveBlock(const TTextList& texts, const std::string& name) {
    TObjectiveBlockRun run;
    const int32_t header = FindTextLine(texts, "# " + name);
    if (header < 0) return run;
    run.found = true;
    std::string line;
    // The line at index i; false past the list's end, which ends the run.
    auto line_at = [&](size_t i) {
        if (i < texts.size()) return true;
        run.past_end = i;
        return false;
    };
    for (size_t i = static_cast<size_t>(header) + 1;; ++i) {
        if (!line_at(i)) break;
        UpperInto(texts[i], line);
        if (line.size() == 1 && line[0] == '#') break;
        if (StartsWith(line, "ADD")) {
            const std::string rest = After(line, 3);
            TObjective entry;
            entry.params.type = kObjectiveSecondary; // an unknown type word sorts last
            entry.params.key = rest;
            bool known = false;
            for (const TTypeWord& w : kTypeWords) {
                if (!StartsWith(rest, w.word)) continue;
                entry.params.type = w.type;
                entry.params.key = After(rest, std::char_traits<char>::length(w.word));
                known = true;
                break;
            }
            if (known)
                run.display = true;
            else
                run.unknown_types.push_back(rest);
            if (!line_at(++i)) break;
            entry.text = Cp1252ToUtf16(texts[i]);
            InsertObjective(entry);
        } else if (StartsWith(line, "OUT")) {
            if (TObjective* o = FindObjective(After(line, 3))) o->params.state = kObjectiveStruckOut;
        } else if (StartsWith(line, "CHG")) {
            if (!line_at(++i)) break;
            if (TObjective* o = FindObjective(After(line, 3))) o->text = Cp1252ToUtf16(texts[i]);
        } else if (StartsWith(line, "DEL")) {
            const std::string key = After(line, 3);
            const auto it = std::find_if(MissionObjectives.begin(), MissionObjectives.end(),
                                         [&](const TObjective& o) { return o.params.key == key; });
            if (it != MissionObjectives.end()) MissionObjectives.erase(it);
        } else if (StartsWith(line, "DND")) {
            run.display = false;
        }
    }
    return run;
}

} // namespace korv
