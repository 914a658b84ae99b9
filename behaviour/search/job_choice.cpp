/*
 * Chooses work for a human or a vehicle by marking goals in a search and noting in JobResult the
 * object and letter of the job; callers set the reaches in JobResult first. Values are costs: the
 * lower one wins, and 0 is the best. For a human, AskOf turns class, order and recent attacker
 * into job values and questions to the place index, and the marking tests again each object the
 * index returns. TEmptyJobChoice asks the same questions beforehand and leaves a note in g_empty,
 * with which MarkJobGoals can skip its pass. Vehicles take one branch alone: flight, cargo, attack
 * or building work.
 */
#include "behaviour/search/job_choice.h"

#include <cassert>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "behaviour/search/cargo_goals.h"
#include "behaviour/search/firing_positions.h"
#include "behaviour/search/goal_shapes.h"
#include "behaviour/search/job_state.h"
#include "behaviour/search/search_hooks.h"
#include "behaviour/search/search_work.h"
#include "world/geometry/hex.h"
#include "world/rules/def_vehicles.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Must differ from 0, which is the most wanted value, so each use compares with kNone before
// adding anything to it.
constexpr int32_t kNone = -1;

// The job values of a class type; kNone where the class takes no such job.
struct tjobvalues {
    // A is added to a share of the attack priority, and l, r and o to a weight for the damage. h
    // and C are passed on as they are, while lt is only compared with kNone. AskOf fills this
    // struct by position, so the order of the fields matters.
    int32_t A = kNone, h = kNone, o = kNone, C = kNone, lt = kNone, r = kNone, l = kNone;
};

// The gaps set the order of preference. Type 4 treats a living friend at 0 plus at most 20, but
// attacks at 30 plus a fifth of the priority, so healing comes first.
tjobvalues JobsOfClassType(int32_t t) {
    tjobvalues v;
    switch (t) {
    case 1: v.A = 0; v.h = 30; break;
    case 2: v.o = 0; v.h = 10; v.A = 0; v.C = 30; v.lt = 30; break;
    case 3: v.r = 0; v.A = 0; v.h = 30; break;
    case 4: v.l = 0; v.A = 30; v.h = 30; break;
    case 5: v.A = 0; break;
    case 6: v.A = 0; v.C = 0; v.o = 0; v.h = 10; v.lt = 30; break;
    default: break;
    }
    return v;
}

// Takes the class, not the class type that JobsOfClassType takes. For these classes the worker
// option can warn the human and make it weak whatever its life.
bool IsWorkerClass(int32_t cls) {
    return cls == 2 || cls == 3 || cls == 4 || cls == 12 || cls == 16 || cls == 17;
}

bool HumanInside(const tjednotka* q) {
    const tclovek* h = AsHuman(q);
    return h != nullptr && h->inside != nullptr;
}

bool SeenBy(const tjednotka* u, const tjednotka* q) { return q->seen_by[GetVisionSlot(u->side)] > 0; }

// Without the test kNone would become -100, no longer equal kNone and pass for a very good job. A
// value of 0 stays 0, while 30 becomes 3000.
int32_t Times100(int32_t v) { return v == kNone ? kNone : v * 100; }

// The sides whose objects are u's enemies by attitude, with side 0, whose
// objects may count as enemies by what they attack; and the friendly sides.
// The attitude table is read as GetAttitude reads it: a side outside the
// table is neutral towards every side.
uint16_t SidesOfAttitude(const tjednotka* u, uint8_t attitude) {
    // This also keeps a side outside the table from indexing it. For neutral, all nine bits are
    // set (511); for another attitude the mask is empty.
    if (!IsSideNumber(u->side)) return attitude == kNeutral ? static_cast<uint16_t>((1u << kSides) - 1) : 0;
    const uint8_t* row = SideAttitude[u->side];
#if defined(__SSE2__)
    static_assert(kSides == 9, "eight sides in a register and the ninth alone");
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
    const auto m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(first, _mm_set1_epi8(static_cast<char>(attitude)))));
    // The load zeroes the upper half of the register, which would match an attitude of 0, so only
    // the low eight bits are kept. With matches at sides 2 and 8, m gives 4 and the ninth byte
    // adds 256, making 260.
    return static_cast<uint16_t>((m & 0xFFu) | (row[8] == attitude ? 1u << 8 : 0u));
