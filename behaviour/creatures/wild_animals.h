#pragma once
// Wild animals: the apeman (class 12), the riding mount while it has no
// rider, the tiger (class 14) and the class-18 creature run a small state
// machine of their own. Every tenth tick (spread by the animal's number)
// each one scans the objects around it, weighs fear and lure, and wanders,
// flees, attacks or lets a tamer work on it; a taming meter rises while a
// tamer works and at 30000 the animal is tamed. Every draw is stream 7 but
// the apeman's approach, which is stream 17; draws of conditions that are
// not evaluated are not made.
#include <cstdint>

#include "behaviour/combat/weapon_pass.h"
#include "world/objects/objects.h"

namespace korv {

// Behaviour states: wander, flee, being tamed, attack.
constexpr uint8_t kAnimalWander = 0, kAnimalFlee = 1, kAnimalTamed = 2, kAnimalAttack = 3;
constexpr int32_t kTamedMeter = 30000;
constexpr int32_t kTextAnimalJoined = 461;
constexpr int32_t kNearObjectsMax = 20;

// The objects around an animal, filled by each scan.
struct TNearObjects {
    int32_t count = 0;
    tjednotka* items[kNearObjectsMax] = {};
};

// In slot order the placed objects other than A whose pixel distance is
// below r * 86 + 43, at most 20.
void CollectNearObjects(const tjednotka* a, int32_t radius, TNearObjects& out);
// The hex an animal flees to from the objects of its last scan.
void FleeHex(tjednotka* a, const TNearObjects& near, int32_t& x, int32_t& y);

// The behaviour orders: a move (none to its own hex), an attack (none for
// nil or a weak animal) and the tamed tiger's move to its tamer.
void AnimalMoveTo(tjednotka* a, int32_t x, int32_t y, bool set_goal);
void AnimalAttack(tjednotka* a, const tjednotka* target, uint8_t commanded);
void AnimalFollowTamer(tjednotka* a, const tjednotka* tamer);
// Flee from the last scan: the flee hex becomes a move order with a goal.
void AnimalFlee(tjednotka* a, const TNearObjects& near);

// The apeman's fear, lure, first noticed human and tamer of one scan.
struct TApemanScan {
    int32_t fear = 0, lure = 0;
    tclovek* noticed = nullptr;
    tclovek* tamer = nullptr;
};
TApemanScan ScanForApeman(const tclovek* a, const TNearObjects& near);
// Fear and lure memory: the scan's values against those of the last scan.
void RememberFearAndLure(const tclovek* a, int32_t& fear, int32_t& lure);
// The taming gain of one check in state 2: (lure - fear) * 2000 divided by
// the tamer side's upgrade 42 (u); none when that value is 0.
int32_t ApemanTamingGain(int32_t lure, int32_t fear, int32_t u);

// The mount's fear, first noticed candidate and tamer of one scan, and the
// state it takes from them (it may name its last attacker as the noticed).
struct TMountScan {
    int32_t fear = 0;
    tjednotka* noticed = nullptr;
    tclovek* tamer = nullptr;
};
TMountScan ScanForMount(const tvehicle* a, const TNearObjects& near);
uint8_t NewMountState(tvehicle* a, TMountScan& s);

// The behaviours, one call per tick each.
void ApemanBehaviour(tclovek* a);
void MastodonBehaviour(tvehicle* a);
void TigerBehaviour(tclovek* a);
void BirdBehaviour(tclovek* a);
// The tamed tiger's tenth-tick step behind its tamer.
void FollowTamer(tclovek* a, tclovek* tamer);

// The animal a tamer of class 4 (apemen) or 11 (mounts, tigers) can tame,
// the nearest within sight; the wanted one when it is met. Nil for others.
tjednotka* AnimalFindTarget(tjednotka* tamer, tjednotka* wanted);

// The code of the head order, 0 for none.
inline char FirstOrderCode(const tjednotka* o) { return o->orders != nullptr ? o->orders->code : 0; }
// An object number that names an existing object, else nil.
tjednotka* ExistingObject(int32_t number);
// The first candidate noticed by a scan: a human replaces a non-human
// once; humans inside something are skipped.
void NoticeCandidate(tjednotka*& noticed, tjednotka* q);
// What every taming shows: the unit lists rebuilt, text 461 for the side,
// the script event (animal, tamer) and the tamer's bark.
void ShowAnimalJoined(int32_t side, int32_t event, const tjednotka* a, const tjednotka* tamer, int32_t exclamation);

// Whether this is the animal's thinking tick.
bool IsAnimalThinkingTick(const tjednotka* a);

// The unit stages with the animals in place.
class TAnimalStages : public TWeaponStages {
public:
    void ApemanBehaviour(tjednotka* o) override;
    void MastodonBehaviour(tjednotka* o) override;
    void TigerBehaviour(tjednotka* o) override;
    void BirdBehaviour(tjednotka* o) override;
};

} // namespace korv
