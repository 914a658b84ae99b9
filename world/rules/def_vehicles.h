#pragma once
// The VEHICLES section: wheels and tracks, chassis, engines, controls,
// weapons and fire symbols, and the check of a vehicle design.
#include <array>
#include <cstdint>
#include <string>

#include "world/rules/def_attack.h"

namespace korv {

constexpr int32_t MaxWheels = 50;
constexpr int32_t MaxChassis = 100;
constexpr int32_t MaxEngines = 5;
constexpr int32_t MaxControls = 5;
constexpr int32_t MaxWeapons = 200;
constexpr int32_t MaxFireSymbols = 10;
constexpr int32_t MaxChassisWheels = 8;

// chassis_ok[c]: chassis c (1-100) takes the part.
using tchassisflags = std::array<bool, MaxChassis + 1>;

struct tdefwheel {
    std::string symbol;
    int32_t wheel_kind = 0; // 1 wheel, 2 track, 3 special, 4 hover
    int32_t value = 0;
};

struct tdefchassis {
    std::string name;
    std::string symbol;
    uint8_t nation = 0;
    uint8_t movement_type = 0;
    int32_t wheel_count = 0;
    uint8_t wheels[MaxChassisWheels] = {};
    uint8_t trample_type = 0;
    int32_t trample_a = 0; // density wear, light tread cells
    int32_t trample_c = 0; // density wear, heavy tread cells
    int32_t trample_b = 0; // growth wear, light tread cells
    int32_t trample_d = 0; // growth wear, heavy tread cells
    std::string rider_symbol;
    uint8_t vehicle_type = 0;
    uint8_t unit_size = 0;
    uint8_t weight = 0;
    int32_t cans = 0, oil = 0, siberium = 0;
    int32_t time = 0;
    std::string sound_name;
    bool sound_type = false;
    int32_t speed = 0;
    int32_t defend = 0;
    int32_t protection = 0;
    int32_t produced_in = 0;
    uint8_t technology = 0;
    int32_t anim_engine_x[3] = {};
    int32_t anim_control_x[5] = {};
    int32_t anim_engine_y[3] = {};
    int32_t anim_control_y[5] = {};
    int32_t sel_x = 0, sel_y = 0;
};

struct tdefengine {
    std::string name, symbol;
    tchassisflags chassis_ok = {};
    int32_t cans = 0, oil = 0, siberium = 0, time = 0;
    int32_t weight_min = 0, weight_max = 0;
    std::string sound_name;
    bool sound_type = false;
    int32_t produced_in = 0;
    uint8_t technology = 0;
};

struct tdefcontrol {
    std::string name, symbol;
    int32_t cans = 0, oil = 0, siberium = 0, time = 0;
    int32_t weight_min = 0, weight_max = 0;
    tchassisflags chassis_ok = {};
    int32_t produced_in = 0;
    uint8_t technology = 0;
};

struct tdefweapon {
    std::string name, symbol;
    uint8_t nation = 0;
    bool has_attack = false;
    bool modify_chassis = false;
    tdefattack attack;
    int32_t sight = 0;
    uint8_t rotate_type = 0;
    uint8_t discharge = 0;
    int32_t cans = 0, oil = 0, siberium = 0, time = 0;
    int32_t weight_min = 0, weight_max = 0;
    std::string sound_name;
    bool sound_type = false;
    int32_t produced_in = 0;
    uint8_t technology = 0;
    int32_t sel_x = 0, sel_y = 0;
};

struct tdefvehiclestable {
    std::string vehicles_label;
    std::string speed_label;
    tdefwheel wheels[MaxWheels + 1];
    std::string chassis_label;
    tdefchassis chassis[MaxChassis + 1];
    std::string engines_label;
    tdefengine engines[MaxEngines + 1];
    std::string controls_label;
    tdefcontrol controls[MaxControls + 1];
    std::string weapon_label;
    tdefweapon weapons[MaxWeapons + 1];
    std::string fire_symbols[MaxFireSymbols + 1];
};

extern tdefvehiclestable tdefvehicles;
extern int32_t max_wheel;
extern int32_t max_chassis;
extern int32_t max_engine;
extern int32_t max_control;
extern int32_t max_weapon;

void ParseVehiclesSection();
void ParseChassisBlock();
void ParseWheelsAndTracks();
void ParseControlsBlock();
void ParseEnginesBlock();
void ParseWeaponsBlock();

uint8_t ReadMovementType();
uint8_t ReadVehicleType();
uint8_t ReadUnitSize();
uint8_t ReadTrampleType();
uint8_t ReadRotateType();
uint8_t ReadDischargeType();
// One token of "+" and other characters: position p holding "+" allows chassis p.
void ReadChassisList(tchassisflags& flags);

// Whether the four parts may be built together; text_id names the language
// text that says why not (471 when they may).
bool CheckVehicleDesign(int32_t chassis, int32_t engine, int32_t control, int32_t weapon,
                        int32_t& text_id);

} // namespace korv
