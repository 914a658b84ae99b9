/*
 * Turns the scripts' calls into modal showings of the team and skill forms. Each form is reused,
 * so a call clears it, fills it, shows it and then reads the choice, in that order. Without a
 * desktop the call goes to ScreenChoices, if there is one.
 */
#include "frontend/team/team_hooks.h"

#include "frontend/headless_choices.h"
#include "frontend/team/review.h"
#include "frontend/team/skills_up.h"
#include "frontend/team/team_form.h"
#include "frontend/team/team_screens.h"
#include "gameui/game_screen.h"

namespace korv::frontend {

void TTeamScreenHooks::ShowTeamSelection(TTeamSelection& s) {
    // With neither a desktop nor ScreenChoices, s is returned unchanged.
    if (Desktop == nullptr) {
        if (ScreenChoices() != nullptr) ScreenChoices()->ShowTeamSelection(s);
        return;
    }
    TTeamForm* f = CreateTeamForm();
    f->Clear();
    f->Rules.team_min = s.minimum;
    f->Rules.team_max = s.maximum;
    for (int32_t c = 1; c <= kTeamClasses; ++c) {
        f->ClassAllowed[c] = s.class_on[c];
        f->Rules.class_min[c] = s.class_min[c];
        f->Rules.class_max[c] = s.class_max[c];
    }
    // The script's lists 0..3 become the form's lists 2..5; flag_b makes a person movable and
    // flag_c allows a class change.
    for (int32_t list = 0; list < 4; ++list)
        for (const TTeamSelection::TPerson& p : s.lists[list]) f->AddPerson(list + 2, p.unit, p.flag_b != 0, p.flag_c != 0);
    f->ShowModal();
    s.chosen = f->ChosenTeam();
}

std::vector<int32_t> TTeamScreenHooks::ShowSkillScreen(const std::string&, const std::vector<int32_t>& people,
                                                       int32_t points) {
    // One entry for each person, in the same order; 0 stands where no skill was chosen.
    std::vector<int32_t> skills(people.size(), 0);
    if (Desktop == nullptr) return ScreenChoices() != nullptr ? ScreenChoices()->ShowSkillScreen(people, points) : skills;
    TSkillsUp* f = CreateSkillsUpForm();
    f->Clear();
    for (int32_t n : people) f->AddPerson(n, points);
    f->ShowModal();
    for (size_t i = 0; i < people.size(); ++i) skills[i] = f->GetChosenSkill(people[i]);
    return skills;
}

void InstallTeamScreens() {
    // Static, because the game screen is given its address.
    static TTeamScreenHooks hooks;
    gameui::SetScreenPresentationHooks(&hooks);
    gameui::ReviewScreenHook = OpenReviewScreen;
}

// Resetting each pointer makes a second call harmless and lets CreateTeamForm build a new form.
void FreeTeamScreens() {
    for (TDXForm** f : {reinterpret_cast<TDXForm**>(&TeamForm), reinterpret_cast<TDXForm**>(&SkillsUpForm),
                        reinterpret_cast<TDXForm**>(&ReviewForm)})
        if (*f != nullptr) {
            (*f)->DestroyTree();
            *f = nullptr;
        }
}

} // namespace korv::frontend