#else
    uint16_t m = 0;
    for (int32_t s = 0; s < kSides; ++s)
        if (row[s] == attitude) m = static_cast<uint16_t>(m | 1u << s);
    return m;
#endif
}
uint16_t EnemySides(const tjednotka* u) { return static_cast<uint16_t>(1u | SidesOfAttitude(u, kEnemy)); }
uint16_t FriendSides(const tjednotka* u) { return SidesOfAttitude(u, kFriend); }

// The enemies u's side sees within `reach` hexes.
TSlotClause SeenEnemies(const tjednotka* u, int32_t reach) {
    // Wider than IsEnemyOf, because side 0 is let in whole; the callers therefore test each object
    // again with IsEnemyOf.
    TSlotClause c;
    c.reach = reach;
    c.sides = EnemySides(u);
    c.seen = static_cast<uint16_t>(1u << GetVisionSlot(u->side));
    return c;
}

// The friends (and the buildings of every side, which may count as friends
// by their class) within `reach` hexes that have one of the job bits.
TSlotClause FriendsWith(const tjednotka* u, int32_t reach, uint16_t jobs) {
    TSlotClause c;
    c.reach = reach;
    c.sides = FriendSides(u);
    c.kinds = kJobBuilding;
    c.jobs = jobs;
    return c;
}

// The buildings of every side within `reach` hexes.
TSlotClause Buildings(int32_t reach) {
    TSlotClause c;
    c.reach = reach;
    c.kinds = kJobBuilding;
    return c;
}

} // namespace

bool AttackWarningSide(int32_t side) { return GetSideGameOption(side, GO_RunAwayWounded); }
bool WorkerWarningSide(int32_t side) { return GetSideGameOption(side, GO_RunAwayNonCombat); }

// Returns -1 for no target, otherwise a cost of 0 or more where lower is better: a base for the
// kind of target plus its distance. An armed vehicle 12 hexes away costs 70 + 12 = 82, an unarmed
// one 220 + 12 = 232.
int32_t GetAttackPriority(const tjednotka* u, const tjednotka* t) {
    if (u == nullptr || t == nullptr) return -1;
    TSearchHooks& hooks = SearchHooks();
    // A unit on such a task may pass over its side's marks for targets with 250 life or less,
    // except humans when the task's flag is set. The target must still earn a base below.
    const bool free_choice = u->mc_task > 0 && hooks.TaskHasParameters(u->mc_task) && t->life <= 250 &&
                             !IgnoresWounds(t) && !(hooks.TaskParameterFlag(u->mc_task) && t->kind == kKindHuman);
    if (!free_choice && IsSideNumber(u->side)) {
        // Below -1 the target is forbidden, -1 means that no mark is set and the cost is worked
        // out, and 0 or more is the cost itself, whatever the distance.
        const int32_t mark = t->unsuitable[u->side];
        if (mark < -1) return -1;
        if (mark >= 0) return mark;
    }
    // Stays -1 for what no branch accepts, such as a vehicle with 250 life or less or most
    // buildings without occupants.
    int32_t base = -1;
    if (const tclovek* h = AsHuman(t)) {
        base = h->importance;
        // A human who is down or stunned stays a target but falls behind: an importance of 20
        // becomes 270.
        if ((h->life <= 250 && !IgnoresWounds(h)) || h->stun_time > 0) base += 250;
    } else if (const tvehicle* v = AsVehicle(t)) {
        if (v->life > 250) {
            // A weapon number above MaxWeapons has no table entry and counts as range 0, so the
            // vehicle is rated as unarmed.
            const int32_t range = v->weapon <= MaxWeapons ? tdefvehicles.weapons[v->weapon].attack.range : 0;
            base = range >= 1 ? 70 : 220;
        }
    } else if (const tbuilding* b = AsBuilding(t)) {
        if (b->life > 250) {
            const int32_t cls = BuildingClassOf(b);
            const bool manned = b->occupant_count > 0;
            if (cls == 4 || cls == 5 || cls == 31 || cls == 32 || cls == 33 || cls == 35 || cls == 36) {
                // Class 33 counts even without occupants as long as its base is above 0; the other
                // classes of this list need someone inside.
                if (manned || (cls == 33 && b->base > 0)) base = 120;
            } else if (manned) {
                base = 200;
            }
        }
    }
    if (base < 0) return -1;
    const int32_t p = base + ObjectDistance(u, t);
    // A negative sum would read as a refusal to the callers, so it is raised to 0.
    return p < 0 ? 0 : p;
}

