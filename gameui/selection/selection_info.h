#pragma once
// The record the info panel lays out: which object of the selection it
// describes, that object's figures and texts, and how much of the panel
// must be drawn again (all of it, or only a life or progress bar).
#include <cstdint>
#include <string>

#include "world/info/info_format.h"

namespace korv {

struct tinfo_panel {
    int32_t shown = 0; // the shown object's number, 0 none
    int32_t kind = 0;  // 1 human, 2 vehicle, 3 building, 0 nothing
    double life_fraction = 0;
    int32_t params[5] = {};
    tinfocell param_lines[5][4];
    std::u16string weapon_texts[3];
    std::u16string lines[5];
    int32_t skills[4] = {};
    tinfocell skill_lines[4][4];
    int32_t main_skill = 0;
    int32_t progress = 0;
    int32_t activity = 0;
};

extern tinfo_panel SelectionInfo;
extern bool SelectionInfoRebuild;
extern bool SelectionInfoPartChanged;
extern bool SelectionInfoChanged;

// The shown object's number among the selection: the leader; without one
// the first selected non-human, or the last selected human.
int32_t SelectionInfoCandidate();
// Once per frame: fills the record and sets the change flags.
void BuildSelectionInfo();
// A new game: nothing shown, kind -1, a full rebuild due.
void ResetSelectionInfo();

} // namespace korv
