#pragma once
// The vehicles of the sample rules as small models: a hull for each chassis
// (buggy, carrier, tank, crawler, skimmer, runner, hauler, strider, sled,
// walker, behemoth) in the side's colour, the wheels, tracks, legs and
// skirts the view draws at the hull's wheel anchors, the weapons on their
// turret rings (guns, cannons, rocket pods, mortar, flamer, radar, crane,
// rockets), cargo bays fitted to each chassis, and the engine and control
// parts on the deck. Every frame follows the view's frame numbering: hull
// angles 1-36 and the tilted hex angles 37-72, wheels by angle or hull
// frame and tread phase, guns by turret angle, tilt and firing.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pictures/solid_scene.h"
#include "tools/sprite_encode.h"

namespace korv::tools::pictures {

// A chassis: the 72 hull frames with their anchors (driver's head, weapon,
// wheels 1-6, control part) and shadows, and after them the burnt wreck the
// view draws for its remains at frame 89 x (direction + 1).
struct TWheelUnit {
    std::string symbol;
    int32_t kind = 1; // 1 wheel, 2 track, 3 special, 4 hover
};
void ChassisFrames(const std::string& symbol, int32_t movement, const std::vector<TWheelUnit>& units,
                   std::vector<spriteenc::TFrame>& body, std::vector<spriteenc::TFrame>& shadows);
// A behemoth's hull: 36 angles with its own gun's anchor and six deck guns'.
void PlatformFrames(const std::string& symbol, std::vector<spriteenc::TFrame>& body,
                    std::vector<spriteenc::TFrame>& shadows);
// A wheel kind (1 an axle of two wheels, 2 a pair of tracks, 3 a pair of
// legs, 4 a hover skirt) in its frames.
void WheelFrames(const std::string& symbol, int32_t wheel_kind, std::vector<spriteenc::TFrame>& frames);
// A weapon by its rotation type (1 fixed to the hull, 2 limited, 3 free,
// 4 gyro, 5 and 6 not drawn, 7 spinning) and discharge.
void WeaponFrames(const std::string& symbol, int32_t rotate_type, int32_t discharge,
                  std::vector<spriteenc::TFrame>& frames);
// A weapon that makes its chassis over (a cargo bay): hull frames 1-72.
void ChassisWeaponFrames(const std::string& weapon, const std::string& chassis, std::vector<spriteenc::TFrame>& frames);
// The engine and the control part of a chassis: hull frames 1-72 in three
// phases.
void EngineFrames(const std::string& chassis, const std::string& engine, std::vector<spriteenc::TFrame>& frames);
void ControlFrames(const std::string& chassis, const std::string& control, std::vector<spriteenc::TFrame>& frames);

// A whole vehicle as its sprites show it together (for its portrait): the
// hull with its running gear and its weapon (or cargo bay), standing at
// angle (of 36).
struct TVehicleModel {
    std::string chassis;
    int32_t movement = 1;
    bool platform = false; // a behemoth's hull
    std::vector<TWheelUnit> units;
    std::string weapon; // empty: none drawn
    int32_t rotate_type = 3;
    bool cargo_bay = false;
};
TScene VehicleScene(const TVehicleModel& model, int32_t angle);

} // namespace korv::tools::pictures