namespace {

// What the job choice of a human settles before it marks anything: the job
// values of its class and order (scaled when it is warned off by an
// attacker), whether it is warned and weak, and the clauses of its question
// to the place index (none when it only flees).
struct TJobAsk {
    tjobvalues v;
    int32_t cls = 0;
    const tjednotka* attacker = nullptr;
    bool warned = false;
    bool weak = false;
    // One place for the enemies and one for the friends; asked says how many are filled, and with
    // 0 the index is not queried.
    TSlotClause clauses[2];
    int32_t asked = 0;
};

// Both the emptiness test and the marking start from this answer. A new job in the marking needs
// its objects covered by a clause here, otherwise the index does not return them and the choice
// may be called empty.
TJobAsk AskOf(const tclovek* h, int32_t reach, int32_t attack_reach) {
    const tjednotka* u = h;
    TJobAsk a;
    tjobvalues& v = a.v;
    v = JobsOfClassType(GetHumanClassType(h));
    const char code = u->orders != nullptr ? u->orders->code : 0;
    // Under these two orders only attacking and the jobs l and r remain; under '/' only r remains.
    if (code == '^' || code == 'a') v.C = v.lt = v.o = v.h = kNone;
    if (code == '/') v = tjobvalues{kNone, kNone, kNone, kNone, kNone, v.r, kNone};
    a.cls = GetHumanClass(h);
    const bool worker_option = IsWorkerClass(a.cls) && WorkerWarningSide(u->side);
    a.attacker = GetObjectByNumber(u->last_attacker);
    // A hit from the human's own side does not warn it.
    a.warned = a.attacker != nullptr && a.attacker->side != u->side && (AttackWarningSide(u->side) || worker_option);
    // Weak does not need an attacker: without a warning, a weak human attacks only what it can
    // reach from where it stands.
    a.weak = (MultiplayerGame != 0 || u->side == LocalSide) && (u->life <= 500 || worker_option);
    if (a.warned) {
        // Scaling pushes back every job except those at 0, which keep their value, and crates and
        // deliveries are dropped. For class type 2, h goes from 10 to 1000 while A and o stay 0.
        v.A = Times100(v.A);
        v.l = Times100(v.l);
        v.r = Times100(v.r);
        v.o = Times100(v.o);
        v.h = Times100(v.h);
        v.C = v.lt = kNone;
    }
    // No clauses are asked, since MarkJobGoals skips its object loop in this same case and goes
    // straight to the flight.
    if (a.warned && a.weak) return a;
    // The objects a job may be marked at, from the place index in table
    // order: seen enemies within attack reach when the class attacks,
    // friends within reach that are being built, hurt or buildings when the
    // class takes such jobs. Each is tested with its record; nothing else
    // could mark a goal.
    const bool attacks = v.A != kNone && !(u->attack_kind == 19 && h->aggressivity != 50);
    const bool delivers = !a.warned && v.lt != kNone && CanCarryCargo(u);
    // o asks for all buildings and not just hurt ones, because an undamaged building may be
    // improved; a delivery needs them whatever their state.
    const uint16_t friend_jobs =
        static_cast<uint16_t>((v.h != kNone ? kJobUnderConstruction : 0) | (v.l != kNone || v.r != kNone ? kJobHurt : 0) |
                              (v.o != kNone || delivers ? kJobBuilding : 0));
    if (attacks) a.clauses[a.asked++] = SeenEnemies(u, attack_reach);
    // The margin of 2 is the widest the marking allows, for damaged buildings. The loop narrows it
    // to 1 for h and r, and to none for l, improvements and deliveries.
    if (friend_jobs != 0) a.clauses[a.asked++] = FriendsWith(u, reach + 2, friend_jobs);
    return a;
}

// Whether the human looks for crates or depots.
bool LooksForCargo(const tjednotka* u, const TJobAsk& a) {
    // Crates and depots are not part of the clauses, so ChoiceIsEmpty has to ask this separately.
    return !a.warned && a.v.C != kNone && u->side > 0 && CanCarryCargo(u);
}

} // namespace

