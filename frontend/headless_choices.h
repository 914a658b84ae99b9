#pragma once
// The player's answers to the campaign screens for a run without a window
// (RUNMISSION … CHOICES <file>): one line per screen, in the order the
// mission's script opens them.
//
//   team 1 3 class 3 1    the team selection: the people at positions 1 and
//                         3 make the team (the people counted over the
//                         screen's four lists in turn, the team's list
//                         second and the people for hire third); person 3
//                         becomes class 1
//   skills 3 1 4          the skill increase: skill 3 for the first person,
//                         1 for the second, 4 for the third, none for more
//
// '#' starts a comment. A class change is made only where the screen would
// offer its button (the person may change class and the class is allowed).
// A screen without its line closes at once, as it does without a window.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "script/builtins/presentation_hooks.h"

namespace korv {

struct TScreenChoice {
    bool team = false; // else the skill screen
    // The team: 1-based positions; class changes as {position, class}.
    std::vector<int32_t> picks;
    std::vector<std::pair<int32_t, int32_t>> classes;
    // The skill screen: the skill (1..4, 0 none) per person.
    std::vector<int32_t> skills;
};

// The choices of a file's text; throws Error naming the line that does not fit.
std::vector<TScreenChoice> ParseScreenChoices(const std::string& text);

// Answers the team selection and the skill screen from the choices in turn
// and prints each answer. The team screens' hooks ask it when there is no
// window (SetScreenChoices).
class TScriptedScreenChoices {
public:
    explicit TScriptedScreenChoices(std::vector<TScreenChoice> choices) : choices_(std::move(choices)) {}
    void ShowTeamSelection(TTeamSelection& screen);
    std::vector<int32_t> ShowSkillScreen(const std::vector<int32_t>& people, int32_t points);
    size_t Used() const { return next_; }

private:
    // The next choice of the kind, or null when the next line is of the other kind or none is left.
    const TScreenChoice* Next(bool team);
    std::vector<TScreenChoice> choices_;
    size_t next_ = 0;
};

// The choices the team screens' hooks answer from without a window; null:
// the screens close at once.
void SetScreenChoices(TScriptedScreenChoices* choices);
TScriptedScreenChoices* ScreenChoices();

} // namespace korv
