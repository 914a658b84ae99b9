/*
 * Lays out the human unit rules as one global record, tdefhuman, that holds its text labels next
 * to fixed-size arrays of colours, classes, genders, attributes and skills. The arrays sit inside
 * the record, so filling them allocates nothing beyond the strings. The highest-entry counters are
 * separate globals, so code that resets or copies the record must treat them separately.
 */
#pragma once
// The PEOPLE section: people colours, the human classes, genders, attributes
// and skills.
#include <cstdint>
#include <string>

#include "world/rules/def_attack.h"

namespace korv {

constexpr int32_t MaxPeopleColors = 2;
constexpr int32_t MaxClasses = 21;
constexpr int32_t MaxGenders = 2;
constexpr int32_t MaxAttributes = 2;
constexpr int32_t MaxSkills = 4;
// The arrays sized with + 1 accept an index equal to their limit: with a limit of 3, attack has
// four slots and attack[3] is the last.
constexpr int32_t MaxClassAttacks = 3;

struct tdefhumancolor {
    std::string name;
};

struct tdefclass {
    std::string name;
    int32_t class_type = 0; // 1-4 name the class's main skill
    int32_t nation = 0;     // -1: every nation
    std::string symbols[4][2];      // per nation 0-3, two sprite symbols
    // Uses the same two indices as symbols, so symbol_present[2][1] belongs to symbols[2][1];
    // change both arrays together.
    bool symbol_present[4][2] = {}; // the symbol's "people\" + symbol + ".gmz" exists
    int32_t armor_bonus = 0;
    int32_t speed_bonus = 0;
    int32_t sight_bonus = 0;
    uint8_t armor_bonus_kind = 0;
    uint8_t speed_bonus_kind = 0;
    uint8_t sight_bonus_kind = 0;
    int32_t anim_count = 0;
    int32_t fall_directions[4][2] = {};
    int32_t attacks = 0;
    tdefattack attack[MaxClassAttacks + 1]; // 1-3
    int32_t sel_x = 0, sel_y = 0;
    std::string sound_name;
    bool sound_cycle = false;
};

struct tdefgender {
    std::string name;
    std::string symbol;
};

struct tdefattribute {
    std::string name;
};

struct tdefskill {
    std::string name;
};

struct tdefhumantable {
    std::string human_label, name_label, description_label;
    int32_t sight = 0;
    std::string colors_label;
    tdefhumancolor colors[MaxPeopleColors + 1];
    std::string class_label;
    tdefclass classes[MaxClasses + 1];
    std::string gender_label;
    tdefgender genders[MaxGenders + 1];
    std::string attributes_label;
    tdefattribute attributes[MaxAttributes + 1];
    std::string skills_label;
    tdefskill skills[MaxSkills + 1];
};

extern tdefhumantable tdefhuman;
extern int32_t max_people_color;
extern int32_t max_class;
extern int32_t max_gender;
extern int32_t max_attribute;
extern int32_t max_skill;

void ParsePeopleSection();
void ParsePeopleColors();
void ParsePeopleClasses();
void ParsePeopleGenders();
void ParsePeopleAttributes();
void ParsePeopleSkills();

} // namespace korv
