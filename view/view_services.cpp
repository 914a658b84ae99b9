/*
 * Connects the view to the world model: small functions turn world calls into fog, redraw and
 * drawing calls, and InstallViewServices registers the hook objects that forward to them. Until it
 * has run, those hooks do not reach the view.
 */
#include "view/view_services.h"

#include "view/decoration_reports.h"
#include "view/effects/effect_pass.h"
#include "view/ground_layer.h"
#include "view/fog_copy.h"
#include "view/game_view.h"
#include "view/object_layer.h"
#include "view/overlays/minimap_game_sources.h"
#include "view/overlays/view_effect_pass.h"
#include "view/sectors.h"
#include "view/state/view_stream_hooks.h"
#include "world/map/mapgrid.h"

namespace korv {

void ViewRedrawHex(int32_t col, int32_t row) {
    // Sets the hex's present fog state once more; coordinates without a hex are ignored.
    if (const thexcell* h = HexAt(col, row)) SetHexFogState(col, row, h->fog);
}

void ViewRememberUnderFog(const tjednotka* o) {
    if (o == nullptr) return;
    if (o->kind == kKindBuilding) RememberBuilding(o);
    else if (o->kind == kKindCrate) RememberCrate(o);
}

void ViewDropFromMapView(const tjednotka* o) { obj_draw_jednotka_opustila_mapu(o); }

void TViewScriptGameHooks::SetShowEverything(int32_t flag) {
    TScriptGameHooks::SetShowEverything(flag);
    // Only the low eight bits of the flag reach the view's mode.
    FogOffMode = static_cast<uint8_t>(flag);
    // Everything the fog hid, or everything it shows now, is drawn again.
    RequestFullRedraw();
}

void TViewGroundHook::RedrawNode(int32_t gx, int32_t gy) { InvalidateHexGround(gx, gy); }

void InstallViewServices() {
    // Static, because the setters receive addresses that must stay valid after this function
    // returns.
    static TViewObjMapHooks hooks;
    static TViewWorldLinks links;
    static TViewGroundHook ground;
    static TViewCombatHooks combat;
    static TViewStreamHooks stream;
    static TViewScriptGameHooks script;
    // Goes first, so that the view's hooks, which extend the base ones, are the ones left
    // installed.
    InstallBaseServices();
    SetScriptGameHooks(&script);
    SetMinimapSources(&GameMinimapSources());
    SetObjMapHooks(&hooks);
    SetWorldLinks(&links);
    SetGroundViewHook(&ground);
    SetCombatHooks(&combat);
    SetViewEffectsHook(&ViewEffectPass());
    session::SetStreamHooks(&stream);
}

} // namespace korv
