#pragma once
// What the selection and the order encoders ask of the parts around them:
// sounds, the refresh marks of the panels, the factory choices, the screen
// anchor of an object, the view's picture of the pending order, the order
// markers, and the two game switches the mission scripts keep (orders locked,
// selection reports on). With nothing installed nothing sounds, nothing is
// refreshed, orders are not locked and no selection report is written.
#include <cstdint>

namespace korv {

struct tjednotka;

class TSelectionHooks {
public:
    virtual ~TSelectionHooks() = default;
    // The map pixel of an object's anchor; the default is its hex's pixel.
    virtual void ScreenAnchor(const tjednotka* o, int32_t& px, int32_t& py);
    // The hex under a map pixel; false when the pixel is over no hex. The
    // default asks the view's sectors.
    virtual bool HexAtPixel(int32_t px, int32_t py, int32_t& x, int32_t& y);
    // Whether the view side sees the object (picking skips the others).
    virtual bool SeenByViewSide(const tjednotka* o);
    // Whether the view side never saw the hex (the default asks the view's
    // fog, and nothing is unseen while the whole map is shown).
    virtual bool HexUnseen(int32_t x, int32_t y);
    // Whether Shift is held now (the queued orders are shown while it is).
    virtual bool ShiftHeld() { return false; }
    // Milliseconds of the system clock (the group keys' double press).
    virtual uint32_t SystemMilliseconds() { return 0; }
    // The acknowledgement bark of a unit selected by a click.
    virtual void PlayAcknowledgement(const tjednotka* o);
    // Sounds and barks of the selection. These go to the object sound
    // hooks by default (world/objects/object_sound_hooks.h).
    virtual void PlayUnitSpecialSound(const tjednotka* o, int32_t sound);
    virtual void PlaySelectionBark(const tjednotka* o);
    virtual void PlayVehicleSelectSound(const tjednotka* o);
    virtual void StopSelectSounds(const tjednotka* o);
    virtual void PlayBuildingSound(const tjednotka* o);
    virtual void StopBuildingSounds(const tjednotka* o);
    // Refresh marks: the command icons and the info panel.
    virtual void RefreshIconStates() {}
    virtual void RefreshInfoPanel() {}
    // The factory whose choices the command panel offers (nil: none).
    virtual void PrepareFactoryChoices(tjednotka* /*factory*/) {}
    // A new leader was pushed to the history (the scripts learn of it).
    virtual void LeaderReported(int32_t /*number*/) {}
    // The pending order of the map mouse ends; the input goes back to selecting.
    virtual void EndPendingOrder() {}
    // A confirmation marker: kind 1..3 from a map pixel to a hex or an object.
    virtual void AddOrderMarker(int32_t /*start_x*/, int32_t /*start_y*/, int32_t /*kind*/, const tjednotka* /*o*/,
                                int32_t /*x*/, int32_t /*y*/) {}
    // The game switches of the mission scripts.
    virtual bool OrdersLocked() { return false; }
    virtual bool SelectionReporting() { return false; }
    // Whether the mission shows the input indicator (no game variable of the
    // scripts sets it, so the game's hooks leave it off).
    virtual bool InputIndicatorOn() { return false; }
};

TSelectionHooks& SelectionHooks();
// Installs the hooks; nil goes back to the silent default. The caller keeps ownership.
void SetSelectionHooks(TSelectionHooks* hooks);

} // namespace korv
