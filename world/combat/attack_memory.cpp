// The side attack memory.
#include "world/combat/attack_memory.h"

#include <cstring>

#include "world/rules/def_sides.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"
#include "world/objects/hasher.h"

namespace korv {

int32_t SideLastAttack[9][9];
int8_t SideEscalation[9][9];
uint8_t SideEscalated[9][9];

namespace {
// The bounds match the nine rows and columns of the tables.
bool ValidSide(int32_t s) { return s >= 0 && s <= 8; }
} // namespace

void ResetSideAttackMemory() {
    std::memset(SideLastAttack, 0, sizeof SideLastAttack);
    std::memset(SideEscalation, 0, sizeof SideEscalation);
    std::memset(SideEscalated, 0, sizeof SideEscalated);
}

void RecordSideAttack(int32_t a, int32_t b) {
    if (!ValidSide(a) || !ValidSide(b)) return;
    const int32_t lo = a < b ? a : b, hi = a < b ? b : a;
    // A stored 0 means the pair never fought, so a first attack counts as a long pause: it sets
    // the level to 2 and raises the event.
    const int32_t dt = SideLastAttack[lo][hi] == 0 ? 10000 : GameTick - SideLastAttack[lo][hi];
    SideLastAttack[lo][hi] = GameTick;
    int8_t& e = SideEscalation[a][b];
    // The time is already stamped here, so a side at its ceiling still postpones the decay.
    if (e >= 10) return;
    if (dt <= 40) {
        e = static_cast<int8_t>(e + 2);
    } else if (dt <= 100) {
        // Gaps of 101 to 200 ticks leave the level as it is.
        e = static_cast<int8_t>(e + 1);
    } else if (dt > 200) {
        e = 2;
        if (dt >= 1000) raise_event2(30, lo, hi);
    }
    // Both sides must press: 8 against 6 reaches 48, while an unanswered attacker multiplies by 0.
    if (SideEscalation[a][b] * SideEscalation[b][a] >= 48) SideEscalated[lo][hi] = 1;
}

void DecaySideAttackMemory() {
    const int32_t top = max_side < 8 ? max_side : 8;
    for (int32_t i = 0; i <= top; ++i)
        for (int32_t j = i; j <= top; ++j) {
            if (SideEscalated[i][j] == 0) continue;
            const int32_t dt = GameTick - SideLastAttack[i][j];
            // Levels fall only at these distances from the last attack. Left alone, 8 and 6 become
            // 7 and 5 at tick 10, then 2 and 0 at tick 54, which ends the escalation; the
            // remaining 2 stays, since calmer pairs are skipped above.
            if (!(dt == 10 || (dt >= 50 && dt <= 54) || (dt >= 100 && dt <= 104) || (dt >= 150 && dt <= 200)))
                continue;
            if (SideEscalation[i][j] > 0) --SideEscalation[i][j];
            if (SideEscalation[j][i] > 0) --SideEscalation[j][i];
            if (SideEscalation[i][j] * SideEscalation[j][i] <= 1) SideEscalated[i][j] = 0;
        }
}

int32_t TicksSinceSideAttack(int32_t a, int32_t b) {
    const int32_t lo = a < b ? a : b, hi = a < b ? b : a;
    // The large answer stands for no known attack, so it loses every minimum taken in
    // TicksSinceAnyAttack.
    if (lo < 0 || hi > 8 || SideLastAttack[lo][hi] <= 0) return 100000;
    return GameTick - SideLastAttack[lo][hi];
}

int32_t TicksSinceAnyAttack(int32_t s) {
    int32_t best = 100000;
    for (int32_t i = 0; i <= max_side; ++i) {
        if (i == s) continue;
        const int32_t t = TicksSinceSideAttack(s, i);
        if (t < best) best = t;
    }
    return best;
}

bool HasSideEscalation(int32_t a, int32_t b) {
    if (!ValidSide(a) || !ValidSide(b)) return false;
    return SideEscalated[a < b ? a : b][a < b ? b : a] != 0;
}

bool IsSideRecentlyAttacked(int32_t s) {
    for (int32_t i = 0; i <= max_side; ++i)
        if (i != s && HasSideEscalation(s, i)) return true;
    return false;
}

void HashSideAttackMemory(TStateHasher& h) {
    // The tables go in whole, so their sizes, element types and order all shape the hash.
    h.Bytes(SideLastAttack, sizeof SideLastAttack);
    h.Bytes(SideEscalation, sizeof SideEscalation);
    h.Bytes(SideEscalated, sizeof SideEscalated);
}

} // namespace korv
