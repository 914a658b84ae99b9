#pragma once
// What the view answers to the world model: the fog objects, the redraw of
// hexes and nodes, a unit leaving the map view, the remembered records of
// the fog, the pictures of remains and battle flags, and the view geometry
// of the dirty rectangles. The answers are layered over a lower hook class
// (the world's base services, the sprite hooks, or the unit behaviour's
// hooks), so that its answers stay in place.
#include <cstdint>

#include "graphics/sprite_hooks.h"
#include "script/game_state.h"
#include "view/effects/effect_hooks.h"
#include "view/fog_objects.h"
#include "world/economy/base_services.h"
#include "world/map/ground.h"
#include "world/objects/objects.h"

namespace korv {

// The view's part of the world's object and map calls.
void ViewRedrawHex(int32_t col, int32_t row);
void ViewRememberUnderFog(const tjednotka* o);
void ViewDropFromMapView(const tjednotka* o);

template <typename Base> class TViewObjMapHooksOver : public TEffectObjMapHooksOver<Base> {
public:
    bool RemoveFogObjectsAt(int32_t x, int32_t y) override { return korv::RemoveFogObjectsAt(x, y); }
    void RememberUnderFog(const tjednotka* o) override { ViewRememberUnderFog(o); }
    void RemoveFogObjectsUnder(const tjednotka* o) override { korv::RemoveFogObjectsUnder(o); }
    void ClearFogObjects() override { korv::ClearFogObjects(); }
    void RedrawHex(int32_t x, int32_t y) override { ViewRedrawHex(x, y); }
    void DropFromMapView(const tjednotka* o) override { ViewDropFromMapView(o); }
};

template <typename Base> class TViewWorldLinksOver : public Base {
public:
    int32_t RememberedCount() override { return FogObjectCount(); }
    const tjednotka* Remembered(int32_t i) override {
        const TFogObject* f = GetFogObject(i);
        return f != nullptr ? f->record.get() : nullptr;
    }
};

// The scripts' show-everything flag: the game-wide flag the rules read, and
// the view's fog-off mode that shows the map by it.
class TViewScriptGameHooks : public TScriptGameHooks {
public:
    void SetShowEverything(int32_t flag) override;
};

using TViewObjMapHooks = TViewObjMapHooksOver<TSpriteObjMapHooks>;
using TViewWorldLinks = TViewWorldLinksOver<TBaseWorldLinks>;

// Node redraws of the ground: the area around the node is drawn again.
class TViewGroundHook : public TGroundViewHook {
public:
    void RedrawNode(int32_t gx, int32_t gy) override;
};

// Installs the view's answers over the base services and the sprite hooks,
// and its remains and flag reports (the game, tools and tests); the view
// geometry is installed by InitGameView.
void InstallViewServices();

} // namespace korv