namespace {

// Whether the choice marks no goal, takes no direct job and flees from no
// attacker: it is not warned, looks for no crates, and no object the place
// index gives (a superset of those the marking tests) may take a job.
bool ChoiceIsEmpty(const tclovek* h, int32_t reach, int32_t attack_reach) {
    // May answer false for a choice that later marks nothing, which costs just a full pass. A
    // warned human is not empty, because its flight writes to the unit and to JobResult.
    const TJobAsk a = AskOf(h, reach, attack_reach);
    if (a.warned || LooksForCargo(h, a)) return false;
    if (a.asked == 0) return true;
    uint16_t near[kMaxObjects];
    return SlotsMatching(h->x, h->y, a.clauses, a.asked, near) == 0;
}

// The human whose choice a living TEmptyJobChoice found empty, and the
// reaches it was asked with.
struct TEmptyNote {
    const tjednotka* unit = nullptr;
    TJobReach reach;
};
// There is a single note, and a null unit means none. Nested TEmptyJobChoice objects each keep the
// previous one and put it back.
TEmptyNote g_empty;

} // namespace

// The old note is saved before it is overwritten, so these objects must be destroyed in the
// reverse order of their creation. Nothing the choice depends on may change between this and the
// marking. For a unit that is not human, or a choice that is not empty, the note stays as it was.
TEmptyJobChoice::TEmptyJobChoice(const tjednotka* u, int32_t limit)
    : previous_unit_(g_empty.unit), previous_reach_(g_empty.reach) {
    const tclovek* h = AsHuman(u);
    if (h == nullptr) return;
    const TJobReach r = JobReachOf(u, limit);
    empty_ = ChoiceIsEmpty(h, r.reach, r.attack_reach);
    if (empty_) g_empty = {u, r};
}

TEmptyJobChoice::~TEmptyJobChoice() {
    g_empty.unit = previous_unit_;
    g_empty.reach = previous_reach_;
}

// Returns true when the note answered for the marking. Both reaches must equal those of the note,
// as a larger one could bring in objects that were not looked at.
bool MarkKnownEmptyJobGoals(tsearchwork& w, const tjednotka* u) {
    if (u == nullptr || g_empty.unit != u || g_empty.reach.reach != JobResult.reach ||
        g_empty.reach.attack_reach != JobResult.attack_reach)
        return false;
    // Found empty just now: what an empty choice does, once.
    g_empty.unit = nullptr;
    assert(ChoiceIsEmpty(AsHuman(u), JobResult.reach, JobResult.attack_reach) &&
           "the choice changed since it was found empty");
    // The same fields that MarkJobGoals resets before its loop; the two places have to agree.
    w.goals_marked = false;
    JobResult.best_weight = 1000;
    JobResult.direct_value = 1000;
    JobResult.direct_object = nullptr;
    return true;
}

