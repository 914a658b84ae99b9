#pragma once
// The BUILDINGS, BUILDINGS_EFECTS and BUILDINGS_ANIM sections: the building
// kinds, the picture sets of building effects and the animated parts read
// from buildings_anim.bin.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/geometry/hexlist.h"
#include "world/rules/def_attack.h"

namespace korv {

constexpr int32_t MaxBuildings = 100;
constexpr int32_t MaxBuildingEffects = 300; // entries 0-300
constexpr int32_t MaxAnimParts = 21;
constexpr int32_t MaxAnimFrames = 21;
constexpr int32_t AnimFrameSize = 30;

// One frame of an animated part, 30 bytes stored as they come from the file.
struct tbuildanimframe {
    uint8_t bytes[AnimFrameSize] = {};

    int16_t dx() const { return I16(0); }
    int16_t dy() const { return I16(2); }
    int16_t dz() const { return I16(4); }
    int16_t frame_picture() const { return I16(6); }
    int16_t mode() const { return I16(8); }
    uint8_t conditional() const { return bytes[13]; }
    int16_t duration() const { return I16(18); }
    int16_t phase() const { return I16(20); }
    int16_t pause() const { return I16(22); }
    int16_t pause2() const { return I16(24); }

private:
    int16_t I16(int at) const {
        return static_cast<int16_t>(static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
    }
};

struct tanimframelist {
    int32_t count = 0;
    std::vector<tbuildanimframe> frames; // count frames
};

struct tbuildanimpart {
    bool is_b = false, is_m = false, is_w = false, is_o = false;
    int32_t state = 0;
    int32_t value2 = 0;
    tanimframelist facings[6];
};

struct tdefbuilding {
    std::string name;
    std::string ident;
    uint8_t nation = 0;
    int32_t building_class = 0; // the KIND: the number the game logic tests
    bool class_16_25 = false;
    int32_t upgraded_from = 0;
    int32_t upgraded_to = 0;
    int32_t cans = 0;
    int32_t oil = 0;
    int32_t siberium = 0;
    int32_t power = 0; // negative: a power plant's output
    int32_t defense = 0;
    bool has_attack = false;
    tdefattack attack;
    int32_t time = 0;
    uint8_t technology = 0;
    uint8_t humans = 0;
    uint8_t size = 0;
    bool sight_wall = false;
    int32_t flek_type = 0;
    thexlist shape;
    thexlist entrances;
    // Set when the section ends: the footprint cannot stand on a map (it is
    // empty, or its first hex is not the building's own hex, which placing
    // on the map takes it to be). Such a kind is never placed.
    bool bad_shape = false;
    int32_t anim_b_parts = 0;
    int32_t sel_x = 0, sel_y = 0;
    int32_t anim_value = 0;
    int32_t anim_part_count = 0;
    std::unique_ptr<tbuildanimpart> anim_parts[MaxAnimParts];
};

struct tbuildingeffect {
    int32_t effect_kind = 0; // "N" 0, "P" 1, "K" 2
    std::string picture_set;
};

struct tdefbuildingstable {
    std::string building_label;
    std::string building_symbol;
    tdefbuilding buildings[MaxBuildings + 1]; // 1-100
    tbuildingeffect effects[MaxBuildingEffects + 1];
};

extern tdefbuildingstable tdefbuildings;
extern int32_t max_building;

void ParseBuildingsSection();
void ParseBuildingEffects();
void ParseBuildingsAnim();

// Reads the building animation file into the building table. False when the
// file is missing or not of version 4; a damaged file raises EReadException.
bool LoadBuildingsAnimBin(const std::string& path);
// The same over the file's bytes.
bool ReadBuildingsAnim(const uint8_t* data, size_t size);

} // namespace korv
