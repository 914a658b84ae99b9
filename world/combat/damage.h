#pragma once
// Hits and their damage: a weapon hit is dealt at once or scheduled as a
// pending impact by attack kind; damage is scaled by the target's defence,
// its side's battle flags and its category, lowers life, may stun a human,
// hurts a vehicle's crew, records the attacker, gives experience and may turn
// neutral sides into enemies.
#include <cstdint>

namespace korv {

struct tjednotka;

// A damage triple: against humans and animals, vehicles, buildings and crates.
struct tdamagetriple {
    int32_t v[3] = {};
};

// Switches the mission scripts set through their game variables: hits no
// longer lower life, a hit between neutral sides makes them enemies.
extern bool GodMode;
extern bool AutoEnemy;
// The game variable stop_action: nothing bleeds, burns, decays or counts
// down while it is set (the unit pass stops too).
extern bool ActionStopped;
// Set while a hazard hits: the victims bark their own cry instead.
extern bool DamageBarksQuiet;

// 1 human or animal, 2 vehicle, 3 building or crate; 0 for anything else.
int32_t TargetCategory(const tjednotka* o);

// Lowers life by a (attacker side s, 0 none) or, with stun, may knock a
// human out instead; handles running away, heal balance and barks.
void DamageObject(tjednotka* o, int32_t a, int32_t s, bool stun);

// The full hit of a triple on a target (nothing without one). attacker_side
// -1 and a missing attacker are allowed.
void ApplyDamage(const tdamagetriple& d, tjednotka* target, int32_t attacker_side, double damage_factor,
                 tjednotka* attacker, double experience_factor);

// A shot of the shooter at a target object or hex (x, y). kind 0 takes the
// shooter's attack kind; first is set for the shot the weapon engagement
// fires, clear for repeated or scripted hits.
void ApplyWeaponHit(tjednotka* shooter, tjednotka* target, int32_t x, int32_t y, int32_t kind, bool first);

// Takes the object one hex back from its facing when vehicles may step there
// and stores the chosen direction (6 none) in move_b.
void PushUnitBack(tjednotka* o);

} // namespace korv
