#include "behaviour/search/search_drivers.h"

#include <optional>

#include "behaviour/search/goal_markers.h"
#include "behaviour/search/goal_shapes.h"
#include "behaviour/search/job_choice.h"
#include "behaviour/search/job_state.h"
#include "behaviour/search/search_engine.h"
#include "behaviour/search/search_hooks.h"
#include "behaviour/search/search_work.h"
#include "behaviour/unit_ai_hooks.h"
#include "behaviour/unit_pass.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"

namespace korv {

uint32_t ExpansionStartStamp = 0;
uint32_t SearchMarkingMs = 0, SearchExpansionMs = 0;

namespace {

TExpansion ExpansionOf(const tsearchwork& w, const tjednotka* u) {
    if (u->size <= 2) return TExpansion::Flat;
    const bool close = w.plan_limit == kClosePlanLimit;
    if (UsesDualLayout(u)) return close ? TExpansion::Dual4 : TExpansion::Dual7;
    return close ? TExpansion::Facing4 : TExpansion::Facing7;
}

// The unit hooks take the task's slot, the low byte of its id.
bool HasMoveTask(const tjednotka* u) { return u->mc_task > 0 && UnitAiHooks().TaskKind(u->mc_task & 0xff) == 2; }

void Charge(const tsearchwork& w) { Searchcredits -= w.expansions + 1000; }

bool stamped = false;
void StampStart() {
    ExpansionStartStamp = SearchHooks().Milliseconds();
    stamped = true;
}

// One search call on the meter: the time up to its expansion stamp is
// marking, the rest expansion; a call that set no stamp is all marking.
class TSearchTimer {
public:
    TSearchTimer() : start_(SearchHooks().Milliseconds()) { stamped = false; }
    ~TSearchTimer() {
        const uint32_t end = SearchHooks().Milliseconds();
        if (stamped) {
            SearchMarkingMs += ExpansionStartStamp - start_;
            SearchExpansionMs += end - ExpansionStartStamp;
        } else {
            SearchMarkingMs += end - start_;
        }
    }
    TSearchTimer(const TSearchTimer&) = delete;
    TSearchTimer& operator=(const TSearchTimer&) = delete;

private:
    uint32_t start_;
};

int32_t Low16(int32_t r) { return r == -1 ? -1 : (r & 0xFFFF); }

// A unit moving to a hex held by a unit that stays there stops short of it.
bool StopsShort(const tjednotka* u) {
    if (HasMoveTask(u)) return false;
    if (!(MultiplayerGame != 0 || u->side == LocalSide || LocalSide == 0)) return false;
    const torder* o = u->orders;
    if (o == nullptr || o->code != 'M') return false;
    const thexcell* h = HexAt(o->p1, o->p2);
    if (h == nullptr || h->unit == nullptr) return false;
    const tjednotka* other = h->unit;
    const bool stays = other->state == 4 ||
                       (other->orders != nullptr && other->orders->code == o->code && other->orders->p1 == o->p1 &&
                        other->orders->p2 == o->p2) ||
                       (other->goal_x == o->p1 && other->goal_y == o->p2);
    if (!stays) return false;
    return HexDistance(u->x, u->y, o->p1, o->p2) <= (u->size <= 2 ? 4 : 6);
}

void NoteCloseSearch(const tsearchwork& w, tjednotka* u) {
    if (tvehicle* v = AsVehicle(u)) v->close_search = w.plan_limit == kClosePlanLimit ? 1 : 0;
}

} // namespace

int32_t SearchPathForOrder(tjednotka* u, int32_t limit) {
    const TSearchTimer timer;
    tsearchwork& w = SearchWork();
    if (u == nullptr || u->orders == nullptr) return -1;
    w.goals_marked = false;
    w.wall_pass = false;
    w.plan_limit = kFarPlanLimit;
    w.clearing = u->kind == kKindVehicle && u->attack_kind == 12;
    if (HasMoveTask(u)) w.wall_pass = true;
    MarkGoalsFor(w, u);
    if (u->size >= 3 && w.clearing) w.plan_limit = kClosePlanLimit;
    const torder& o = *u->orders;
    const tjednotka* target = GetObjectByNumber(o.p3);
    if ((o.code == 'A' || o.code == 'E') && target != nullptr) {
        w.target_x = target->x;
        w.target_y = target->y;
    } else if (o.code == 'Q' || o.code == 's' || o.code == '|') {
        w.target_x = o.p1;
        w.target_y = o.p2;
    }
    int32_t m = limit;
    if (o.code == '{') {
        m = 750;
        if (w.target_x == 0 && w.target_y == 0) return -1;
    }
    if (w.wall_pass && IsCloseApproach(u, HexDistance(u->x, u->y, w.target_x, w.target_y)))
        w.plan_limit = kClosePlanLimit;
    const thexcell* th = HexAt(w.target_x, w.target_y);
    if (th == nullptr || th->closed != 0) return -1;
    if (!w.goals_marked && (o.code == 'C' || o.code == 'N' || o.code == 's')) return -1;
    StampStart();
    BeginSearchSweeps();
    const TExpansion kind = ExpansionOf(w, u);
    int32_t l = HexDistance(u->x, u->y, w.target_x, w.target_y) * 25 + 25;
    bool found;
    do {
        if (l > m) l = m;
        Sweep(w, u, kind, l, true);
        SwitchLists(w);
        found = w.best_score <= l;
        l += 75;
    } while (!found && !IsCurrentListEmpty(w) && l < m && !w.budget_out);
    int32_t result = w.best_score == kNoScore ? -1 : w.best_plan;
    Charge(w);
    result = Low16(result);
    if (result != 0 && StopsShort(u)) result = 0;
    NoteCloseSearch(w, u);
    return result;
}

int32_t SearchPathForMove(tjednotka* u, int32_t limit) {
    // Started once the search is known to mark goals (see below).
    std::optional<TSearchTimer> timer;
    tsearchwork& w = SearchWork();
    if (u == nullptr || u->orders == nullptr) return -1;
    w.goals_marked = false;
    w.clearing = false;
    w.plan_limit = kFarPlanLimit;
    // The job of this search only: what an earlier search of another unit
    // found (an object that may be gone by now) never answers for this one.
    JobResult.letter = ' ';
    JobResult.object = nullptr;
    JobResult.reach = limit / 25;
    JobResult.attack_reach = u->range + limit / 25;
    if (u->range > 1) {
        const thexcell* h = HexAt(u->x, u->y);
        JobResult.attack_reach += (24 * (h != nullptr ? h->height : 0) + 222) / 86;
    }
    // A job look of a human whose choice was just found empty marks only
    // what the empty choice does: the goal markers would add no goal, no
    // start and no target for its order (no object named). Such a call
    // sweeps nothing either and stays off the search meter: its two clock
    // reads would cost more than the call, and every idle human makes one
    // each time its idle count comes round.
    const torder& o = *u->orders;
    const bool job_look = u->size <= 2 && (o.code == '/' || o.code == '^' || o.code == '~');
    if (!(job_look && GetObjectByNumber(o.p3) == nullptr && MarkKnownEmptyJobGoals(w, u))) {
        timer.emplace();
        MarkGoalsFor(w, u);
    }
    if (u->size >= 3 && w.clearing) w.plan_limit = kClosePlanLimit;
    if (w.already_there) {
        w.already_there = false;
        return 0;
    }
    if (!w.goals_marked) return -1;
    int32_t m = limit;
    if (JobResult.letter == '{') m = 750;
    StampStart();
    BeginSearchSweeps();
    const TExpansion kind = ExpansionOf(w, u);
    bool found = false;
    int32_t l = 0;
    for (int32_t k = 1;; ++k) {
        l = (m * k) / 5;
        Sweep(w, u, kind, l, false);
        SwitchLists(w);
        found = w.best_score <= l;
        if (IsCurrentListEmpty(w) || l >= m) break;
    }
    const int32_t result = found ? Low16(w.best_plan) : -1;
    Charge(w);
    NoteCloseSearch(w, u);
    return result;
}

int32_t SearchPathQuick(tjednotka* u, int32_t limit) {
    const TSearchTimer timer;
    tsearchwork& w = SearchWork();
    if (u == nullptr) return 0;
    // Size class 5 has no make-way goals: it stays, and nothing of an
    // earlier search is taken for its answer.
    if (u->size < 1 || u->size > 4) return 0;
    if (u->size <= 2) {
        ResetSearchFlat(w);
        ServeRequest(w, u);
    } else if (UsesDualLayout(u)) {
        ResetSearchDual(w);
        ServeRequestVehicle(w, u);
    } else {
        ResetSearchFacing(w);
        ServeRequestVehicle(w, u);
    }
    w.target_x = u->x;
    w.target_y = u->y;
    w.heuristic = 0;
    // The quick search runs the seven-move vehicle expansion in both modes.
    TExpansion kind = TExpansion::Flat;
    if (u->size >= 3) kind = UsesDualLayout(u) ? TExpansion::Dual7 : TExpansion::Facing7;
    if (u->size <= 2) PushFlat(w, u->x, u->y, true, 0, 0, 0);
    else if (kind == TExpansion::Dual7) PushDual7(w, u->x, u->y, u->dir % 6, AsVehicle(u)->movement - 4, true, 0, 0, 0);
    else PushFacing7(w, u->x, u->y, u->dir % 6, true, 0, 0, 0);
    StampStart();
    BeginSearchSweeps();
    int32_t l = 0;
    for (int32_t k = 1;; ++k) {
        l = (limit * k) / 3;
        Sweep(w, u, kind, l, false);
        SwitchLists(w);
        if (!(l < w.best_score && !IsCurrentListEmpty(w) && l < limit)) break;
    }
    int32_t result = w.best_score == kNoScore ? 0 : w.best_plan;
    if (result > 0) result &= 0xFFFF;
    Charge(w);
    return result;
}

void HashSearchState(TStateHasher& h) {
    HashSearchWork(h);
    HashJobResult(h);
}

} // namespace korv
