/*
 * Marks the cells where a carrier's path search may end and picks the point it is steered toward.
 * Each crate or depot that passes its tests adds its own goals, so the search can choose among
 * them, while the finders return a single object. MarkCratesThenDepots tries crates first, turns
 * to depots when collecting cannot go on, and writes target_x and target_y, from which SweepFacing
 * measures its distance heuristic.
 */
#include "behaviour/search/cargo_goals.h"

#include "behaviour/search/goal_cells.h"
#include "behaviour/search/goal_shapes.h"
#include "behaviour/search/job_state.h"
#include "behaviour/search/search_work.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// anim3 holds the tick from which the crate may be taken; -1 means no wait.
bool Available(const tjednotka* c) { return c->anim3 == -1 || GameTick >= c->anim3; }

tjednotka* CrateAt(int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    return h != nullptr && h->unit != nullptr && h->unit->kind == kKindCrate ? h->unit : nullptr;
}

bool HexSeenBy(const tjednotka* u, int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    return h != nullptr && h->vis[GetVisionSlot(u->side)] > 0;
}

bool Passable(const tjednotka* u, int32_t x, int32_t y) {
    return !IsOutsideMap(x, y) && GetObjectMoveCost(u, x, y, 6) > 0;
}

// One L-shaped route: along U's row to C's column, then along that column;
// else along U's column, then C's row. Only rising coordinates are walked.
bool StraightRoute(const tjednotka* u, const tjednotka* c) {
    auto row_then_column = [&](bool row_first) {
        if (row_first) {
            for (int32_t x = u->x + 1; x <= c->x; ++x)
                if (!Passable(u, x, u->y)) return false;
            for (int32_t y = u->y + 1; y <= c->y; ++y)
                if (!Passable(u, c->x, y)) return false;
        } else {
            for (int32_t y = u->y + 1; y <= c->y; ++y)
                if (!Passable(u, u->x, y)) return false;
            for (int32_t x = u->x + 1; x <= c->x; ++x)
                if (!Passable(u, x, c->y)) return false;
        }
        return true;
    };
    // From (2,3) to (4,5) the first try tests (3,3), (4,3), (4,4) and (4,5), the second (2,4),
    // (2,5), (3,5) and (4,5). The unit's own hex is not tested, the crate's is.
    return row_then_column(true) || row_then_column(false);
}

} // namespace

bool MarkCrate(tsearchwork& w, tjednotka* u, tjednotka* crate, int32_t wt) {
    if (crate == nullptr) return false;
    if (crate->activity != 0 && crate->activity == u->number && u->plan_flag == 0) return false;
    if (crate->crate_type == 4 && !CanUnloadCargo(u)) return false;
    if (crate->crate_type == 4 && !CanTakeCargo(u, crate->anim2 * 10)) return false;
    if (wt > 250) wt = 250;
    // Reached only after the refusals, so a refused crate leaves the search work untouched.
    LazyReset(w, u);
    if (u->kind == kKindHuman) {
        for (int32_t d = 0; d < 6; ++d) LowerFlat(w, crate->x + HexDirX[d], crate->y + HexDirY[d], wt);
        w.goals_marked = true;
    } else {
        RearApproachCollect(w, u, crate->x, crate->y, wt);
    }
    NoteJob(w, u, 'C', crate);
    return true;
}

