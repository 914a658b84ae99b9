#pragma once
// The OBJECTS, SIDES and NATIONS sections: column labels, the nine sides with
// their colours and default nation, and the four nations.
#include <cstdint>
#include <string>

namespace korv {

constexpr int32_t MaxSides = 9;   // sides 0-8
constexpr int32_t MaxNations = 4; // nations 0-3

struct tdefobjectstable {
    std::string object_label, xcoord_label, ycoord_label, direction_label, frame_label, random_label;
};

struct tdefside {
    std::string name;
    int32_t color = 0;         // 0x00BBGGRR
    int32_t minimap_color = 0;
    int32_t minimap_light = 0; // computed from minimap_color
    int32_t default_nation = 0;
};

struct tdefsidestable {
    std::string side_label;
    tdefside sides[MaxSides];
};

struct tdefnation {
    std::string name; // two characters, the nation's name, ")": "E(Americans)"
    std::string symbol;
};

struct tdefnationstable {
    std::string nation_label;
    tdefnation nations[MaxNations];
};

extern tdefobjectstable tdefobjects;
extern tdefsidestable tdefsides;
extern tdefnationstable tdefnations;
extern int32_t max_side;
extern int32_t max_nation;

void ParseObjectsSection();
void ParseSidesSection();
void ParseNationsSection();

// Each channel c of the colour becomes c + 0.7 x (255 - c), halves to even.
int32_t LightMinimapColor(int32_t color);

} // namespace korv
