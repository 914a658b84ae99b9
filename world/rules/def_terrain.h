#pragma once
// The GROUNDS, GRASS, ENVIROMENTS and SHAPES sections: ground kinds, grass
// kinds, environment sets (trees, boulders and similar map pieces) and the
// general hex shapes of the unit search.
#include <cstdint>
#include <string>

#include "world/geometry/hexlist.h"

namespace korv {

constexpr int32_t MaxGrounds = 20;
constexpr int32_t MaxGrassTypes = 10;
constexpr int32_t MaxGrassPictures = 16;
constexpr int32_t MaxGrassPictureName = 16;
constexpr int32_t MaxEnviroments = 100;
constexpr int32_t MaxEnvElements = 400;
constexpr int32_t MaxShapes = 10;
constexpr int32_t DefaultGroundColor = 0x507090;

struct tdefground {
    std::string name;
    int32_t dummy_color = 0;
    int32_t reserved = 0;
};

struct tdefgroundstable {
    std::string ground_label;
    tdefground grounds[MaxGrounds + 1]; // 1-20
};

struct tdefgrasstype {
    std::string name;
    uint8_t untrampled_count = 0;
    uint8_t trampled_count = 0;
    std::string untrampled[MaxGrassPictures];
    std::string trampled[MaxGrassPictures];
};

struct tdefgrasstable {
    tdefgrasstype types[MaxGrassTypes + 1]; // 1-10
};

struct txyoffset {
    int32_t x = 0;
    int32_t y = 0;
};

struct tdefenviroment {
    std::string name;
    std::string symbol;
    std::string ident;
    int8_t set_number = 0;
    uint8_t type = 0; // 2 single tree, 3 boulder, 0 other
    int32_t count = 0;
    int32_t anim_count = 0;
    bool defined = false;
    bool ground = false;
    bool obstacle = false;
    bool destroy = false;
    bool camera = false;
    int32_t branch_firmness_min = 0, branch_firmness_max = 0;
    int32_t firmness_min = 0, firmness_max = 0;
    thexlist shapes[MaxEnvElements + 1]; // elements 1-400
    txyoffset xy_off[MaxEnvElements + 1];
};

struct tdefenviromentstable {
    std::string enviroment_label;
    std::string enviroment_symbol;
    std::string unused_labels[3];
    tdefenviroment sets[MaxEnviroments + 1];     // 1-100
    std::string set_names[MaxEnviroments + 1];   // 1-100
};

extern tdefgroundstable tdefgrounds;
extern tdefgrasstable tdefgrass;
extern tdefenviromentstable tdefenviroments;
extern thexlist shape_table[MaxShapes + 1]; // shapes 1-10
extern int32_t max_ground;
extern int32_t max_grass;
extern int32_t max_enviroment;

void ParseGroundsSection();
void ParseGrassSection();
void ParseEnvironmentsSection();
void ParseShapesSection();

// "Single_tree" 2, "Boulder" 3; any other word is an error.
uint8_t ReadEnvironmentType();

} // namespace korv
