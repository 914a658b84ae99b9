#pragma once
// The sounds of objects: a vehicle's engine loop and shot, a human's and a
// turret's shot, a building's state sound, the selection sounds of
// vehicles and special weapons, the special and nature sounds. The names
// come from the rule tables: "Vehicles\" + the nation's folder + the
// chassis and engine (or weapon) sound names, and so on; every name lies
// under "Effects\".
#include <cstdint>
#include <string>

namespace korv {

struct tjednotka;
struct tvehicle;
struct tclovek;
struct tbuilding;

// "am\", "ar\", "ru\" for nations 1..3, else empty.
std::string NationSoundFolder(int32_t nation);
// The engine wave of a vehicle, empty when its parts are out of the tables.
std::string EngineSoundName(const tvehicle* v, bool& loop);
void PlayEngineSound(tvehicle* v);
void StopEngineSound(tvehicle* v);
void PlayVehicleShotSound(tvehicle* v);
void StopShotLoop(tjednotka* o);
// The shot of a human's class, empty when the class has none.
std::string HumanShotSoundName(const tclovek* h, bool& loop);
void PlayHumanShotSound(tclovek* h);
void PlayTurretShotSound(tbuilding* b);

// A building kind's sound name: its identifier from the third character
// on, + ".wav".
std::string BuildingSoundName(int32_t kind);
// The state sound a building's activity asks for (under "Effects\"),
// empty for none; loop comes back set for the looping ones.
std::string BuildingStateSoundName(tbuilding* b, bool& loop);
void PlayBuildingSound(tbuilding* b);
void RestartBuildingSound(tbuilding* b);
void StopBuildingSounds(tbuilding* b);
// Forgets the buildings' remembered states (a new game).
void ForgetBuildingStates();
// Whether the building's activity differs from the one its sound was
// started for.
bool BuildingStateChanged(const tbuilding* b);

void PlayVehicleSelectSound(tvehicle* v);
// The special weapon's looping selection sound of a vehicle, or else a
// building's turret (under "Vehicles\Select\"), empty for none.
std::string SpecialWeaponSelectSoundName(const tvehicle* v, const tbuilding* b);
void PlaySpecialWeaponSelectSound(tvehicle* v, tbuilding* b);
void StopSelectSounds(tjednotka* o);
// n = 0..10 (11 and others: nothing).
std::string UnitSpecialSoundName(int32_t n);
void PlayUnitSpecialSound(tjednotka* o, int32_t n);
void PlayNatureSound(tjednotka* o, int32_t n);

} // namespace korv
