#include "gameui/game_view_link.h"

#include "behaviour/unit_links.h"
#include "gameui/panels/game_panels.h"
#include "gameui/panels/panel_combat_hooks.h"
#include "gameui/panels/side_history.h"
#include "gameui/selection/selection_groups.h"
#include "gameui/story_flags.h"
#include "graphics/object_palettes.h"
#include "graphics/sprite_tables.h"
#include "gameui/portrait_hooks.h"
#include "gameui/selection/game_cursor.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_objmap_hooks.h"
#include "graphics/change_list.h"
#include "graphics/fixed_sprites.h"
#include "graphics/layer.h"
#include "graphics/sprite_hooks.h"
#include "script/areas.h"
#include "session/game_module.h"
#include "view/decoration_reports.h"
#include "view/game_view.h"
#include "view/hex_geometry.h"
#include "view/ground_layer.h"
#include "view/object_layer.h"
#include "view/object_pictures.h"
#include "view/overlays/minimap.h"
#include "view/overlays/minimap_game_sources.h"
#include "view/overlays/view_effect_pass.h"
#include "view/sectors.h"
#include "view/terrain_tiles.h"
#include "view/state/view_stream_hooks.h"
#include "view/view_services.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"

namespace korv::gameui {

namespace {

class TViewModuleHooks : public session::TGameModuleHooks {
public:
    // The fixed group of the game's sprites: interface markers, cursors,
    // logos, selection frames and bars, effects, projectiles, explosions
    // and grass.
    void LoadGameSprites() override {
        korv::LoadGameSprites();
        InstallObjectPictures();
    }
    void CreateMouseLayer() override { korv::CreateMouseLayer(); }
    // The minimap's layer and colours, once for the program's games.
    void CreateMinimap() override { korv::CreateMinimap(); }
    void LoadEffectOptions() override { korv::LoadEffectOptions(); }
    void LoadExplosionSounds() override { korv::LoadExplosionSounds(); }
    void InitGameView() override { korv::InitGameView(); }
};

TViewModuleHooks module_hooks;

// The screen rectangle of a hex as the view draws it (heights included), for
// the scripts' map areas and camera.
class TViewAreaGeometry : public TAreaScreenGeometry {
public:
    TMapRect HexScreenRect(int32_t x, int32_t y) override {
        const TRect r = HexToScreenRect(x, y);
        return TMapRect{r.Left, r.Top, r.Right, r.Bottom};
    }
};

// A script that makes another side the local one: the selection goes and
// the portraits are made again for the new side.
class TGameScriptGameHooks : public TViewScriptGameHooks {
public:
    void LocalSideChanged() override {
        DeselectAll();
        PanelUnitListChanged();
    }
};

} // namespace

void InstallViewModuleHooks() { session::SetGameModuleHooks(&module_hooks); }
void RemoveViewModuleHooks() { session::SetGameModuleHooks(nullptr); }

namespace {

// The unit behaviour's answers with the view's over them, the sprites and
// palette copies of objects and environment elements as they come and go,
// the pictures of the humans' portraits, the selection's and the panels'
// answers.
class TGameObjMapHooks : public TPanelObjMapHooksOver<
                             TSelectionObjMapHooksOver<TPortraitHooksOver<TViewObjMapHooksOver<TUnitObjMapHooks>>>> {
public:
    void LoadObjectSprites(tjednotka* o) override { sprites_.LoadObjectSprites(o); }
    void RecolourToSide(tjednotka* o, int32_t side) override { sprites_.RecolourToSide(o, side); }
    void FreeObjectPalettes(tjednotka* o) override { sprites_.FreeObjectPalettes(o); }
    void MakeEnvElementPictures(tenvelement* e, const std::string& name) override {
        sprites_.MakeEnvElementPictures(e, name);
    }
    void LoadEnvironmentSprites(tenvelement* e) override { sprites_.LoadEnvironmentSprites(e); }
    void FreeEnvElementPictures(tenvelement* e) override { sprites_.FreeEnvElementPictures(e); }

private:
    TSpriteObjMapHooks sprites_;
};

// What a saved game keeps of the interface over the view's records: the
// debriefing lists of the side history, the numbered groups, the story
// flags; and what the loaded objects take again from the sprites: a
// turret's weapon sprites and palette, a vehicle's side colours.
class TGameStreamHooks : public TViewStreamHooks {
public:
    std::vector<std::vector<session::TStreamDebriefRecord>> GetDebriefing() override { return DebriefingLists(); }
    void SetDebriefing(const std::vector<std::vector<session::TStreamDebriefRecord>>& lists) override {
        RestoreDebriefing(lists);
    }
    std::vector<session::TStreamNumberedGroup> GetNumberedGroups() override { return NumberedGroups(); }
    void SetNumberedGroups(const std::vector<session::TStreamNumberedGroup>& groups) override {
        RestoreNumberedGroups(groups);
    }
    std::array<bool, 2> GetStoryFlags() override { return StoryFlags(); }
    void SetStoryFlags(const std::array<bool, 2>& flags) override { StoryFlags() = flags; }
    void PrepareTurretWeapon(tbuilding* b) override {
        if (b->turret_weapon > 0) LoadWeaponSprites(b->turret_weapon);
        priprav_paletu_pro_zbran_budovy(b);
    }
    void RecolorVehiclePalettes(tvehicle* v) override { korv::RecolorVehiclePalettes(v); }
};

// The view's answers to the combat rules, and the interface's over them.
using TGameCombatHooks = TPanelCombatHooksOver<TViewCombatHooks>;

} // namespace

void InstallViewOverBehaviour() {
    static TGameObjMapHooks objmap;
    static TViewWorldLinksOver<TUnitWorldLinks> links;
    static TViewGroundHook ground;
    static TGameCombatHooks combat;
    // What a saved game keeps of the view: its map settings, the wind, smoke
    // rings, fog objects and the effects in flight; a mission's stream
    // applies its tile file, water paths and animations through it.
    static TGameStreamHooks stream;
    // The scripts' show-everything flag, and a new local side.
    static TGameScriptGameHooks script;
    SetObjMapHooks(&objmap);
    SetScriptGameHooks(&script);
    SetMinimapSources(&GameMinimapSources());
    session::SetStreamHooks(&stream);
    SetWorldLinks(&links);
    SetGroundViewHook(&ground);
    SetCombatHooks(&combat);
    // The whole effect pass: the effect lists, then the area markers, the
    // unit overlays (bars, marks, subtitles, message lines) and the minimap.
    SetViewEffectsHook(&ViewEffectPass());
    InstallViewAreaGeometry();
}

void InstallViewAreaGeometry() {
    static TViewAreaGeometry areas;
    SetAreaScreenGeometry(&areas);
}

void PrepareViewForStart() {
    if (GetObjectLayer() == nullptr) korv::InitGameView();
}

void ResetViewForMission() {
    PrepareViewForStart();
    BuildSectors();
    ResetGameView();
    if (!TerrainLoadedForMission) UseGroundImage(true);
    RequestFullRedraw();
}

bool FitViewToWindow(int32_t width, int32_t height) {
    const uint16_t was_w = ViewWidth, was_h = ViewHeight;
    const int32_t was_left = ViewLeft, was_top = ViewTop;
    ViewWidth = WindowWidth = static_cast<uint16_t>(width);
    ViewHeight = WindowHeight = static_cast<uint16_t>(height);
    // A map smaller than the window keeps the view to the map; the view's
    // sizes are then made even, before the layers are made to the view's size
    // (layers of an odd window size were a row or column short of the view).
    // Only the sizes are taken from that step: the place follows below.
    if (CurrentMap != nullptr) LimitViewToMap();
    ClampViewToMap();
    ViewLeft = was_left;
    ViewTop = was_top;
    const tlayer* layer = GetObjectLayer();
    if (ViewWidth == was_w && ViewHeight == was_h &&
        (layer == nullptr || (layer->dx == ViewWidth && layer->dy == ViewHeight)))
        return false;
    // The view keeps its middle: a script that centred the view before the
    // first frame sized it still finds its point in the middle.
    if (was_w != 0 && was_h != 0) {
        ViewLeft += (int32_t(was_w) - int32_t(ViewWidth)) / 2;
        ViewTop += (int32_t(was_h) - int32_t(ViewHeight)) / 2;
    }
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
