#pragma once
// The mission's objective list and the objective blocks of the mission text
// list that change it. The list lasts the whole game and goes into saved
// games; the objectives window shows its display list. Mission texts come
// from mods: a block is read only inside the text list.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "script/builtins/mission_texts.h"

namespace korv {

// Objective types; the list is kept sorted by them.
constexpr int32_t kObjectiveMain = 1, kObjectiveAlternative = 2, kObjectiveSecondary = 3;
// Objective states.
constexpr char kObjectiveNew = 'N', kObjectiveOld = 'O', kObjectiveStruckOut = 'X';

struct tobjective_params {
    int32_t type = kObjectiveMain;
    char state = kObjectiveNew;
    std::string key; // upper-cased
    bool operator==(const tobjective_params&) const = default;
};

struct TObjective {
    std::u16string text;
    tobjective_params params;
    bool operator==(const TObjective&) const = default;
};

// The objectives of the game, in type order.
extern std::vector<TObjective> MissionObjectives;
// The lines the objectives window shows: a heading line "T" + text where the
// type changes, then each entry's state character and text.
extern std::vector<std::u16string> ObjectivesDisplay;

void ResetMissionObjectives();
// Adds an entry before the first entry of a greater type.
void InsertObjective(const TObjective& entry);
// Builds ObjectivesDisplay from the list; new entries show "N" this once
// and are old afterwards.
void RebuildObjectivesDisplay();

// What running a block did.
struct TObjectiveBlockRun {
    bool found = false;
    bool display = false;                    // the window should open
    std::vector<std::string> unknown_types;  // the rest of each "ADD" line with an unknown type word
    std::optional<size_t> past_end;          // the line asked for past the list's end
};
// Runs the block "# " + name of the text list against the list. A block
// that runs past the end of the list (also for a missing text line after
// "ADD" or "CHG") stops there with `past_end` set: a failure, whose text is
// ListIndexErrorText; the changes made before stay.
TObjectiveBlockRun RunObjectiveBlock(const TTextList& texts, const std::string& name);
// The list's index error of a block that asked for line `index`.
std::string ListIndexErrorText(size_t index);

} // namespace korv
