#pragma once
// The sounds of vehicles: the engine loop while one drives, and its
// weapon's shot. The names come from the rule tables: "Vehicles\" + the
// nation's folder + the chassis and engine (or weapon) sound names.
#include <string>

namespace korv {

struct tvehicle;

// "am\", "ar\", "ru\" for nations 1..3, else empty.
std::string NationSoundFolder(int32_t nation);
// The engine wave of a vehicle, empty when its parts are out of the tables.
std::string EngineSoundName(const tvehicle* v, bool& loop);
void PlayEngineSound(tvehicle* v);
void StopEngineSound(tvehicle* v);
void PlayVehicleShotSound(tvehicle* v);

} // namespace korv
