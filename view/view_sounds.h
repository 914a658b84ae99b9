#pragma once
// The sounds the object animation starts and stops: the engine loop of a
// vehicle while it drives. The sound layer installs its answer; with
// nothing installed no sound plays.
namespace korv {

struct tvehicle;

class TViewSoundHook {
public:
    virtual ~TViewSoundHook() = default;
    virtual void PlayEngineSound(tvehicle* /*v*/) {}
    virtual void StopEngineSound(tvehicle* /*v*/) {}
};
TViewSoundHook& ViewSoundHook();
void SetViewSoundHook(TViewSoundHook* hook);

} // namespace korv
