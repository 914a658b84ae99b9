#pragma once
// The sounds of firing, which only the sound system hears: the shot of a
// human, a vehicle or a turret, the engine loop of a drill and the end of a
// running shot loop. With nothing installed the weapons fire in silence.
namespace korv {

struct tjednotka;

class TWeaponSoundHooks {
public:
    virtual ~TWeaponSoundHooks() = default;
    virtual void PlayHumanShotSound(const tjednotka* /*o*/) {}
    virtual void PlayVehicleShotSound(const tjednotka* /*o*/) {}
    virtual void PlayTurretShotSound(const tjednotka* /*o*/) {}
    virtual void PlayEngineSound(const tjednotka* /*o*/) {}
    virtual void StopShotLoop(const tjednotka* /*o*/) {}
};

TWeaponSoundHooks& WeaponSoundHooks();
void SetWeaponSoundHooks(TWeaponSoundHooks* hooks);

} // namespace korv
