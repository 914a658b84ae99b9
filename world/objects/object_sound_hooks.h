#pragma once
// What the world model, the unit behaviour, the orders and the interface
// ask of the sound about objects: a unit's bark, the sounds of its slots
// and their stops, the special and selection sounds. The other hook
// objects (object map, combat, unit interface, commands, selection) answer
// these questions through this one by default, so the sound adds its
// answers without taking the interface's away, whatever is installed over
// them. With nothing installed nothing is heard. Presentation only: no
// answer changes simulation state.
#include <cstdint>

namespace korv {

struct tjednotka;

class TObjectSoundHooks {
public:
    virtual ~TObjectSoundHooks() = default;
    // A bark: category 0..9 (0 selected, 1 order given, 2 work, 3 group
    // move, 4 firing, 5 level up, 6 spotted, 7 hurt, 8 chatter, 9 state),
    // the event code, the order letter (category 1) and the force flag.
    virtual void PlayExclamation(int32_t /*category*/, const tjednotka* /*o*/, int32_t /*code*/, char /*letter*/,
                                 bool /*force*/) {}
    // Every sound of the object stops hard (it is destroyed or leaves).
    virtual void StopObjectSounds(const tjednotka* /*o*/) {}
    virtual void PlayUnitSpecialSound(const tjednotka* /*o*/, int32_t /*n*/) {}
    virtual void PlayNatureSound(const tjednotka* /*o*/, int32_t /*n*/) {}
    virtual void PlayDetectionSound() {}
    // Whether the object's selection slot still sounds.
    virtual bool HitSoundPlaying(const tjednotka* /*o*/) { return false; }
    // A selected building's state changed: its state sound starts again.
    virtual void RestartBuildingSound(const tjednotka* /*o*/) {}
    // Selection sounds.
    virtual void PlayVehicleSelectSound(const tjednotka* /*o*/) {}
    virtual void PlayBuildingSound(const tjednotka* /*o*/) {}
    virtual void StopBuildingSounds(const tjednotka* /*o*/) {}
    virtual void StopSelectSounds(const tjednotka* /*o*/) {}
};

// The installed hooks (never nil: a silent default stands in).
TObjectSoundHooks& ObjectSoundHooks();
// Nil restores the silent default. The caller keeps ownership.
void SetObjectSoundHooks(TObjectSoundHooks* hooks);

} // namespace korv
