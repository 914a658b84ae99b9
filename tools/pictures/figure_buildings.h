#pragma once
// The buildings of the sample rules as small models over their footprint:
// walls of the nation's material, roofs in the side's colour, doors towards
// the entrance, windows, and the marks of each kind (the depot's crates,
// the factory's chimney and sawtooth roof, the barracks' long roof, the
// laboratory's dome, the power plants' stacks, panels and reactor, the
// pump, the mine's headframe, the bunker's slit, the turret's tower, the
// teleport's ring). Each picture state of the kind has its frame: the
// construction stages rise from the foundation inside their scaffolds
// (and stand for the damage stages too), the life bands crack, blacken and
// break, and working or occupied buildings light their windows.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pictures/solid_scene.h"
#include "tools/sprite_encode.h"

namespace korv::tools::pictures {

struct TBuildingKind {
    std::string ident;
    int32_t class_ = 0, nation = 1;
    std::vector<std::pair<int32_t, int32_t>> shape;     // footprint hexes (column, row) for facing 0
    std::vector<std::pair<int32_t, int32_t>> entrances; // likewise
    int32_t stages = 0;                                 // construction stages
    struct TState {
        bool stage = false;
        int32_t number = 1; // the stage, or the life band 1-3
        bool idle = true, working = true, occupied = true;
    };
    std::vector<TState> states;
};

// One frame for each picture state and one after them (a building whose
// state no picture matches), with its shadow.
void BuildingFrames(const TBuildingKind& kind, std::vector<spriteenc::TFrame>& body,
                    std::vector<spriteenc::TFrame>& shadows);
// The finished building whole, its windows lit, as its sprites show it
// (for its portrait).
TScene BuildingScene(const TBuildingKind& kind);
// A building's own animation set (1 a flag waving, 2 a turret by its angle
// with its gun's and gunner's anchors, 3 a crane arm swinging up): 36 frames
// drawn over the building, lifted in front of it.
void BuildingItemFrames(int32_t animation, std::vector<spriteenc::TFrame>& frames);

} // namespace korv::tools::pictures