pjednotka FindCrates(tsearchwork& w, tjednotka* u, tjednotka* crate, int32_t wt, bool plan_flag, int32_t kind,
                     int32_t sx, int32_t sy) {
    if (!CanCarryCargo(u)) return nullptr;
    const bool s_seen = HexSeenBy(u, sx, sy);
    // Kind 0 stands for any type but 4. A given crate of the wrong kind is ignored and the search
    // below runs instead; a fitting one is returned whatever MarkCrate answers.
    if (crate != nullptr && crate->kind == kKindCrate &&
        (kind != 0 ? crate->crate_type == kind : crate->crate_type != 4)) {
        MarkCrate(w, u, crate, wt);
        return crate;
    }
    pjednotka nearest = nullptr;
    int32_t nearest_d = 0, taken = 0;
    auto took = [&](tjednotka* c) {
        ++taken;
        const int32_t d = HexDistance(c->x, c->y, sx, sy);
        if (nearest == nullptr || d < nearest_d) {
            nearest = c;
            nearest_d = d;
        }
    };
    auto consider = [&](tjednotka* c) {
        if (c->kind != kKindCrate || c->placed == 0 || !Available(c) || !HexSeenBy(u, c->x, c->y)) return;
        if (c->crate_type != kind && (kind != 0 || c->crate_type == 4)) return;
        const int32_t d1 = HexDistance(c->x, c->y, sx, sy), d2 = HexDistance(c->x, c->y, u->x, u->y);
        if (s_seen) {
            // Within 12 of a seen search hex a crate counts if plan_flag is set or no kind is
            // asked. Otherwise it must be within 8 of the unit by a straight route, with nothing
            // taken before it.
            if ((d1 <= 12 && (plan_flag || kind == 0)) || (taken == 0 && d2 <= 8 && StraightRoute(u, c)))
                if (MarkCrate(w, u, c, wt + 15 * d1)) took(c);
        } else if (c->crate_type != 4 && d1 <= 12) {
            if (MarkCrate(w, u, c, wt)) took(c);
        }
    };
    for (;;) {
        // A fitting crate found here settles the pass; the scan of the objects runs only when
        // there is none or it is of the wrong kind.
        tjednotka* near = FindCrateNear(u, kind);
        if (near != nullptr && (kind == 0 || near->crate_type == kind)) {
            if (MarkCrate(w, u, near, wt)) took(near);
        } else {
            for (int32_t i = 0; i < ObjectCount; ++i)
                if (ObjectTable[i] != nullptr) consider(ObjectTable[i]);
            for (tnegnode* n = NegativeObjects; n != nullptr; n = n->next) consider(n->obj);
        }
        // If a search for one kind took at most one crate and a crate lies on the seen search hex,
        // a second pass runs with kind 0. That value also rules out a third.
        if (taken <= 1 && kind != 0 && s_seen && CrateAt(sx, sy) != nullptr) {
            kind = 0;
            continue;
        }
        break;
    }
    return nearest;
}

pjednotka FindDepots(tsearchwork& w, tjednotka* u, tjednotka* depot) {
    auto mark = [&](tjednotka* q) {
        LazyReset(w, u);
        if (u->kind == kKindHuman) BuildingEntrances(w, u, q);
        else if (u->size == 3 || u->size == 4) EntranceApproach(w, u, q, 0);
        NoteJob(w, u, 'v', q);
    };
    // A given depot is checked only for being finished; the side, life and distance tests belong
    // to the scan.
    if (depot != nullptr) {
        if (!IsUnderConstruction(depot)) {
            mark(depot);
            return depot;
        }
        return nullptr;
    }
    pjednotka best = nullptr;
    int32_t best_d = 0;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* q = ObjectTable[i];
        if (q == nullptr || q == u || q->placed == 0 || q->side != u->side || !IsDepot(q) || q == u->transport) continue;
        if (q->life < 251 || IsUnderConstruction(q)) continue;
        // Such a depot is worth a visit only with cargo other than its own fuel: with fuel_kind 2,
        // a unit carrying 2 alone skips it, one carrying 1 and 2 accepts it. A fuel_kind of 5
        // rules it out.
        if (q->transport != nullptr) {
            const tbuilding* b = AsBuilding(q);
            const int32_t fuel = b != nullptr ? b->fuel_kind : 0;
            bool differs = false;
            for (int32_t k = 1; k <= 3; ++k) differs = differs || (CarriesCargoKind(u, k) && k != fuel);
            if (fuel == 5 || !differs) continue;
        }
        const int32_t d = ObjectDistance(u, q);
        if (u->plan_flag == 0 && d > 50) continue;
        mark(q);
        if (best == nullptr || d < best_d) {
            best = q;
            best_d = d;
        }
    }
    return best;
}

void MarkCratesThenDepots(tsearchwork& w, tjednotka* u, tjednotka* crate, int32_t p5, bool plan_flag, int32_t kind,
                          int32_t sx, int32_t sy) {
    pjednotka found = nullptr;
    bool free_spot = false;
    if (CanTakeCargo(u, 10)) {
        found = FindCrates(w, u, crate, 0, plan_flag, kind, sx, sy);
        if (found != nullptr) {
            w.target_x = found->x;
            w.target_y = found->y;
        } else {
            w.target_x = sx;
            w.target_y = sy;
            free_spot = !IsOutsideMap(sx, sy) && p5 == 0;
        }
    }
    if (HasCargo(u, true)) {
        // A carrier with cargo goes on collecting while it has room for 10 and a crate or free
        // spot to head for; otherwise the nearest depot replaces the target set above.
        if (!((found != nullptr || free_spot) && CanTakeCargo(u, 10))) {
            if (pjednotka d = FindDepots(w, u, nullptr); d != nullptr) {
                w.target_x = d->x;
                w.target_y = d->y;
            }
        }
    }
}

} // namespace korv
