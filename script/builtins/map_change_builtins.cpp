// Map change and side vision built-ins.
#include "script/builtins/map_change_builtins.h"

#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/campaign_store.h"
#include "script/builtins/presentation_hooks.h"
#include "script/game_state.h"
#include "script/session_info.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/objects/objmap_hooks.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"

namespace korv {

namespace {

// Lets a script switch maps, quit the game, change what a side sees and ask whether a side is
// still building. Each handler reads its arguments by 1-based position, checks them and passes the
// work on to the session, game or presentation hooks. The sight handlers store the new value first
// and redraw afterwards, since the redraw works from the stored state.
constexpr int32_t kActivityUnderConstruction = 18;
constexpr int32_t kShowEverything = 2;

// Side numbers and sight slots share the range 1..8, so this one test guards both before
// VisionSlot is indexed.
bool IsSideSlot(int32_t n) { return n >= 1 && n <= 8; }

void change_map(tvar&, TBuiltinArgs& a) {
    std::string map = a.Str(2);
    if (!map.empty() && map[0] == '%') map = ScriptSession.mission_name + map.substr(1);
    // The check runs after '%' is replaced, so the mission name is covered too: with mission_name
    // "a/b", "%2" is tested as "a/b2".
    if (!IsNameInsideFolder(map)) {
        runtime_error_text(builtin_caller, "map name '" + map + "' leaves the missions' folder");
        return;
    }
    TScriptSessionHooks& session = ScriptSessionHooks();
    session.RequestMapChange(map);
    CampaignStore().WriteCampaignFile(session.CampaignTempFile());
}

void exit_game(tvar&, TBuiltinArgs&) { ScriptSessionHooks().QuitGame(); }

void get_side_fog(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(1);
    set_var_int(r, IsSideSlot(side) ? VisionSlot[side] : 0);
}

// The fog display of the local side drawn again (presentation only).
void RedrawLocalFog() {
    ObjMapHooks().ClearFogObjects();
    RefreshLocalVisibility();
    SnapshotGroundState();
}

void change_side_fog(tvar&, TBuiltinArgs& a) {
    const int32_t side = a.Int(1), slot = a.Int(2);
    if (!IsSideSlot(side) || !IsSideSlot(slot) || VisionSlot[side] == slot) return;
    VisionSlot[side] = slot;
    // Only the local side has a fog display to redraw; the recompute below runs for a change to
    // any side.
    if (side == LocalSide) {
        RedrawLocalFog();
        TScriptPresentationHooks& p = ScriptPresentation();
        p.DeselectAll();
        p.UnitListChanged();
    }
    RecomputeAllVisibility();
}

void fog_off(tvar&, TBuiltinArgs& a) {
    // Every non-zero argument becomes 2, so FogOff(1) and FogOff(5) count as the same state and
    // the second call returns early.
    const int32_t flag = a.Int(1) != 0 ? kShowEverything : 0;
    TScriptGameHooks& game = ScriptGameHooks();
    if (game.ShowEverything() == flag) return;
    game.SetShowEverything(flag);
    RedrawLocalFog();
    TScriptPresentationHooks& p = ScriptPresentation();
    p.UnitListChanged();
    p.RefreshInfoPanel();
}

void buildings_in_progress(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(1);
    bool building = false;
    for (int32_t n = 1; n <= kMaxObjects && !building; ++n) {
        const tjednotka* o = GetObjectByNumber(n);
        building = o != nullptr && o->placed != 0 && o->side == side && o->activity == kActivityUnderConstruction;
    }
    set_var_bool(r, building);
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

bool IsNameInsideFolder(const std::string& name) {
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) return false;
    size_t from = 0;
    // A name ending in a separator leaves from equal to the size; substr then gives an empty part
    // and the loop ends. Only a whole ".." part fails: "a/../b" is refused, "a..b" passes.
    while (from <= name.size()) {
        const size_t end = name.find_first_of("\\/", from);
        const std::string part = name.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return true;
}

void RegisterMapChangeBuiltins() {
    Bind("ChangeMap", change_map);
    Bind("ExitGame", exit_game);
    Bind("GetSideFog", get_side_fog);
    Bind("ChangeSideFog", change_side_fog);
    Bind("FogOff", fog_off);
    Bind("BuildingsInProgress", buildings_in_progress);
}

} // namespace korv
