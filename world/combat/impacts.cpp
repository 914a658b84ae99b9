// The pending impact list and its per-tick driver.
#include "world/combat/impacts.h"

#include <cmath>

#include "core/random.h"
#include "world/combat/combat_hooks.h"
#include "world/combat/impact_effects.h"
#include "world/geometry/hex.h"
#include "world/map/ground.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/objects/hasher.h"

namespace korv {

// The list owns its nodes: AddPendingImpact allocates them, ProcessPendingImpacts and
// ClearPendingImpacts delete them, so a node pointer must not be kept past those calls.
tpendingimpact* PendingImpacts = nullptr;
tscatterpoint ScatterTable[5];

// For these types due is a count of ticks left, so it is not compared with GameTick.
bool IsContinuousImpact(int32_t type) { return type == 20 || type == 21 || type == 24 || type == 25; }

// Unless the type is continuous, due must be a tick whose walk is still to come: the driver tests
// it for equality, so a node with a past tick would stay on the list and not land.
tpendingimpact* AddPendingImpact(int32_t due, int32_t type, tjednotka* source, const tdamagetriple& d, int32_t x,
                                 int32_t y, int32_t param, int32_t source_number, int32_t source_side) {
    auto* n = new tpendingimpact;
    n->due = due;
    n->type = static_cast<uint8_t>(type);
    n->x = x;
    n->y = y;
    n->param = static_cast<uint8_t>(param);
    n->damage = d;
    n->source = source;
    n->source_number = source_number;
    n->source_side = source_side;
    n->next = PendingImpacts;
    PendingImpacts = n;
    return n;
}

namespace {

tpendingimpact* AddFromSource(int32_t due, int32_t type, tjednotka* source, int32_t param, int32_t x, int32_t y,
                              const tdamagetriple& d) {
    return AddPendingImpact(due, type, source, d, x, y, param, source != nullptr ? source->number : -1,
                            source != nullptr ? source->side : -1);
}

bool Flies(int32_t type) {
    switch (type) {
    case 4: case 6: case 7: case 8: case 9: case 15: case 16: case 17: case 23: return true;
    default: return false;
    }
}

// A shell flying for `ticks` to a corner of (x, y): its picture, and the
// crater it leaves on the tick after its flight (when the view's projectile
// strikes).
void LaunchShell(tjednotka* source, int32_t x, int32_t y, int32_t ticks, int32_t picture) {
    // Drawn before the crater test, so each launch takes one number from the stream whether or not
    // a crater follows.
    const int32_t corner = StreamRandom18(6);
    CombatHooks().LaunchProjectile(source, x, y, ticks, picture, corner);
    if (ShellLeavesCrater(source, picture, x, y))
        AddFromSource(GameTick + ticks + 1, kImpactCrater, source, corner, x, y, tdamagetriple{});
}

} // namespace

bool ShellLeavesCrater(const tjednotka* source, int32_t picture, int32_t x, int32_t y) {
    if (source == nullptr || IsOutsideMap(x, y)) return false;
    const int32_t kind = picture == -1 ? source->attack_kind : picture;
    return kind == 4 || kind == 6 || kind == 16 || (kind == 7 && source->nation >= 1 && source->nation <= 3);
}

void ScheduleImpact(int32_t delay, int32_t type, tjednotka* source, int32_t param, int32_t x, int32_t y,
                    const tdamagetriple& d) {
    // Type 10 may drift by one hex. Of ten slots, directions 0 to 5 have one each and 6 has three;
    // param decides the tenth. Param 2 thus gives direction 2 two slots. Param 9 is above 6, so it
    // is stored as 2 and the tenth slot goes to 6, which then has four.
    if (type == 10) {
        int32_t table[10] = {0, 0, 1, 2, 3, 4, 5, 6, 6, 6};
        if (param > 6) {
            table[0] = 6;
            param -= 7;
        } else {
            table[0] = param;
        }
        const int32_t k = table[StreamRandom11(10)];
        AddFromSource(GameTick + delay, type, source, param, x + HexDirX[k], y + HexDirY[k], d);
        // The picture flies a quarter longer than the node waits: with delay 20 the impact lands
        // after 20 ticks, the projectile after 25, and a crater follows at 26.
        LaunchShell(source, x + HexDirX[k], y + HexDirY[k], delay * 5 / 4, -1);
        return;
    }
    AddFromSource(GameTick + delay, type, source, param, x, y, d);
    if (Flies(type)) LaunchShell(source, x, y, delay, -1);
    else if (type == 28) LaunchShell(source, x, y, delay, 28);
}

// Takes y before x, the reverse of ScheduleImpact; both are int32_t, so a swapped call still
// compiles.
void ScheduleImpactFrom(int32_t due, int32_t type, tjednotka* source, int32_t param, int32_t y, int32_t x,
                        const tdamagetriple& d) {
    AddFromSource(due, type, source, param, x, y, d);
}

void ScheduleImpactFrom(int32_t due, int32_t type, tjednotka* source, int32_t param, int32_t y, int32_t x) {
    AddFromSource(due, type, source, param, x, y, tdamagetriple{});
}

// The first pass resolves nodes and only marks them done; the second unlinks and deletes them, so
// the first walk never stands on a node it has freed.
void ProcessPendingImpacts() {
    // Nodes pushed during the walk sit before the walk's start and wait.
    for (tpendingimpact* n = PendingImpacts; n != nullptr; n = n->next) {
        if (n->done != 0) continue;
        const bool continuous = IsContinuousImpact(n->type);
        if (!continuous && n->due != GameTick) continue;
        if (n->type == kImpactCrater) {
            int32_t gx = 0, gy = 0;
            HexCornerToGraphicHex(n->x, n->y, n->param % 6, gx, gy);
            ClearGroundAt(gx, gy);
        } else {
            ResolveImpact(*n);
        }
        // Due is read after ResolveImpact, which holds the node by reference, so a hazard whose
        // count runs out there still has its effect on that tick.
        if (!continuous || n->due <= 0) n->done = 1;
    }
    tpendingimpact** link = &PendingImpacts;
    while (*link != nullptr) {
        tpendingimpact* n = *link;
        if (n->done != 0) {
            *link = n->next;
            delete n;
        } else {
            link = &n->next;
        }
    }
}

// Must not be called during the walk in ProcessPendingImpacts, which would go on from a freed
// node.
void ClearPendingImpacts() {
    while (PendingImpacts != nullptr) {
        tpendingimpact* n = PendingImpacts;
        PendingImpacts = n->next;
        delete n;
    }
}

bool HasPendingImpactOfType(int32_t type) {
    for (const tpendingimpact* n = PendingImpacts; n != nullptr; n = n->next)
        if (n->type == type && n->done == 0) return true;
    return false;
}

bool HasPendingImpactAt(int32_t type, int32_t x, int32_t y) {
    for (const tpendingimpact* n = PendingImpacts; n != nullptr; n = n->next)
        if (n->type == type && n->done == 0 && n->x == x && n->y == y) return true;
    return false;
}

void ScatterImpactPoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kSquash = 0.7414285714285714286; // row height over hex width on the screen
    TCombatHooks& view = CombatHooks();
    int32_t sx = 0, sy = 0, tx = 0, ty = 0;
    view.HexToScreen(x0, y0, sx, sy);
    view.HexToScreen(x1, y1, tx, ty);
    const double dx = tx - sx;
    const double dy = (ty - sy) / kSquash;
    const double r = std::sqrt(dx * dx + dy * dy);
    double t;
    // The angle runs clockwise from straight up on the screen. The arctangent covers only the
    // upper half, so a target below adds half a turn, and a level one, which would divide by zero,
    // is set directly.
    if (dy == 0) {
        t = dx >= 0 ? kPi / 2 : 3 * kPi / 2;
    } else {
        t = std::atan(-dx / dy);
        if (dy > 0) t += kPi;
    }
    for (int32_t i = 1; i <= 5; ++i) {
        // With draws of 0 to 40, the base turns of -20, -10, 0, 10 and 20 degrees are scaled by 80
        // to 120 percent: point 1 turns by -16 to -24. Point 3 stays on the line and varies only
        // in length.
        const double turn = (StreamRandom11(41) + 80) * (10 * i - 30) / 100.0;
        const double len = (StreamRandom11(41) + 80) / 100.0 * r;
        const double a = t + turn * kPi / 180;
        const auto px = static_cast<int32_t>(std::nearbyint(sx + std::sin(a) * len));
        const auto py = static_cast<int32_t>(std::nearbyint(sy - std::cos(a) * len * kSquash));
        int32_t hx = 0, hy = 0, spot = 0;
        view.HexSpotAtScreenPoint(px, py, hx, hy, spot);
        tscatterpoint& p = ScatterTable[i - 1];
        if (IsOutsideMap(hx, hy)) {
            p = tscatterpoint{};
        } else {
            p.x = hx;
            p.y = hy;
            p.spot = static_cast<uint8_t>(spot);
        }
    }
}

// The source goes in by number, not by pointer, since addresses differ between runs.
void HashPendingImpacts(TStateHasher& h) {
    int32_t count = 0;
    for (const tpendingimpact* n = PendingImpacts; n != nullptr; n = n->next, ++count) {
        h.Pack<64>([&](TStateHasher::TPacker& p) {
            p(n->due); p(n->type); p(n->x); p(n->y); p(n->param);
            p.Array(n->damage.v);
            p(n->source_number); p(n->source_side); p(n->done);
        });
    }
    h.Add(count);
}

} // namespace korv