// Marks goals for all suitable objects, then weighs a direct attack against them, and last lets a
// flight override both. For a unit that is not human, nothing is touched.
void MarkJobGoals(tsearchwork& w, tjednotka* u) {
    tclovek* h = AsHuman(u);
    if (h == nullptr || MarkKnownEmptyJobGoals(w, u)) return;
    const TJobAsk a = AskOf(h, JobResult.reach, JobResult.attack_reach);
    const tjobvalues& v = a.v;
    const bool warned = a.warned, weak = a.weak;
    const int32_t cls = a.cls;
    const tjednotka* attacker = a.attacker;
    w.goals_marked = false;
    JobResult.best_weight = 1000;
    JobResult.direct_value = 1000;
    JobResult.direct_object = nullptr;
    if (!(warned && weak)) {
        uint16_t near[kMaxObjects];
        const int32_t n = a.asked > 0 ? SlotsMatching(u->x, u->y, a.clauses, a.asked, near) : 0;
        // The firing rings of many targets cross the same ground.
        const TFiringGroundScope ground;
        for (int32_t k = 0; k < n; ++k) {
            tjednotka* q = ObjectTable[near[k]];
            if (q == nullptr || q->placed == 0 || q == u || HumanInside(q) || q->activity == 43) continue;
            const int32_t d = ObjectDistance(u, q);
            if (IsEnemyOf(u, q)) {
                // Repeats the test of AskOf because the clause for friends also returns enemy
                // buildings, even when this human does not attack.
                if (v.A == kNone || (u->attack_kind == 19 && h->aggressivity != 50)) continue;
                if (!SeenBy(u, q) || d > JobResult.attack_reach) continue;
                if (!weak) {
                    const int32_t p = GetAttackPriority(u, q);
                    if (p >= 0) {
                        LazyReset(w, u);
                        // A fifth of the priority keeps attacks comparable with other jobs: a
                        // priority of 82 adds 16, so the weight is 16 for a class with A at 0 and
                        // 46 with A at 30.
                        MarkFiringPositions(w, u, q->x, q->y, v.A + p / 5, q);
                        NoteJob(w, u, 'A', q);
                    }
                } else if (!warned && SearchHooks().CanAttackTarget(u, q)) {
                    const int32_t p = GetAttackPriority(u, q);
                    if (p >= 0 && v.A + p < JobResult.direct_value) {
                        JobResult.direct_value = v.A + p;
                        JobResult.direct_object = q;
                    }
                }
            } else if (IsFriendOf(u, q)) {
                // The worse the damage, the lower the weight: 20 from 500 life up, 10 from 250 to
                // 499, below that 5, or 0 for a human of class 4. It stays kNone for undamaged
                // objects and for negative life.
                int32_t dw = kNone;
                if (q->life < q->max_life && q->life >= 0) {
                    if (q->life >= 500) dw = 20;
                    else if (q->life >= 250) dw = 10;
                    else dw = (q->kind == kKindHuman && GetHumanClass(q) == 4) ? 0 : 5;
                }
                const tbuilding* qb = AsBuilding(q);
                // While an object is in activity 18 it can only give the job h, so its missing
                // life does not also offer it for l, r or o.
                if (q->activity == 18) {
                    if (v.h != kNone && CanRepair(u, q) && d <= JobResult.reach + 1) {
                        LazyReset(w, u);
                        BuildingRing(w, q, v.h);
                        NoteJob(w, u, 'h', q);
                    }
                } else if (dw != kNone) {
                    if (IsLiving(q)) {
                        if (v.l != kNone && d <= JobResult.reach) {
                            LazyReset(w, u);
                            AroundObject(w, q, v.l + dw);
                            NoteJob(w, u, 'l', q);
                        }
                    } else if (IsMachine(q)) {
                        if (v.r != kNone && d <= JobResult.reach + 1) {
                            LazyReset(w, u);
                            AroundObject(w, q, v.r + dw);
                            NoteJob(w, u, 'r', q);
                        }
                    } else if (qb != nullptr && v.o != kNone && CanHeal(u, nullptr) && d <= JobResult.reach + 2 &&
                               qb->dismantle == 0) {
                        LazyReset(w, u);
                        BuildingRing(w, q, v.o + dw);
                        NoteJob(w, u, 'o', q);
                    }
                } else if (qb != nullptr && q->life == q->max_life && v.o != kNone && CanHeal(u, q) &&
                           CanImproveBuilding(q, u) && d <= JobResult.reach) {
                    LazyReset(w, u);
                    BuildingRing(w, q, v.o);
                    NoteJob(w, u, 'o', q);
                }
                // Stands apart from the chain above, so one building can give both a work goal and
                // a delivery goal.
                if (!warned && v.lt != kNone && CanCarryCargo(u) && qb != nullptr && q->transport != nullptr &&
                    q->transport != u->transport && d <= JobResult.reach && BaseHasFuelFor(q)) {
                    LazyReset(w, u);
                    BuildingEntrances(w, u, q);
                    NoteJob(w, u, '<', q);
                }
            }
        }
        if (LooksForCargo(u, a)) {
            // Empty hands look for crates and a load looks for a depot; cargo kind 4 does neither.
            if (h->cargo_kind == 0) FindCrates(w, u, nullptr, v.C, false, 0, u->x, u->y);
            else if (h->cargo_kind != 4) FindDepots(w, u, nullptr);
        }
    }
    // The direct target must be strictly cheaper than the best job noted. Class 4 takes it only
    // when no goal is marked at all, so its other work goes first.
    if (!warned && JobResult.direct_value < JobResult.best_weight) {
        if (cls != 4 || !w.goals_marked) {
            w.already_there = true;
            JobResult.object = JobResult.direct_object;
            JobResult.letter = 'A';
        }
    }
    // A warned human with more than 500 life keeps working if it found a goal, and its attacker
    // then stays recorded. With 500 or less, or with no goal, it flees.
    if (warned && !(u->life > 500 && w.goals_marked)) {
        // With no goal marked, the resets in the loop may not have run, so the search is prepared
        // here before flight goals are written.
        if (!w.goals_marked) ResetSearchFlat(w);
        if (attacker != nullptr) {
            // Boarding takes the place of running: goals and target are cleared, and no flight
            // goal is written.
            if (CanBoardNearVehicle(u)) {
                w.goals_marked = false;
                w.target_x = 0;
                w.target_y = 0;
            } else {
                FleeFromAttackers(w, u, attacker, 0, 0);
            }
        }
        JobResult.letter = '{';
        JobResult.object = nullptr;
        JobResult.best_weight = 0;
        // Forgetting the attacker keeps this same hit from warning the next choice as well.
        u->last_attacker = 0;
        u->last_hit_tick = 0;
    }
}

