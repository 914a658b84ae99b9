#pragma once
// The pictures of people, vehicles and buildings: each object the object
// pass visits rebuilds its current picture from its sprites every frame and
// compares it with the previous one, so that an unchanged object repaints
// nothing. The picture pairs and the shot points belong to the view; drawing
// reads the object records and never writes them.
#include <cstdint>

#include "view/hex_geometry.h"
#include "view/view_hooks.h"

namespace korv {

class TPicSet;

// Reads the anchor triple number n (0 head, 1 shot, 2 muzzle) of a frame,
// after the leading pair; false when the frame carries none.
bool FrameAnchor(const TPicSet* set, int32_t frame, int32_t n, int32_t& ax, int32_t& ay, int32_t& az);

struct TShotPoint {
    int32_t x = 0, y = 0, z = 0;
};

class TObjectPictures : public TObjectDrawHook {
public:
    ~TObjectPictures() override;
    TRegPic* DrawHuman(tclovek* h, int32_t mode) override;
    TRegPic* DrawVehicle(tvehicle* v, int32_t mode) override;
    TRegPic* DrawBuilding(tbuilding* b, int32_t mode) override;
    TRegPic* DrawCrate(tjednotka* c, int32_t mode) override;
    // A remembered building (drawn as remembered from its copy, in the fog
    // object's own picture pair) or crate.
    TRegPic* DrawFogObject(TFogObject& f) override;
    // Through its z-test mode: 4 draws nothing, a positive mode only the
    // z-tested (dithered) pass, others the picture itself.
    void DrawRegPic(TRegPic* pic, tlayer* layer) override;
    // The closing pass over the outlined pictures: one mostly hidden behind
    // others (a person behind a building) is drawn again dithered in front.
    void DrawRegPicOcclusion(TRegPic* pic, tlayer* layer) override;
    // Position and shot point of an object, left alone for 15 ticks after
    // a drawn weapon set them.
    void UpdateObjectScreenPos(tjednotka* o) override;
    // The craters of the ground spots (priority 5).
    void DrawGroundSpots(bool fog_on) override;
    void DrawRemains(bool fog_on) override;
    void DrawBattleFlags(bool fog_on) override;
    // Trees (shadow, then body) and boulders of the map, through the
    // element's own picture pair; other element kinds draw nothing.
    TRegPic* DrawMapFeature(tenvelement* e, int32_t mode) override;
    TRegPic** UnitPictures(const tjednotka* o) override;
    // A new step of a person: where it starts and ends on the screen and the
    // parity of its walk cycle (run once per tick for every placed person).
    void AnimateHuman(tclovek* h) override;
    // A new step of a vehicle: start and end pixels, directions, the bump
    // index of its wheels, and its engine loop.
    void AnimateVehicle(tvehicle* v) override;
    // The end of the object pass: the forced-redraw marks (presentation
    // fields of the records) have been honoured.
    void ClearForcedRedraw() override;
    // The point the object's projectiles start from, as last drawn.
    TShotPoint ShotPoint(const tjednotka* o) const;
    void FreeAll();

    // The turret angle a person's drawn frame stands for (its aiming pose
    // snaps it); the tick keeps its own value.
    int32_t DrawnTurret(const tjednotka* o) const;
    // The highest life a building was drawn with (its life when it was never drawn).
    int32_t HighestLife(const tbuilding* b) const;
    // Where a person or vehicle stands in its step as last drawn, in map
    // pixels (its hex centre before it was drawn).
    TPoint32 DrawnPosition(const tjednotka* o) const;

private:
    struct TPair;
    // Where a person or vehicle stands in its step: between the step's
    // pixels by the activity's progress, or on its hex before the step began.
    static TPoint32 StepPoint(const TPair& p, const tjednotka* o, bool stepping);
    void DrawPerson(tclovek* h, TPair& p, TRegPic* pic, TPoint32 at, bool stepping);
    void DrawAnimal(tclovek* h, TPair& p, TRegPic* pic, TPoint32 at, bool stepping);
    // A weapon, a turret or a linked unit's gun at (x, y): its frame by
    // rotation type, recoil and flashes; sets the shot point.
    void DrawWeapon(TRegPic* pic, TPair& p, int32_t x, int32_t y, int32_t offset, const uint16_t* palette,
                    int32_t body_frame, int32_t body_angle, int32_t chassis, int32_t weapon, tjednotka* o,
                    int32_t depth, bool building);
    // Weapons 8 and 48: the launcher at frame n of its set, and while it
    // launches (activity 55) its extra part at the frame's second anchor.
    void DrawLauncher(TRegPic* pic, TPair& p, int32_t x, int32_t y, const uint16_t* palette, int32_t angle,
                      int32_t weapon, const tjednotka* o, int32_t depth, const TPicSet* set, int32_t n);
    // An animal drawn as a vehicle, with its rider.
    void DrawMount(tvehicle* v, TPair& p, TRegPic* pic, TPoint32 at, bool stepping, int32_t elapsed, int32_t duration);
    // A behemoth (vehicle type 2): its hull, its own gun and the guns of its
    // linked parts at the hull frame's anchors.
    void DrawPlatformVehicle(tvehicle* v, TPair& p, TRegPic* pic, TPoint32 at, int32_t angle, int32_t elapsed,
                             int32_t duration);
    // Wheels, driver head, engine and control parts of a vehicle; special is
    // the wheel frame of special wheels and tracks, wheel_drop the wheel
    // anchors its bump moves a pixel down.
    void DrawVehicleParts(tvehicle* v, TPair& p, TRegPic* pic, TPoint32 at, int32_t f, int32_t angle,
                          int32_t head_angle, int32_t elapsed, int32_t duration, int32_t base, int32_t special,
                          uint8_t wheel_drop);
    // The shot flashes of people firing from inside, each at its own slot.
    void DrawOccupantShots(tbuilding* b, TRegPic* pic, TPoint32 at);
    void DrawBuildingAnimItems(tbuilding* b, int32_t kind, int32_t dir, TPair& p, TRegPic* pic, TPoint32 at,
                               int32_t state, bool working);
    TRegPic* DrawBuildingIn(tbuilding* b, int32_t mode, TPair& p);
    TPair& PairOf(const tjednotka* o, const char* name);
    TRegPic* Begin(TPair& p, int32_t mode);
    TRegPic* Finish(TPair& p, const tjednotka* o);
    struct TImpl;
    TImpl* impl_ = nullptr;
};

// The drawer the map view draws through once installed.
TObjectPictures& ObjectPictures();
void InstallObjectPictures();

} // namespace korv
