#include "gameui/game_view_link.h"

#include "behaviour/unit_links.h"
#include "graphics/change_list.h"
#include "graphics/fixed_sprites.h"
#include "graphics/layer.h"
#include "session/game_module.h"
#include "view/decoration_reports.h"
#include "view/effects/effect_pass.h"
#include "view/game_view.h"
#include "view/ground_layer.h"
#include "view/object_layer.h"
#include "view/object_pictures.h"
#include "view/sectors.h"
#include "view/terrain_tiles.h"
#include "view/view_services.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"

namespace korv::gameui {

namespace {

class TViewModuleHooks : public session::TGameModuleHooks {
public:
    void LoadGameSprites() override {
        LoadGrassSprites();
        LoadMiscSprites();
        InstallObjectPictures();
    }
    void LoadEffectOptions() override { korv::LoadEffectOptions(); }
    void InitGameView() override { korv::InitGameView(); }
};

TViewModuleHooks module_hooks;

} // namespace

void InstallViewModuleHooks() { session::SetGameModuleHooks(&module_hooks); }
void RemoveViewModuleHooks() { session::SetGameModuleHooks(nullptr); }

void InstallViewOverBehaviour() {
    static TViewObjMapHooksOver<TUnitObjMapHooks> objmap;
    static TViewWorldLinksOver<TUnitWorldLinks> links;
    static TViewGroundHook ground;
    static TViewCombatHooks combat;
    SetObjMapHooks(&objmap);
    SetWorldLinks(&links);
    SetGroundViewHook(&ground);
    SetCombatHooks(&combat);
    InstallEffectLists();
}

void ResetViewForMission() {
    if (GetObjectLayer() == nullptr) korv::InitGameView();
    BuildSectors();
    ResetGameView();
    if (!TerrainLoadedForMission) UseGroundImage(true);
    RequestFullRedraw();
}

bool FitViewToWindow(int32_t width, int32_t height) {
    const uint16_t was_w = ViewWidth, was_h = ViewHeight;
    ViewWidth = WindowWidth = static_cast<uint16_t>(width);
    ViewHeight = WindowHeight = static_cast<uint16_t>(height);
    // A map smaller than the window keeps the view to the map.
    if (CurrentMap != nullptr) LimitViewToMap();
    const tlayer* layer = GetObjectLayer();
    if (ViewWidth == was_w && ViewHeight == was_h &&
        (layer == nullptr || (layer->dx == ViewWidth && layer->dy == ViewHeight)))
        return false;
    ChangeListInit(ViewWidth, ViewHeight);
    if (layer != nullptr) {
        RecreateObjectLayer();
        RecreateGroundLayer();
        RequestFullRedraw();
    }
    ClampViewToMap();
    return true;
}

} // namespace korv::gameui