// The branches return one after the other, so goals of different branches do not mix. best_weight
// starts at 255 here, not at 1000 as for humans.
void MarkVehicleJobGoals(tsearchwork& w, tjednotka* u) {
    tvehicle* v = AsVehicle(u);
    if (v == nullptr) return;
    JobResult.best_weight = 255;
    w.goals_marked = false;
    const char code = u->orders != nullptr ? u->orders->code : 0;
    if (ShouldWarnAttack(u)) {
        LazyReset(w, u);
        FleeFromAttackers(w, u, GetObjectByNumber(u->last_attacker), 0, 0);
        JobResult.letter = '{';
        JobResult.object = nullptr;
        u->last_attacker = 0;
        u->last_hit_tick = 0;
        return;
    }
    const int32_t slot = GetVisionSlot(u->side);
    // Under these two orders a vehicle able to carry cargo skips this branch and is treated by its
    // weapon.
    if (CanCarryCargo(u) && code != '^' && code != 'a') {
        MarkCratesThenDepots(w, u, nullptr, 0, false, 0, u->x, u->y);
        const TSlotClause within = Buildings(JobResult.reach);
        uint16_t near[kMaxObjects];
        const int32_t n = SlotsMatching(u->x, u->y, &within, 1, near);
        for (int32_t k = 0; k < n; ++k) {
            tjednotka* q = ObjectTable[near[k]];
            if (q == nullptr || q->placed == 0 || q == u || AsBuilding(q) == nullptr || !IsFriendOf(u, q)) continue;
            if (q->transport == nullptr || q->transport == u->transport) continue;
            if (ObjectDistance(u, q) > JobResult.reach || !BaseHasFuelFor(q)) continue;
            LazyReset(w, u);
            if (u->size == 3 || u->size == 4) EntranceApproach(w, u, q, 0);
            NoteJob(w, u, '<', q);
        }
        return;
    }
    const int32_t weapon = v->weapon;
    // Weapons 13 and 52 lead to the building work at the end. Under the two orders they come in
    // here instead and leave through kNoChoice, so such a vehicle gets no job.
    if ((weapon != 13 && weapon != 52) || code == '^' || code == 'a') {
        static constexpr int32_t kNoChoice[] = {1, 11, 12, 13, 15, 30, 32, 49, 51, 52, 55};
        if (u->range == 0) return;
        for (const int32_t k : kNoChoice)
            if (weapon == k) return;
        if (weapon == 29) return;
        const TSlotClause seen = SeenEnemies(u, JobResult.attack_reach);
        uint16_t near[kMaxObjects];
        const int32_t n = SlotsMatching(u->x, u->y, &seen, 1, near);
        const TFiringGroundScope ground;
        for (int32_t k = 0; k < n; ++k) {
            tjednotka* q = ObjectTable[near[k]];
            if (q == nullptr || q->placed == 0 || q == u || q->activity == 43 || !IsEnemyOf(u, q)) continue;
            if (HumanInside(q) || q->seen_by[slot] == 0 || ObjectDistance(u, q) > JobResult.attack_reach) continue;
            const int32_t p = GetAttackPriority(u, q);
            // Below 500 life, a vehicle without a mount chassis considers only targets that
            // CanAttackTarget accepts.
            if (p < 0 || !(IsMountChassis(u) || u->life > 499 || SearchHooks().CanAttackTarget(u, q))) continue;
            LazyReset(w, u);
            MarkFiringPositionsVehicle(w, u, q->x, q->y, p / 5, q);
            // Once the noted object is the target aimed at before, later enemies do not replace
            // it, though their firing positions are still marked.
            const tjednotka* prev = GetObjectByNumber(u->aim_prev_target);
            if (!(prev != nullptr && prev == JobResult.object)) NoteJob(w, u, 'A', q);
        }
        return;
    }
    // The margin of 2 matches the distance test in the loop; a smaller one would lose buildings
    // which that test accepts.
    const TSlotClause within = Buildings(JobResult.reach + 2);
    uint16_t near[kMaxObjects];
    const int32_t n = SlotsMatching(u->x, u->y, &within, 1, near);
    for (int32_t k = 0; k < n; ++k) {
        tjednotka* q = ObjectTable[near[k]];
        const tbuilding* b = AsBuilding(q);
        if (b == nullptr || q->placed == 0 || !IsFriendOf(u, q) || ObjectDistance(u, q) > JobResult.reach + 2) continue;
        // A building in activity 18 that CanRepair refuses still goes on to the next test, unlike
        // in the loop for humans.
        if (q->activity == 18 && CanRepair(u, q)) {
            LazyReset(w, u);
            RearApproachService(w, u, q, 0);
            NoteJob(w, u, 'h', q);
        } else if (q->life < 1000 && b->dismantle == 0 && CanHeal(u, q)) {
            LazyReset(w, u);
            RearApproachService(w, u, q, 0);
            NoteJob(w, u, 'o', q);
        }
    }
}

} // namespace korv
