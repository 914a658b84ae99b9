#pragma once
// The pending impacts: shells in flight, fuses and lingering hazards that land
// on a later tick. A singly linked list, newest first; the game tick resolves
// the due ones after the unit pass and the timed charges.
#include <cstdint>

#include "world/combat/damage.h"

namespace korv {

class TStateHasher;

struct tpendingimpact {
    int32_t due = 0;   // tick it lands; a count of ticks left for types 20, 21, 24, 25
    uint8_t type = 0;  // 1..28, kImpactCrater
    int32_t x = 0, y = 0;
    uint8_t param = 6; // a direction 0..5, 6 none, a spot (type 9); 100 terrain changed (type 24)
    tdamagetriple damage;
    tjednotka* source = nullptr;
    int32_t source_number = -1;
    int32_t source_side = -1;
    tpendingimpact* next = nullptr;
    uint8_t done = 0;
};

extern tpendingimpact* PendingImpacts;

// The bare ground a landing shell's blast leaves on the corner of its hex
// that the shell strikes (param the corner 0-5): no damage, only the ground
// of that node cleared, on the tick the shell arrives. The projectile the
// view draws flies to the same corner.
constexpr int32_t kImpactCrater = 29;
// Whether a shell of the source's attack kind (or of the picture kind
// given) that flies to the hex leaves a crater there.
bool ShellLeavesCrater(const tjednotka* source, int32_t picture, int32_t x, int32_t y);

// Whether the type stays on the list and is resolved every tick.
bool IsContinuousImpact(int32_t type);

// An impact due at the current tick + delay at (x, y); starts the projectile
// picture of the types that fly.
void ScheduleImpact(int32_t delay, int32_t type, tjednotka* source, int32_t param, int32_t x, int32_t y,
                    const tdamagetriple& d);
// The node with its due value as given (a count for continuous types).
void ScheduleImpactFrom(int32_t due, int32_t type, tjednotka* source, int32_t param, int32_t y, int32_t x,
                        const tdamagetriple& d);
void ScheduleImpactFrom(int32_t due, int32_t type, tjednotka* source, int32_t param, int32_t y, int32_t x);
// Pushes a node at the head (saved games read theirs back through it).
tpendingimpact* AddPendingImpact(int32_t due, int32_t type, tjednotka* source, const tdamagetriple& d, int32_t x,
                                 int32_t y, int32_t param, int32_t source_number, int32_t source_side);
// Once per game tick.
void ProcessPendingImpacts();
// Empties the list (a game ends).
void ClearPendingImpacts();
// Whether some impact of the type is on the list.
bool HasPendingImpactOfType(int32_t type);
// Whether an impact of the type is pending on the hex.
bool HasPendingImpactAt(int32_t type, int32_t x, int32_t y);

// Five points spread around the line from the shooter to the target.
struct tscatterpoint {
    int32_t x = -1, y = -1; // x -1: outside the map
    uint8_t spot = 0;
};
extern tscatterpoint ScatterTable[5];
void ScatterImpactPoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

void HashPendingImpacts(TStateHasher& h);

} // namespace korv
