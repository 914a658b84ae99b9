#pragma once
// Projectiles in flight: a scheduled shot becomes a picture that flies from
// the shooter's shot point to a corner of the target hex in exactly the
// shot's delay and, for most kinds, ends in an impact explosion. 300 fixed
// slots; stepped once per game tick, drawn every frame, saved with the game.
// Laser shots become beams instead.
#include <cstdint>
#include <string>

namespace korv {

struct tjednotka;

constexpr int32_t kProjectileSlots = 300;
constexpr int32_t kTrailPoints = 10;
constexpr int32_t kEmptyTrailPoint = -9999; // x of a trail point not in use

struct TPoint3 {
    int32_t x = 0, y = 0, z = 0;
    friend bool operator==(const TPoint3&, const TPoint3&) = default;
};

class TStrela {
public:
    bool active = false;
    int32_t kind = 0; // 1-9
    int32_t start_tick = 0, end_tick = 0, remaining = 0;
    TPoint3 pos, start, target;
    int32_t arc = 10;
    int32_t side = 0;
    int32_t hit_kind = -1;   // -1 none, 1-4
    int32_t hit_col = -1, hit_row = -1;
    int32_t corner = 0;
    bool seen = false;
    int32_t heading = 0;
    int32_t shooter = -1;
    TPoint3 trail[kTrailPoints];
    int32_t spread_x = 0, spread_y = 0;

    TStrela();
    void Setup(int32_t shooter_number, const TPoint3& from, const TPoint3& to, bool seen_now, int32_t side_, int32_t kind_,
               int32_t flight, int32_t arc_height);
    // One tick at the current game tick.
    void Step();
    void Hit();
    void Draw() const;
};

// A shot from the shooter to corner `corner` of hex (col, row) that arrives
// after `flight` ticks; attack kind -1 takes the shooter's attack animation kind.
void LaunchProjectile(tjednotka* shooter, int32_t flight, int32_t col, int32_t attack_kind, int32_t corner, int32_t row);
void StepProjectiles();
void DrawProjectiles();
void ClearProjectiles();

// The slot table (tests, the game-state stream).
TStrela& ProjectileSlot(int32_t i);
int32_t ActiveProjectileCount();
// The active slots in slot order: cursor starts at -1; nil at the end.
TStrela* FirstProjectile(int32_t& cursor);
TStrela* NextProjectile(int32_t& cursor);
// The first free slot, nil when all are active.
TStrela* GetFreeProjectile();
// Checks a record read from a saved game (kind, hit kind and hex, corner,
// ticks); why names the first bad field.
bool ProjectileRecordValid(const TStrela& r, std::string& why);
// Puts a checked record into the first free slot and marks it active; false
// (with why) for a bad record or a full table.
bool RestoreProjectile(const TStrela& r, std::string& why);

} // namespace korv
