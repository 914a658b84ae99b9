#pragma once
// What the map view asks of the parts built on it: the game screen (its
// meter overlays, its selection frame, whether the game is held), the object
// drawing (the pictures of objects, crates, map features, remains, flags and
// ground spots). Each owner installs its answer; with nothing installed
// nothing is drawn and the game is never held.
#include <cstdint>

namespace korv {

struct tlayer;
struct tjednotka;
struct tclovek;
struct tvehicle;
struct tbuilding;
struct tenvelement;
class TRegPic;
class TMeter;
struct TFogObject;

class TGameScreenViewHook {
public:
    virtual ~TGameScreenViewHook() = default;
    // A modal window is open or a script holds the game.
    virtual bool GameHeld() { return false; }
    // Attaches a meter to overlay 0 (frame), 1 (simulation) or 2 (interface) when it exists.
    virtual void AttachMeter(int32_t /*overlay*/, TMeter* /*meter*/) {}
    virtual void HideMeterOverlays() {}
    // The duration of the last desktop paint of the main frame, in ms.
    virtual uint32_t LastDesktopPaintMs() { return 0; }
    // Before the effect pass: the interface hands the overlays what they show
    // in this frame (the building placement preview).
    virtual void PrepareOverlays() {}
    virtual void DrawSelectionFrame(tlayer* /*layer*/) {}
};
TGameScreenViewHook& GameScreenViewHook();
void SetGameScreenViewHook(TGameScreenViewHook* hook);

// Modes: 0 seen, 1 remembered, 2 not shown. Each Draw call rebuilds the
// thing's picture and answers it (nil: nothing to list).
class TObjectDrawHook {
public:
    virtual ~TObjectDrawHook() = default;
    virtual void UpdateObjectScreenPos(tjednotka* /*o*/) {}
    virtual TRegPic* DrawHuman(tclovek* /*h*/, int32_t /*mode*/) { return nullptr; }
    virtual TRegPic* DrawVehicle(tvehicle* /*v*/, int32_t /*mode*/) { return nullptr; }
    virtual TRegPic* DrawBuilding(tbuilding* /*b*/, int32_t /*mode*/) { return nullptr; }
    virtual TRegPic* DrawCrate(tjednotka* /*c*/, int32_t /*mode*/) { return nullptr; }
    virtual TRegPic* DrawMapFeature(tenvelement* /*e*/, int32_t /*mode*/) { return nullptr; }
    // A fog object's remembered building or crate, drawn as remembered.
    virtual TRegPic* DrawFogObject(TFogObject& /*f*/) { return nullptr; }
    // Ground spots (priority 5), remains (3) and battle flags (4): each
    // picture goes to AddToDrawList with its priority; fog_on tells whether
    // the fog is shown.
    virtual void DrawGroundSpots(bool /*fog_on*/) {}
    virtual void DrawRemains(bool /*fog_on*/) {}
    virtual void DrawBattleFlags(bool /*fog_on*/) {}
    virtual void DrawRegPic(TRegPic* pic, tlayer* layer);
    virtual void DrawRegPicOcclusion(TRegPic* /*pic*/, tlayer* /*layer*/) {}
    virtual void AnimateHuman(tclovek* /*h*/) {}
    virtual void AnimateVehicle(tvehicle* /*v*/) {}
    // The two pictures of a unit (current, previous), nil when it has none.
    virtual TRegPic** UnitPictures(const tjednotka* /*o*/) { return nullptr; }
    virtual void ClearForcedRedraw() {}
};
TObjectDrawHook& ObjectDrawHook();
void SetObjectDrawHook(TObjectDrawHook* hook);

// The effect lists and overlays of the view (object
// effects, lasers, link beams, projectiles, explosions, time-lapse and
// contamination animations, warps, area markers, birds, unit overlays, order
// markers, the minimap). Until their owners install them the lists are empty.
class TViewEffectsHook {
public:
    virtual ~TViewEffectsHook() = default;
    virtual void LoadEffectPictures() {}
    virtual void InitViewEffects() {}
    virtual void ClearViewEffects() {}
    virtual void ClearExplosions() {}
    virtual void ClearOrderMarkers() {}
    virtual void AgeOrderMarkers() {}
    // Effect pass steps after the water (object effects to unit overlays)
    // into the target layer, in order.
    virtual void DrawEffects(tlayer* /*target*/) {}
    // One tick of every effect list after the water, in order.
    virtual void TickEffects() {}
    virtual void RefreshMinimap(bool /*full*/) {}
};
TViewEffectsHook& ViewEffectsHook();
void SetViewEffectsHook(TViewEffectsHook* hook);

} // namespace korv
