/*
 * Picks the wave for an object's engine, shot, state or selection from the rule tables and starts
 * or stops it in one of the object's sound slots. A slot in sound_channels holds the id of the
 * channel started there, and a value above zero keeps a looping or state sound from being started
 * twice. The naming functions answer an empty string when there is nothing to play, and their
 * callers then start nothing. For buildings, g_building_states notes the activity at the last
 * start, so that BuildingStateChanged can tell when RestartBuildingSound is due.
 */
#include "media/sound/object_sounds.h"

#include <map>

#include "media/sound/game_sound.h"
#include "world/economy/extensions.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_people.h"
#include "world/rules/def_vehicles.h"

namespace korv {

namespace {

// The activity each building's state sound was started for, by object
// number (the sound's own memory: nothing of the record changes).
std::map<int32_t, int32_t> g_building_states;

// Weapon codes run from 1 to MaxWeapons. Zero, negative and larger codes give null, so callers
// need only one test before they read the table.
const tdefweapon* Weapon(int32_t w) { return w > 0 && w <= MaxWeapons ? &tdefvehicles.weapons[w] : nullptr; }

} // namespace

// For another nation the folder is left out of the path and the wave is looked for one level
// higher, as in "Vehicles\" followed directly by the sound name.
std::string NationSoundFolder(int32_t nation) {
    switch (nation) {
    case 1: return "am\\";
    case 2: return "ar\\";
    case 3: return "ru\\";
    default: return {};
    }
}

std::string EngineSoundName(const tvehicle* v, bool& loop) {
    // Set before any early return, because callers pass an uninitialised variable.
    loop = false;
    if (!v || v->chassis > MaxChassis || v->engine > MaxEngines) return {};
    const tdefengine& e = tdefvehicles.engines[v->engine];
    loop = e.sound_type;
    // The chassis and engine names are joined without a separator: nation 1 with the names "ab"
    // and "cd" gives "Vehicles\am\abcd.wav". Whether it loops depends on the engine alone.
    return "Vehicles\\" + NationSoundFolder(v->nation) + tdefvehicles.chassis[v->chassis].sound_name + e.sound_name +
           ".wav";
}

void PlayEngineSound(tvehicle* v) {
    // A vehicle without fuel stays silent, and one whose state slot is taken keeps its running
    // sound, so repeated calls do not stack engines.
    if (!v || v->out_of_fuel != 0 || v->sound_channels[kSlotState] > 0) return;
    bool loop;
    const std::string name = EngineSoundName(v, loop);
    if (!name.empty()) PlayObjectSound(v, kSlotState, name, loop, false);
}

void StopEngineSound(tvehicle* v) {
    if (v) StopObjectSound(v, kSlotState, false);
}

void PlayVehicleShotSound(tvehicle* v) {
    const tdefweapon* w = v ? Weapon(v->weapon) : nullptr;
    if (!w) return;
    // A looping weapon keeps the loop it has, while a weapon with single shots starts a new wave
    // at each call.
    if (w->sound_type && v->sound_channels[kSlotWeapon] > 0) return;
    PlayObjectSound(v, kSlotWeapon, "Vehicles\\" + NationSoundFolder(v->nation) + w->sound_name + ".wav",
                    w->sound_type, false);
}

// Humans, vehicles and turrets put their shots in the same slot, so this one function ends the
// loop for all three.
void StopShotLoop(tjednotka* o) { StopObjectSound(o, kSlotWeapon, false); }

std::string HumanShotSoundName(const tclovek* h, bool& loop) {
    loop = false;
    if (!h || h->class_ > MaxClasses) return {};
    const tdefclass& c = tdefhuman.classes[h->class_];
    if (c.sound_name.empty()) return {};
    loop = c.sound_cycle;
    return "People\\Weapons\\" + NationSoundFolder(h->nation) + c.sound_name + ".wav";
}

void PlayHumanShotSound(tclovek* h) {
    bool loop;
    const std::string name = HumanShotSoundName(h, loop);
    // As with vehicles, only a looping shot is held back by a taken slot.
    if (name.empty() || (loop && h->sound_channels[kSlotWeapon] > 0)) return;
    PlayObjectSound(h, kSlotWeapon, name, loop, false);
}

void PlayTurretShotSound(tbuilding* b) {
    const tdefweapon* w = b ? Weapon(b->turret_weapon) : nullptr;
    // A turret weapon may carry the name "none" in the table, which means no shot sound. The other
    // turret weapons use the same waves as vehicles.
    if (!w || w->sound_name == "none") return;
    if (w->sound_type && b->sound_channels[kSlotWeapon] > 0) return;
    PlayObjectSound(b, kSlotWeapon, "Vehicles\\" + NationSoundFolder(b->nation) + w->sound_name + ".wav",
                    w->sound_type, false);
}

std::string BuildingSoundName(int32_t kind) {
    if (kind < 1 || kind > MaxBuildings) return {};
    const std::string& id = tdefbuildings.buildings[kind].ident;
    // An identifier "b_abc" gives "abc.wav". One of two characters or fewer leaves only the
    // extension, since substr is not called on it.
    return (id.size() > 2 ? id.substr(2) : std::string()) + ".wav";
}

// The tests run from the most specific state to the least: building, fire, work, then the
// selection sound. Activities 23 and 26 count as work only while CanBuildingWorkNow agrees;
// otherwise they fall through to the selection sounds at the end.
std::string BuildingStateSoundName(tbuilding* b, bool& loop) {
    loop = false;
    if (!b) return {};
    const int32_t a = b->activity;
    if (a == 18) return "Buildings\\build.wav";
    if (a == 29) {
        loop = true;
        return "Buildings\\fire.wav";
    }
    if (a == 27 || a == 28 || (a == 23 && CanBuildingWorkNow(b))) return "Buildings\\work\\" + BuildingSoundName(b->btype);
    if (a == 26 && CanBuildingWorkNow(b)) {
        // The kind the production comes from; with nothing in production
        // the workshop kind (39) of the first nation.
        int32_t kind = b->btype;
        // The search stops at the first match in table order. If no kind matches, the building's
        // own kind stays in use.
        if (b->production[0] == 0)
            for (int32_t k = 1; k <= MaxBuildings; ++k)
                if (tdefbuildings.buildings[k].building_class == 39 && tdefbuildings.buildings[k].nation == 1) {
                    kind = k;
                    break;
                }
        loop = true;
        return "Buildings\\work\\" + BuildingSoundName(kind);
    }
    // An empty building answers with the sound of its kind. Otherwise the first occupant decides:
    // a human there means silence here, anything else the common select12 wave.
    if (b->occupant_count == 0) return "Buildings\\select\\" + BuildingSoundName(b->btype);
    if (AsHuman(b->occupants[0]) != nullptr) return {};
    return "Buildings\\select\\select12.wav";
}

void PlayBuildingSound(tbuilding* b) {
    if (!b) return;
    // The turret's special sound has its own slot, so it is started even when the state sound is
    // already running.
    PlaySpecialWeaponSelectSound(nullptr, b);
    // Leaving here skips the note below, so a changed activity is still reported by
    // BuildingStateChanged.
    if (b->sound_channels[kSlotState] > 0) return;
    bool loop;
    const std::string name = BuildingStateSoundName(b, loop);
    if (!name.empty()) PlayObjectSound(b, kSlotState, name, loop, false);
    // Noted even when the activity has no wave; otherwise a silent building would count as changed
    // at each check and be restarted again and again.
    g_building_states[b->number] = b->activity;
}

void RestartBuildingSound(tbuilding* b) {
    if (!b) return;
    // The old sound has to go first, because PlayBuildingSound does nothing for the state while
    // the slot is taken.
    if (b->sound_channels[kSlotState] > 0) StopBuildingSounds(b);
    PlayBuildingSound(b);
}

void StopBuildingSounds(tbuilding* b) {
    if (!b) return;
    StopObjectSound(b, kSlotState, true);
    StopObjectSound(b, kSlotSelection, false);
    StopObjectSound(b, kSlotSpecial, true);
}

void ForgetBuildingStates() { g_building_states.clear(); }

bool BuildingStateChanged(const tbuilding* b) {
    if (!b) return false;
    const auto it = g_building_states.find(b->number);
    // A building with no note counts as changed, so its first check leads to a start.
    return it == g_building_states.end() || it->second != b->activity;
}

void PlayVehicleSelectSound(tvehicle* v) {
    if (!v) return;
    // Only the control values 2, 3 and 5 have a selection wave. Other vehicles go straight on to
    // the special weapon's sound.
    const char* name = v->control == 2 ? "RemoteControl.wav" : v->control == 3 ? "ComputerControl.wav"
                       : v->control == 5 ? "Ape.wav" : nullptr;
    if (name) PlayObjectSound(v, kSlotSelection, std::string("Vehicles\\Select\\") + name, false, false);
    PlaySpecialWeaponSelectSound(v, nullptr);
}

std::string SpecialWeaponSelectSoundName(const tvehicle* v, const tbuilding* b) {
    // The vehicle takes precedence over the building. With neither, code 0 finds no weapon and the
    // result is empty.
    const int32_t code = v ? v->weapon : b ? b->turret_weapon : 0;
    const tdefweapon* w = Weapon(code);
    const std::string symbol = w ? w->symbol : std::string();
    const char* name = nullptr;
    // The same weapon has one wave on a vehicle and another on a turret.
    if (code == 8 || symbol == "0") name = v ? "SiberiumRocket.wav" : "SiberiumRocket1.wav";
    else if (symbol == "1") name = "TimeLapser.wav";
    else if (code == 10) name = "DoubleLaser.wav";
    return name ? std::string("Vehicles\\Select\\") + name : std::string();
}

void PlaySpecialWeaponSelectSound(tvehicle* v, tbuilding* b) {
    if (!v && !b) return;
    const std::string name = SpecialWeaponSelectSoundName(v, b);
    // The cast gives both branches the common base type. The sound loops until StopSelectSounds
    // or, for a building, StopBuildingSounds ends it.
    if (!name.empty()) PlayObjectSound(v ? static_cast<tjednotka*>(v) : b, kSlotSpecial, name, true, false);
}

void StopSelectSounds(tjednotka* o) {
    StopObjectSound(o, kSlotSelection, false);
    StopObjectSound(o, kSlotSpecial, true);
}

std::string UnitSpecialSoundName(int32_t n) {
    static const char* const names[] = {
        "People\\Weapons\\MakeInvisible.wav", "People\\Weapons\\Teleportation.wav",
        "People\\Weapons\\Teleportation2.wav", "Nature\\ApeAttack.wav",
        "Nature\\tiger\\selekce.wav",         "Nature\\TigerAttack.wav",
        "Nature\\Vakomys\\selekce.wav",       "Nature\\Vakomys\\death.wav",
        "Nature\\MastodontAttack.wav",        "Buildings\\select\\EON.wav",
        "Buildings\\work\\EON.wav",
    };
    // The bound 10 is the last index of the eleven names above and must change with the list.
    return n >= 0 && n <= 10 ? names[n] : std::string();
}

void PlayUnitSpecialSound(tjednotka* o, int32_t n) {
    const std::string name = UnitSpecialSoundName(n);
    // It shares the selection slot, so StopSelectSounds ends it too.
    if (o && !name.empty()) PlayObjectSound(o, kSlotSelection, name, false, false);
}

void PlayNatureSound(tjednotka* o, int32_t n) {
    if (!o || n != 1) return;
    int32_t x, y;
    ObjectSoundPosition(o, x, y);
    // Played at a fixed place and kept in no slot, so it neither follows the object nor stops with
    // it.
    if (TSoundSystem* s = GameSound()) s->PlayAt("Effects\\Nature\\ApemanYell.wav", x, y, false, SoundVolumes.effects, false);
}

} // namespace korv
