#pragma once
// The object sprite tables: the picture sets, palettes and shadows of people,
// vehicle parts, weapons, buildings and environment kinds, loaded when the
// first object that needs them is created and kept for the rest of the run.
// A slot once filled (even with a set whose file was missing) is never
// loaded again. Palettes are registered with the colour profile as they come.
//
// A sprite named N is N + ".gmx"/".gmz"/".gms"/".gma" with N + ".p16" as its
// palette and, when frame tables are in use, N + ".fst" as its frame-share
// table. Loading never touches the simulation.
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/picset.h"
#include "graphics/sprite_palette.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_people.h"
#include "world/rules/def_terrain.h"
#include "world/rules/def_vehicles.h"

namespace korv {

struct tclovek;
struct tvehicle;
struct tbuilding;
struct tenvelement;

using TPicSetSlot = std::unique_ptr<TPicSet>;
// A slot holding a set whose file was found.
inline bool SlotLoaded(const TPicSetSlot& s) { return s != nullptr && s->Loaded; }

// Set once per run when fluent animation is switched off: object sets then
// share frames through their .fst tables.
extern bool UseFrameTables;
// The environment set of the current map ("enviroment\" + this + "-" + kind).
extern std::string EnvironmentSetName;

// nation 0..3, class 1..21, sex 1..2
extern TPicSetSlot HumanBodySets[4][MaxClasses + 1][3];
extern tspritepal* HumanBodyPalettes[4][MaxClasses + 1][3];
extern TPicSetSlot HumanBodyShadows[4][MaxClasses + 1][3];
extern TPicSetSlot HumanFallSets[4][MaxClasses + 1][3];
extern tspritepal* HumanFallPalettes[4][MaxClasses + 1][3];
extern TPicSetSlot HumanFallShadows[4][MaxClasses + 1][3];
// sex 1..2, head number 0..9
constexpr int32_t MaxHeads = 9;
extern TPicSetSlot HeadSets[3][MaxHeads + 1];
extern tspritepal* HeadPalettes[3][MaxHeads + 1];

extern TPicSetSlot ChassisSets[MaxChassis + 1];
extern tspritepal* ChassisPalettes[MaxChassis + 1];
extern TPicSetSlot ChassisShadows[MaxChassis + 1];
extern TPicSetSlot WheelSets[MaxWheels + 1];
extern tspritepal* WheelPalettes[MaxWheels + 1];
extern TPicSetSlot EngineSets[MaxChassis + 1][MaxEngines + 1];
extern tspritepal* EnginePalettes[MaxChassis + 1][MaxEngines + 1];
extern TPicSetSlot ControlSets[MaxChassis + 1][MaxControls + 1];
extern tspritepal* ControlPalettes[MaxChassis + 1][MaxControls + 1];
extern TPicSetSlot WeaponSets[MaxWeapons + 1];
extern tspritepal* WeaponPalettes[MaxWeapons + 1];
extern TPicSetSlot ChassisWeaponSets[MaxWeapons + 1][MaxChassis + 1];
extern tspritepal* ChassisWeaponPalettes[MaxWeapons + 1][MaxChassis + 1];

// building kind 1..100, nation 0..5, animation 1..3
constexpr int32_t MaxBuildingNations = 5;
extern TPicSetSlot BuildingSets[MaxBuildings + 1][MaxBuildingNations + 1];
extern tspritepal* BuildingPalettes[MaxBuildings + 1][MaxBuildingNations + 1];
extern TPicSetSlot BuildingShadows[MaxBuildings + 1][MaxBuildingNations + 1];
extern TPicSetSlot BuildingAnimSets[MaxBuildings + 1][MaxBuildingNations + 1][4];
extern tspritepal* BuildingAnimPalettes[MaxBuildings + 1][MaxBuildingNations + 1][4];
extern TPicSetSlot BuildingEffectSets[MaxBuildingEffects + 1];

extern TPicSetSlot EnvironmentSets[MaxEnviroments + 1];
extern tspritepal* EnvironmentPalettes[MaxEnviroments + 1];
extern TPicSetSlot EnvironmentShadows[MaxEnviroments + 1];

// Loaders of one sprite (name without extension). An empty name leaves the
// results nil and loads nothing.
void LoadGmx(const std::string& name, TPicSetSlot& set, tspritepal*& palette);
void LoadGmz(const std::string& name, TPicSetSlot& set, tspritepal*& palette, bool withFrameTable);
void LoadGms(const std::string& name, TPicSetSlot& set, bool withFrameTable);
void LoadGma(const std::string& name, TPicSetSlot& set, bool withFrameTable);
void LoadGmzGms(const std::string& name, TPicSetSlot& set, tspritepal*& palette, TPicSetSlot& shadow);
// Load only into a slot still nil; true when loaded now and found, so the
// caller registers the palette and loads the shadow only then.
bool EnsureGmx(const std::string& name, TPicSetSlot& set, tspritepal*& palette);
bool EnsureGmz(const std::string& name, TPicSetSlot& set, tspritepal*& palette, bool withFrameTable);
bool EnsureGmzGms(const std::string& name, TPicSetSlot& set, tspritepal*& palette, TPicSetSlot& shadow);

// Decimal text with at least two digits.
std::string IntToStr2(int32_t n);

// The sprite name of a human's body ("" when the definitions have none).
std::string HumanSpriteName(int32_t nation, int32_t class_, int32_t sex);
// "buildings\Us\b-K\b-K_n" for a kind K of nation 1, and so on.
std::string BuildingSpriteName(int32_t kind, int32_t nation);
std::string BuildingAnimSpriteName(int32_t kind, int32_t nation, int32_t animation);

// Object loaders. LoadHumanSprites throws EReadException when a body set's
// frame count does not match its class.
void LoadHumanSprites(int32_t nation, int32_t class_, int32_t sex, int32_t head, int32_t number = 0);
void LoadHumanSprites(const tclovek* h);
void LoadVehicleSprites(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, bool wheels = true);
void LoadVehicleSprites(const tvehicle* v);
void LoadWeaponSprites(int32_t weapon);
void LoadBuildingSprites(int32_t kind, int32_t nation);
void LoadUnitBuildingSprites(const tbuilding* b);
void LoadEnvironmentSprites(const tenvelement* e);
// Remains: the chassis sprites of a vehicle, else the fall sprites of a human.
void LoadCorpseSprites(int32_t chassis, int32_t nation, int32_t class_, int32_t sex);

// Frees what slots hold and sets them to nil (palettes lose their registrations).
void FreeSlots(TPicSetSlot& s);
void FreeSlots(tspritepal*& p);
template <typename T, size_t N>
void FreeSlots(T (&a)[N]) {
    for (auto& x : a) FreeSlots(x);
}

// Sets every slot of the object tables to nil, freeing what they held.
void ClearSpriteTables();

} // namespace korv
