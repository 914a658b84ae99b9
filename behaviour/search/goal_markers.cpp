/*
 * Turns a unit's order letter into goals for the path search. A switch picks the goal shape, which
 * is written into the grid of the unit's layout, and Finish then adds the start state, the target
 * hex and the heuristic weight. Everything passes through the shared tsearchwork, so the order of
 * calls matters: the layout is reset first, the order's hex is refreshed from its target object,
 * goals are marked, and the start is offered last. The job letters are the exception, as their
 * reset is not done here.
 */
#include "behaviour/search/goal_markers.h"

#include "behaviour/search/cargo_goals.h"
#include "behaviour/search/firing_positions.h"
#include "behaviour/search/goal_cells.h"
#include "behaviour/search/goal_shapes.h"
#include "behaviour/search/job_choice.h"
#include "behaviour/search/job_state.h"
#include "behaviour/search/search_work.h"
#include "world/geometry/hex.h"

namespace korv {

namespace {

// What remains to be done after the goals are marked. The defaults suit an order with one target
// hex; a case changes only the fields in which it differs.
struct TFinish {
    bool start = true;
    bool target_p = true;
    int32_t heuristic = 25; // -1 leaves it
};

// Has to run after the goal shapes: they may lower w.plan_limit to kClosePlanLimit, and OfferStart
// reads that limit to choose the list the start goes into.
void Finish(tsearchwork& w, tjednotka* u, const torder& o, const TFinish& f) {
    if (f.start) OfferStart(w, u);
    if (f.target_p) {
        w.target_x = o.p1;
        w.target_y = o.p2;
    }
    if (f.heuristic >= 0) w.heuristic = f.heuristic;
}

void OwnHexTarget(tsearchwork& w, const tjednotka* u) {
    w.target_x = u->x;
    w.target_y = u->y;
}

void LowerNeighbours(tsearchwork& w, int32_t x, int32_t y) {
    for (int32_t d = 0; d < 6; ++d) LowerFlat(w, x + HexDirX[d], y + HexDirY[d], 0);
}

void MarkVehicles(tsearchwork& w, tjednotka* u, bool dual) {
    torder& o = *u->orders;
    const char code = o.code;
    if (code != '^' && code != '~') {
        if (dual) ResetSearchDual(w);
        else ResetSearchFacing(w);
    }
    tjednotka* target = GetObjectByNumber(o.p3);
    // The new hex is stored in the order itself, so the goal shapes below and Finish all see where
    // the object stands now, and the order keeps that hex if the object later cannot be found.
    if (target != nullptr) {
        o.p1 = target->x;
        o.p2 = target->y;
    }
    TFinish f;
    switch (code) {
    case '+': FleeRings(w, u, o.p1, o.p2, o.p4, true); break;
    case '6':
    case 'M':
    case 'P':
    case 'X':
    case 'a':
        if (o.p5 > 0) MarkArea(w, o.p5, true);
        else if (target != nullptr) AroundObjectVehicle(w, target, 0);
        else HexWithSubstitutesVehicle(w, u, o.p1, o.p2);
        // An area has no single hex to aim at, so with p5 above 0 the target already in w is left
        // alone.
        f.target_p = o.p5 <= 0;
        break;
    case '<':
    case 'v':
        if (dual || u->size == 3 || u->size == 4) EntranceApproach(w, u, target, 0);
        break;
    case '>':
        ServeRequestVehicle(w, u);
        f.target_p = false;
        // Making way means leaving for whichever goal is cheapest, not heading somewhere, so the
        // heuristic weight is 0 and the target is the unit's own hex.
        f.heuristic = 0;
        OwnHexTarget(w, u);
        break;
    case 'A':
    case '|':
        MarkFiringPositionsVehicle(w, u, o.p1, o.p2, 0, target);
        f.target_p = false;
        OwnHexTarget(w, u);
        break;
    case 'B':
    case 'f': BuildingSite(w, u, o, true); break;
    case 'C': RearApproachCollect(w, u, o.p1, o.p2, 0); break;
    case 'N':
        if (u->plan_flag != 0) w.goals_marked = false;
        FindCrates(w, u, target, 0, u->plan_flag != 0, o.p4, o.p1, o.p2);
        break;
    case 'O':
    case 'h':
    case 'o': RearApproachService(w, u, target, 0); break;
    case 'Q':
        f.target_p = false;
        if (target != nullptr) {
            LeadPosition(w, u, target, 0);
            w.target_x = target->x;
            w.target_y = target->y;
        }
        break;
    case 'V':
        if (u->plan_flag != 0) w.goals_marked = false;
        FindDepots(w, u, target);
        break;
    case '^':
    case '~':
        MarkVehicleJobGoals(w, u);
        // The start is offered only if the job choice left goals_marked set; the target and
        // heuristic weight in w are not touched afterwards.
        f.start = w.goals_marked;
        f.target_p = false;
        f.heuristic = -1;
        break;
    case 'q':
        f.target_p = false;
        if (target != nullptr) {
            FrontApproach(w, u, target, 0);
            w.target_x = target->x;
            w.target_y = target->y;
        }
        break;
    case 's':
        if (u->plan_flag != 0) w.goals_marked = false;
        // Written before the call and not again by Finish, so a target that the call puts into w
        // is not overwritten.
        w.target_x = o.p1;
        w.target_y = o.p2;
        MarkCratesThenDepots(w, u, target, o.p5, u->plan_flag != 0, o.p4, o.p1, o.p2);
        f.target_p = false;
        break;
    default: return; // no goals, no start: the search finds no path
    }
    Finish(w, u, o, f);
}

} // namespace

void OfferStart(tsearchwork& w, const tjednotka* u) {
    // A unit standing off the grid gets no start at all, since its state would have no valid
    // index.
    if (!InSearchGrid(u->x, u->y)) return;
    const int32_t f = u->dir % 6;
    if (u->size <= 2) {
        PushFlat(w, u->x, u->y, true, 0, 0, 0);
    } else if (UsesDualLayout(u)) {
        // The dual layout has the gear as an extra part of the state, counted from 0: movement 4
        // gives gear 0, movement 5 gives gear 1.
        const int32_t gear = AsVehicle(u)->movement - 4;
        if (w.plan_limit == kClosePlanLimit) PushDual4(w, u->x, u->y, f, gear, true, 0, 0, 0);
        else PushDual7(w, u->x, u->y, f, gear, true, 0, 0, 0);
    } else if (w.plan_limit == kClosePlanLimit) {
        PushFacing4(w, u->x, u->y, f, true, 0, 0, 0);
    } else {
        PushFacing7(w, u->x, u->y, f, true, 0, 0, 0);
    }
}

void MarkGoalsLegs(tsearchwork& w, tjednotka* u) {
    if (u->orders == nullptr) return;
    torder& o = *u->orders;
    const char code = o.code;
    // The reset wipes the goals of the previous search and must come before any marking. For these
    // three letters it is left to the job choice.
    if (code != '/' && code != '^' && code != '~') ResetSearchFlat(w);
    tjednotka* target = GetObjectByNumber(o.p3);
    if (target != nullptr) {
        o.p1 = target->x;
        o.p2 = target->y;
    }
    TFinish f;
    switch (code) {
    case '%':
    case '&':
    case 'A':
    case 'n':
    case '|': MarkFiringPositions(w, u, o.p1, o.p2, 0, target); break;
    case '+': FleeRings(w, u, o.p1, o.p2, o.p4, false); break;
    case ',':
    case 't': BehindVehicle(w, target); break;
    case '/':
    case '^':
    case '~':
        MarkJobGoals(w, u);
        f.start = w.goals_marked;
        f.target_p = false;
        f.heuristic = -1;
        break;
    case '5': case '6': case 'L': case 'M': case 'P': case 'Y': case 'a': case 'g':
    case 'h': case 'k': case 'l': case 'o': case 'p': case 'r': case '}':
        // The first match wins: an area, then a bare hex, then a building, then any other object.
        // The hex p1, p2 therefore counts only when there is neither an area nor a target object.
        if (o.p5 > 0) MarkArea(w, o.p5, false);
        else if (target == nullptr) HexWithSubstitutes(w, u, o.p1, o.p2);
        else if (target->kind == kKindBuilding) BuildingRing(w, target, 0);
        else AroundObject(w, target, 0);
        f.target_p = o.p5 <= 0;
        break;
    case '<':
    case 'e':
    case 'q':
    case 'v': BuildingEntrances(w, u, target); break;
    case '>':
        ServeRequest(w, u);
        f.target_p = false;
        f.heuristic = 0;
        OwnHexTarget(w, u);
        break;
    case 'B':
    case 'f': BuildingSite(w, u, o, false); break;
    case 'C':
        // Only the six hexes around the point become goals; the point itself is not marked.
        LowerNeighbours(w, o.p1, o.p2);
        w.goals_marked = true;
        break;
    case 'E':
    case 'O': AroundVehicle(w, target); break;
    case 'G':
        if (target == nullptr) LowerNeighbours(w, o.p1, o.p2);
        else if (target->kind == kKindBuilding) BuildingRing(w, target, 0);
        break;
    case 'N':
        if (u->plan_flag != 0) w.goals_marked = false;
        FindCrates(w, u, target, 0, u->plan_flag != 0, o.p4, o.p1, o.p2);
        break;
    // Just this one hex, with no substitutes around it if it is taken.
    case 'R': LowerFlat(w, o.p1, o.p2, 0); break;
    case 'T':
        if (target != nullptr) ApproachRings(w, target);
        else HexWithSubstitutes(w, u, o.p1, o.p2);
        break;
    case 'V':
        if (u->plan_flag != 0) w.goals_marked = false;
        FindDepots(w, u, target);
        break;
    case 's':
        if (u->plan_flag != 0) w.goals_marked = false;
        w.target_x = o.p1;
        w.target_y = o.p2;
        MarkCratesThenDepots(w, u, target, o.p5, u->plan_flag != 0, o.p4, o.p1, o.p2);
        f.target_p = false;
        break;
    case '{':
        FleeFromAttackers(w, u, target, o.p1, o.p2);
        // The flee shape stores its own target, the hex fled to. Finish would replace it with p1,
        // p2, which is the point fled from.
        f.target_p = false;
        break;
    default: return;
    }
    Finish(w, u, o, f);
}

void MarkGoalsVehicle(tsearchwork& w, tjednotka* u) {
    if (u->orders != nullptr) MarkVehicles(w, u, false);
}

// The flag must agree with UsesDualLayout, because OfferStart asks that function again when it
// picks the list for the start.
void MarkGoalsDualDrive(tsearchwork& w, tjednotka* u) {
    if (u->orders != nullptr) MarkVehicles(w, u, true);
}

// Tests size and drive in the same order as OfferStart, so goals and start end up in the same
// layout.
void MarkGoalsFor(tsearchwork& w, tjednotka* u) {
    if (u->size <= 2) MarkGoalsLegs(w, u);
    else if (UsesDualLayout(u)) MarkGoalsDualDrive(w, u);
    else MarkGoalsVehicle(w, u);
}

} // namespace korv
