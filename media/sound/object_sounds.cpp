#include "media/sound/object_sounds.h"

#include "media/sound/game_sound.h"
#include "world/objects/objects.h"
#include "world/rules/def_vehicles.h"

namespace korv {

std::string NationSoundFolder(int32_t nation) {
    switch (nation) {
    case 1: return "am\\";
    case 2: return "ar\\";
    case 3: return "ru\\";
    default: return {};
    }
}

std::string EngineSoundName(const tvehicle* v, bool& loop) {
    loop = false;
    if (!v || v->chassis > MaxChassis || v->engine > MaxEngines) return {};
    const tdefengine& e = tdefvehicles.engines[v->engine];
    loop = e.sound_type;
    return "Vehicles\\" + NationSoundFolder(v->nation) + tdefvehicles.chassis[v->chassis].sound_name + e.sound_name +
           ".wav";
}

void PlayEngineSound(tvehicle* v) {
    if (!v || v->out_of_fuel != 0 || v->sound_channels[kSlotState] > 0) return;
    bool loop;
    const std::string name = EngineSoundName(v, loop);
    if (!name.empty()) PlayObjectSound(v, kSlotState, name, loop, false);
}

void StopEngineSound(tvehicle* v) {
    if (v) StopObjectSound(v, kSlotState, false);
}

void PlayVehicleShotSound(tvehicle* v) {
    if (!v || v->weapon == 0 || v->weapon > MaxWeapons) return;
    const tdefweapon& w = tdefvehicles.weapons[v->weapon];
    if (w.sound_type && v->sound_channels[kSlotWeapon] > 0) return;
    PlayObjectSound(v, kSlotWeapon, "Vehicles\\" + NationSoundFolder(v->nation) + w.sound_name + ".wav",
                    w.sound_type, false);
}

} // namespace korv
