/*
 * Turns a text of screen answers into a list and plays it back while a mission runs.
 * ParseScreenChoices checks every line up front, so a bad file fails before any screen is
 * answered. TScriptedScreenChoices then moves one index through the list, and both screen methods
 * draw from it through Next, so the order of the lines must match the order of the screens.
 */
#include "frontend/headless_choices.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "behaviour/orders/finish_activity.h"
#include "platform/error.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Not owned: whoever sets it must keep the object alive until it is replaced or set to null.
TScriptedScreenChoices* g_choices = nullptr;

// Takes a word only when all of it is a number within low to high, and leaves out untouched
// otherwise. A number too big for long is clamped by strtol and then fails the range check.
bool ReadNumber(const std::string& word, int32_t low, int32_t high, int32_t& out) {
    char* end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != 0 || n < low || n > high) return false;
    out = static_cast<int32_t>(n);
    return true;
}

// The people of the screen's four lists in turn (the built-in's lists 2 to
// 5: the team is list 3, the people for hire list 4).
std::vector<const TTeamSelection::TPerson*> Offered(const TTeamSelection& s) {
    // The pointers lead into the screen's own lists, so they hold only while those lists are not
    // changed.
    std::vector<const TTeamSelection::TPerson*> out;
    for (const int32_t list : {0, 1, 2, 3})
        for (const TTeamSelection::TPerson& p : s.lists[list]) out.push_back(&p);
    return out;
}

} // namespace

void SetScreenChoices(TScriptedScreenChoices* choices) { g_choices = choices; }
TScriptedScreenChoices* ScreenChoices() { return g_choices; }

std::vector<TScreenChoice> ParseScreenChoices(const std::string& text) {
    std::vector<TScreenChoice> out;
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines count too, so the number in an error matches the line in the text.
    for (int32_t number = 1; std::getline(in, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        const auto fault = [number](const std::string& what) {
            return Error("Choices: line " + std::to_string(number) + ": " + what);
        };
        TScreenChoice c;
        if (w[0] == "team") {
            c.team = true;
            size_t i = 1;
            for (int32_t n = 0; i < w.size() && w[i] != "class"; ++i) {
                if (!ReadNumber(w[i], 1, 2000, n)) throw fault("\"" + w[i] + "\" is no position");
                c.picks.push_back(n);
            }
            // Steps over the word "class" and reads pairs. For "team 1 3 class 3 1" the first loop
            // stops at index 3, and this one reads indexes 4 and 5 as position 3, class 1. Without
            // "class" the index is already past the end and nothing runs.
            for (++i; i < w.size(); i += 2) {
                int32_t at = 0, cls = 0;
                if (i + 1 >= w.size() || !ReadNumber(w[i], 1, 2000, at) || !ReadNumber(w[i + 1], 1, 21, cls))
                    throw fault("a class change is a position and a class 1 to 21");
                c.classes.emplace_back(at, cls);
            }
        } else if (w[0] == "skills") {
            for (size_t i = 1; i < w.size(); ++i) {
                int32_t n = 0;
                if (!ReadNumber(w[i], 0, 4, n)) throw fault("\"" + w[i] + "\" is no skill 0 to 4");
                c.skills.push_back(n);
            }
        } else {
            throw fault("\"team\" or \"skills\" expected, but \"" + w[0] + "\" found");
        }
        out.push_back(std::move(c));
    }
    return out;
}

const TScreenChoice* TScriptedScreenChoices::Next(bool team) {
    // A choice of the other kind is not used up: if a skill screen opens while a team line is
    // next, that screen gets null and the line waits for the next team screen.
    if (next_ >= choices_.size() || choices_[next_].team != team) {
        std::printf("KorvFull: %s screen without its choice closes at once\n", team ? "team" : "skill");
        return nullptr;
    }
    return &choices_[next_++];
}

void TScriptedScreenChoices::ShowTeamSelection(TTeamSelection& s) {
    const TScreenChoice* c = Next(true);
    if (c == nullptr) return;
    const std::vector<const TTeamSelection::TPerson*> offered = Offered(s);
    std::string shown;
    // Cleared only once a choice was found; without one the screen's chosen list stays as it came.
    s.chosen.clear();
    for (const int32_t at : c->picks)
        if (at <= static_cast<int32_t>(offered.size())) {
            s.chosen.push_back(offered[static_cast<size_t>(at - 1)]->unit);
            shown += ' ' + std::to_string(s.chosen.back());
        }
    // Positions count over the offered people, not over the picks, so someone left out of the team
    // can change class as well. Positions past the end are skipped.
    for (const auto& [at, cls] : c->classes) {
        if (at > static_cast<int32_t>(offered.size())) continue;
        const TTeamSelection::TPerson* p = offered[static_cast<size_t>(at - 1)];
        tclovek* h = AsHuman(GetObjectByNumber(p->unit));
        if (h == nullptr || p->flag_c == 0 || !s.class_on[cls]) continue;
        SetHumanClass(h, cls);
        shown += ", unit " + std::to_string(p->unit) + " class " + std::to_string(cls);
    }
    std::printf("KorvFull: team selection \"%s\": chosen%s\n", s.title.c_str(), shown.c_str());
}

std::vector<int32_t> TScriptedScreenChoices::ShowSkillScreen(const std::vector<int32_t>& people, int32_t points) {
    // One entry per person, 0 where the choice names none. With two people, "skills 3 1 4" gives 3
    // and 1, and the 4 is ignored.
    std::vector<int32_t> skills(people.size(), 0);
    const TScreenChoice* c = Next(false);
    if (c == nullptr) return skills;
    std::string shown;
    for (size_t i = 0; i < people.size(); ++i) {
        if (i < c->skills.size()) skills[i] = c->skills[i];
        shown += ' ' + std::to_string(people[i]) + ':' + std::to_string(skills[i]);
    }
    // The points only reach this printed line, by whole division (90 prints as 3); they do not
    // limit the skills returned.
    std::printf("KorvFull: skill increase of %d points each:%s\n", points / 30, shown.c_str());
    return skills;
}

} // namespace korv
