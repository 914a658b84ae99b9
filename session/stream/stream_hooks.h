#pragma once
// What the game-state stream carries for the layers above the session: the
// view's map settings, wind, smoke rings, fog objects, the effect tables, the
// interface's groups and story flags, the objectives and the debriefing
// lists. The session owns the grammar of these records; the owner installs a
// hook that hands its records over for writing and takes them back after
// reading. Without a hook there is nothing to write and nothing to restore,
// except the objectives, which the script machine below keeps.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korv {
struct tvehicle;
struct tbuilding;
} // namespace korv

namespace korv::session {

// The view's settings in MAIN_DEFINITIONS.
struct TStreamGroundAnim {
    int32_t slot = 0; // 0..8
    std::string name;
    int32_t a = 0, b = 0;
};
struct TStreamViewSettings {
    std::vector<TStreamGroundAnim> ground_anims;
    std::string tile_file; // MAP_GBI, empty for none
    int32_t birds = 0, bird_percent = 0;
    int32_t waves = 0; // 0..50
    // Water colour, a number, a colour, a number, a colour.
    int32_t water[5] = {0xE8E860, 3, 0xFFE0D0, 3, 0xFFE0D0};
};

struct TStreamWind {
    int32_t time[3] = {};
    double strength[3] = {36.7606167791381, 52.0, 53.3803083895691};
    double scatter = 24.1066377870272;
};

// One element of a vehicle's smoke ring: its lifetime and, while alive, five values.
struct TStreamSmokeElement {
    int32_t life = 0;
    int32_t values[5] = {};
};

// A remembered building or crate under the fog.
struct TStreamFogObject {
    bool building = true;
    // Building: TYPE, LEVEL, BASE, PARAMS 2; POS 3, SIDE, NATION, HP; the
    // state ACTION 4, MOVE 5, STATE 2, WEAPON_LOADING 2, ATTACK 4, PLAN 2,
    // ANIM_STATES 4, DYING, DRAW 3, TURRET_WEAPON and its footprint.
    int32_t type = 0, level = 0, base = 0, params[2] = {};
    int32_t x = 0, y = 0, dir = 0, side = 0, nation = 0, hp = 0;
    int32_t action[4] = {}, move[5] = {}, state[2] = {}, loading[2] = {}, attack[4] = {}, plan[2] = {};
    int32_t anim[4] = {}, dying = 0, draw[3] = {}, turret = 0;
    std::vector<std::array<int32_t, 2>> shape;
    // Crate: POS 3 (x, y, dir above), SIZE, CRATE_TYPE.
    int32_t amount = 0, crate_type = 0;
};

// A projectile in flight: 14 parameters, 9 drawing values, 10 smoke triples.
struct TStreamMissile {
    int32_t params[14] = {};
    int32_t draw[9] = {};
    int32_t smoke[10][3] = {};
};

// One record of a side's debriefing list: nine 16-bit values and byte pairs.
struct TStreamDebriefRecord {
    uint16_t values[9] = {};
    std::vector<std::array<uint8_t, 2>> pairs;
    bool operator==(const TStreamDebriefRecord&) const = default;
};

struct TStreamObjective {
    std::string text;
    int32_t kind = 1; // 1, 2 or 3
    std::string ident;
    std::string state; // one letter
};

struct TStreamNumberedGroup {
    int32_t group = 0; // 0..9
    bool flag = false;
    std::vector<int32_t> members; // object numbers
};

class TStreamHooks {
public:
    virtual ~TStreamHooks() = default;

    // MAIN_DEFINITIONS: the view's settings. Applying links and loads the
    // tile file and the animated ground.
    virtual TStreamViewSettings GetViewSettings() { return {}; }
    virtual void ApplyViewSettings(const TStreamViewSettings& /*settings*/) {}
    // RANDOMS: the wind.
    virtual TStreamWind GetWind() { return {}; }
    virtual void SetWind(const TStreamWind& /*wind*/) {}
    // A vehicle's smoke settings (minimum delay, maximum delay, puff life)
    // and ring (at most 15 elements). Without a hook the settings are the
    // ones the vehicle record keeps.
    virtual std::array<int32_t, 3> GetSmokeIntensity(const tvehicle* v);
    virtual std::vector<TStreamSmokeElement> GetSmokeRing(const tvehicle* /*v*/) { return {}; }
    virtual void SetSmokeRing(tvehicle* /*v*/, const std::vector<TStreamSmokeElement>& /*ring*/) {}
    // A building's turret weapon: its sprites and side palette.
    virtual void PrepareTurretWeapon(tbuilding* /*b*/) {}
    // Objectives: the list and the display lines rebuilt from it. By
    // default the mission's own objective list and the window's lines.
    virtual std::vector<TStreamObjective> GetObjectives();
    virtual void SetObjectives(const std::vector<TStreamObjective>& list, const std::vector<std::string>& display);
    // USER_INTERFACE: numbered groups and the two story flags.
    virtual std::vector<TStreamNumberedGroup> GetNumberedGroups() { return {}; }
    virtual void SetNumberedGroups(const std::vector<TStreamNumberedGroup>& /*groups*/) {}
    virtual std::array<bool, 2> GetStoryFlags() { return {false, false}; }
    virtual void SetStoryFlags(const std::array<bool, 2>& /*flags*/) {}
    // FOGOBJ.
    virtual std::vector<TStreamFogObject> GetFogObjects() { return {}; }
    virtual void ClearFogObjects() {}
    virtual void RestoreFogObject(const TStreamFogObject& /*o*/) {}
    // MISSILES, EXPLOSIONS (6 values), CRATERS_NEW (7), LAPSER_EFECTS (4),
    // LASER_EFECTS (10). Each setter replaces the whole list.
    virtual std::vector<TStreamMissile> GetMissiles() { return {}; }
    virtual void SetMissiles(const std::vector<TStreamMissile>& /*list*/) {}
    virtual std::vector<std::array<int32_t, 6>> GetExplosions() { return {}; }
    virtual void SetExplosions(const std::vector<std::array<int32_t, 6>>& /*list*/) {}
    virtual std::vector<std::array<int32_t, 7>> GetGroundSpots() { return {}; }
    virtual void SetGroundSpots(const std::vector<std::array<int32_t, 7>>& /*list*/) {}
    virtual std::vector<std::array<int32_t, 4>> GetLapserAnims() { return {}; }
    virtual void SetLapserAnims(const std::vector<std::array<int32_t, 4>>& /*list*/) {}
    virtual std::vector<std::array<int32_t, 10>> GetLasers() { return {}; }
    virtual void SetLasers(const std::vector<std::array<int32_t, 10>>& /*list*/) {}
    // DEBRIEFING: one list per side 0..8.
    virtual std::vector<std::vector<TStreamDebriefRecord>> GetDebriefing() { return {}; }
    virtual void SetDebriefing(const std::vector<std::vector<TStreamDebriefRecord>>& /*lists*/) {}
    // Unit exclamations are muted while the loaded objects are recalculated.
    virtual void MuteExclamations(bool /*mute*/) {}
    // A vehicle's palettes recoloured after loading.
    virtual void RecolorVehiclePalettes(tvehicle* /*v*/) {}
};

// The installed hook, or one that answers "nothing"; nil restores that.
TStreamHooks& StreamHooks();
void SetStreamHooks(TStreamHooks* hooks);

} // namespace korv::session
