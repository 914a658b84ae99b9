// The creatures' own moves when idle: random walks, poses, grazing and
// fleeing. Every draw is stream 7, made only where its condition is tested.
#include <algorithm>

#include "behaviour/idle/idle_behaviour.h"
#include "behaviour/unit_steps.h"
#include "core/random.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"

namespace korv {
namespace {

int32_t R7(int32_t n) { return StreamRandom7(n); }

void Times(tjednotka* o, int32_t first, int32_t second) {
    o->act_duration = first;
    o->act_progress = second;
}

// The sub-state gives the base duration and a draw below spread lengthens it, so animals in the
// same pose do not all end it together.
void Pose(tjednotka* o, int32_t sub_state, int32_t spread) {
    o->activity = 11;
    o->anim1 = sub_state;
    o->act_duration = AnimationSubStateDuration(sub_state) + R7(spread);
    o->act_progress = 0;
    o->act_flag = 1;
}

// One of the two turning activities by an even draw. The times are set after StartNextStep so that
// the caller's duration is the one that stands.
void Turn(tjednotka* o, int32_t first) {
    o->activity = R7(2) == 0 ? 7 : 8;
    StartNextStep(o);
    Times(o, first, 0);
}

// A step in direction d (activity d + 1), off the map around the call.
void LiftedStep(tjednotka* o, int32_t d) {
    RemoveUnitFromMap(o, false);
    o->activity = d % 6 + 1;
    StartNextStep(o);
    PlaceUnitOnMap(o, false);
}

void ForwardStep(tjednotka* o, int32_t first) {
    LiftedStep(o, o->dir % 6);
    Times(o, first, 0);
}

// Ground 0 stands for a hex off the map, so the tests for ground 4 and 5 simply fail there.
uint8_t GroundOf(int32_t x, int32_t y) {
    const thexcell* c = HexAt(x, y);
    return c != nullptr ? c->ground : 0;
}

// Read after StartNextStep: an activity of 0 is taken as a step that was not made, and the callers
// then try another direction.
bool Stepped(const tjednotka* o) { return o->activity != 0; }

void SetHome(tjednotka* o) {
    o->goal_x = o->x;
    o->goal_y = o->y;
}

// A diagonal step: c = 0 to the left of the facing, 1 to the right.
void Diagonal(tjednotka* o, int32_t c) {
    const int32_t f = o->dir % 6;
    // Activities 1 to 6 are the directions 0 to 5 plus one: facing 0 gives activity 6 to the left
    // and 2 to the right.
    o->activity = (c == 0 ? (f + 5) % 6 : (f + 1) % 6) + 1;
    StartNextStep(o);
}

void StepBack(tjednotka* o) { LiftedStep(o, (o->dir % 6 + 3) % 6); }

void Class18Or19Idle(tclovek* h, int32_t pose_a, int32_t pose_b, bool needs_ground) {
    if (R7(1000) < 30) {
        const int32_t a = R7(10);
        if (a < 5) Pose(h, pose_a, 20);
        else if (!needs_ground || GroundOf(h->x, h->y) == 5) Pose(h, pose_b, 20);
    } else if (R7(1000) < 20) {
        Turn(h, 10);
    } else if (R7(1000) >= 30) {
        if (GroundOf(h->goal_x, h->goal_y) != 5) {
            // Tries one hex up to 6 away from the old goal on each axis and keeps it only if its
            // ground is 5, so the goal drifts over many calls until it finds such ground.
            const int32_t a = R7(13), b = R7(13);
            const int32_t x = h->goal_x + a - 6, y = h->goal_y + b - 6;
            if (HexAt(x, y) != nullptr && GroundOf(x, y) == 5) {
                h->goal_x = x;
                h->goal_y = y;
            }
        }
    } else {
        ForwardStep(h, 30);
    }
    if (GroundOf(h->x, h->y) == 5) SetHome(h);
    h->state = 4;
}

void Class20Idle(tclovek* h) {
    const int32_t c = R7(34);
    const int32_t code = c <= 20 ? 2 : c <= 25 ? 1 : c <= 30 ? 3 : c == 31 ? 5 : c == 32 ? 4 : 6;
    // Code 2 cancels the 4 and keeps the facing, which 21 of the 34 draws do; codes 1 and 3 veer
    // one direction left or right with 5 draws each, and codes 4, 5 and 6 have one draw each.
    const int32_t k = (code + h->dir % 6 + 4) % 6;
    const int32_t nx = h->x + HexDirX[k], ny = h->y + HexDirY[k];
    const uint8_t own = GroundOf(h->x, h->y);
    const uint8_t there = GroundOf(nx, ny);
    const bool own_water = own == 4 || own == 5;
    // From ground 4 or 5 it moves only to ground 4 or 5; from other ground it may enter any hex on
    // the map, so a stranded one can get back.
    if (HexAt(nx, ny) != nullptr && (there == 4 || there == 5 || !own_water)) {
        LiftedStep(h, k);
        Times(h, 25, 1);
    }
    if (h->act_flag != 0 && GroundOf(h->x, h->y) == 5) SetHome(h);
    const uint8_t now = GroundOf(h->x, h->y);
    // A fish on dry ground falls to its last quarter of life; its heal
    // balance owes 1000 points, so healing it back earns nobody experience.
    if (now != 4 && now != 5 && h->life > 250) {
        h->life = 250;
        h->heal_balance = -1000;
        NoteObjectChange(h);
    }
    h->state = 4;
}

void Class12Idle(tclovek* h) {
    if (h->unitmode != 0 && R7(1000) < 9) {
        const int32_t a = R7(5);
        if (a < 4) Pose(h, 2, 20);
        else Pose(h, 6, 15);
    } else if (R7(1000) > 19) {
        if (R7(1000) <= 19) ForwardStep(h, 30);
    } else {
        Turn(h, 10);
    }
}

} // namespace

// Scores the six neighbouring hexes by the threat around them and steps to the lowest score. The
// random start below 3000 varies the choice between hexes of similar danger. Nothing happens while
// anim2 is 0.
void FleeFromEnemies(tclovek* h) {
    if (h->anim2 == 0) return;
    int32_t s[6];
    for (int32_t k = 0; k < 6; ++k) s[k] = R7(3000);
    for (int32_t r = 1; r <= 10; ++r) {
        // Each ring starts r hexes out in direction 4 and is walked as six sides of r hexes, 330
        // hexes over the ten rings.
        int32_t x = h->x + r * HexDirX[4], y = h->y + r * HexDirY[4];
        for (int32_t j = 0; j < 6; ++j)
            for (int32_t i = 0; i < r; ++i) {
                x += HexDirX[j];
                y += HexDirY[j];
                const thexcell* c = HexAt(x, y);
                tjednotka* o = c != nullptr ? c->unit : nullptr;
                if (o == nullptr || o == h) continue;
                if (o->dying == 0 && o->side != h->side) {
                    // An enemy 1 hex from a neighbouring hex adds 10000 to it and one 10 hexes
                    // away adds 1000; at the greatest possible distance, 11, it adds nothing.
                    for (int32_t k = 0; k < 6; ++k)
                        s[k] += 11000 - 1000 * HexDistance(x, y, h->x + HexDirX[k], h->y + HexDirY[k]);
                } else if (tclovek* f = AsHuman(o); f != nullptr && f->class_ == 13) {
                    // The alarm passes on at half strength, 8 giving 4, so it fades along a chain
                    // of animals; a stronger alarm already there is kept.
                    f->anim2 = std::max(f->anim2, h->anim2 / 2);
                }
            }
    }
    int32_t best = 0;
    for (int32_t k = 1; k < 6; ++k)
        if (s[k] < s[best]) best = k;
    LiftedStep(h, best);
}

void WeightedWander(tclovek* h) {
    int32_t w[6], total = 0;
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t d = HexDistance(h->x + HexDirX[k], h->y + HexDirY[k], h->goal_x, h->goal_y);
        // Every hex nearer the goal doubles the weight: 128 on the goal itself, 16 at distance 3,
        // 1 at distance 7. Beyond that all weights are 0 and the unit stays put without a draw.
        w[k] = d >= 0 && d <= 7 ? 1 << (7 - d) : 0;
        total += w[k];
    }
    if (total == 0) return;
    int32_t r = R7(total);
    int32_t k = 0;
    while (k < 5 && r >= w[k]) r -= w[k++];
    h->activity = k + 1;
    StartNextStep(h);
    h->act_duration = h->act_duration * 3 / 2;
}

bool Class14Idle(tclovek* h, int32_t a, bool forced) {
    if (h->tamer != nullptr) return false;
    // A started taming meter cuts the chance to 5 percent, and the later draw below 5 then leads
    // to the forward step first.
    if (h->ape2 > 0) a = 5;
    if (R7(100) >= a) return false;
    int32_t b = forced ? 0 : R7(a);
    const int32_t f = h->dir % 6;
    if (b < 10 || (b >= 21 && b <= 100)) {
        h->activity = f + 1;
        StartNextStep(h);
        Times(h, 30, 0);
        // A blocked step, or a map edge two hexes ahead, switches to the diagonal branch below,
        // which falls back to a step backwards.
        if (!Stepped(h) || HexAt(h->x + 2 * HexDirX[f], h->y + 2 * HexDirY[f]) == nullptr) b = 10;
    }
    if (b >= 10 && b <= 20) {
        Diagonal(h, R7(2));
        if (!Stepped(h)) StepBack(h);
        Times(h, 30, 0);
    }
    SetHome(h);
    h->state = 4;
    return true;
}

bool Class21Idle(tclovek* h, int32_t a, bool forced) {
    // A set ape3 raises the chance by 40 points, from 10 to 50 percent in HumanIdle; it is used up
    // at the end of an action.
    if (R7(100) >= (h->ape3 != -1 ? a + 40 : a)) return false;
    int32_t d;
    if (forced && h->activity != 0) {
        d = h->activity == 11 && h->anim1 == 27 ? 0 : 20;
    } else {
        d = R7(100);
        // Moves the low draws out of most of the pose 27 range: 3 becomes 18 and gives pose 26,
        // while 10 becomes 25 and gives a step.
        if (d < 15 && h->ape3 != -1) d += 15;
    }
    // A forced call can arrive with an activity still set; clearing it means that a pose refused
    // below leaves none running.
    h->activity = 0;
    h->act_flag = 1;
    int32_t e = d;
    const int32_t f = h->dir % 6;
    if (d >= 20 && d <= 60) {
        h->activity = f + 1;
        StartNextStep(h);
        Times(h, 30, 0);
        const int32_t ax = h->x + HexDirX[f], ay = h->y + HexDirY[f];
        const thexcell* ahead = HexAt(ax, ay);
        if (ahead == nullptr) {
            h->activity = 0;
        } else if (!Stepped(h)) {
            const tjednotka* u = ahead->unit;
            // A human or vehicle in the way leads to pose 26, any other hindrance to a diagonal
            // step.
            e = u != nullptr && (u->kind == kKindHuman || u->kind == kKindVehicle) ? 16 : 61;
        }
    }
    if (e >= 61 && e <= 100) {
        const int32_t c = R7(2);
        Diagonal(h, c);
        if (!Stepped(h)) Diagonal(h, (c + 1) % 2);
        if (!Stepped(h) && d >= 20 && d <= 60) StepBack(h);
        h->act_duration *= 2;
        h->act_progress = 0;
    }
    if (e < 16) {
        if (GetGroundWearSum(h->x, h->y) > 0) Pose(h, 27, 20);
    } else if (e <= 19) {
        Pose(h, 26, 15);
    }
    SetHome(h);
    h->state = 4;
    h->ape3 = -1;
    return true;
}

void HumanIdle(tclovek* h) {
    // The attacker test also forgets an attacker that has turned to something else.
    if (h->crawl != 0 || HasValidAttacker(h)) return;
    switch (h->class_) {
    case 12: Class12Idle(h); return;
    case 14: Class14Idle(h, 20, false); return;
    case 18: Class18Or19Idle(h, 17, 18, true); return;
    case 19: Class18Or19Idle(h, 20, 21, false); return;
    case 20: Class20Idle(h); return;
    case 21: Class21Idle(h, 10, false); return;
    default: break;
    }
    if (h->unitmode != 0 && h->life > 500 && R7(1000) < 20) {
        WeightedWander(h);
    } else if (R7(1000) < 20) {
        Turn(h, 3);
        h->act_flag = 1;
    }
}

void MountIdle(tvehicle* v) {
    if (v->unitmode != 0 && R7(1000) < 30) {
        const int32_t a = R7(10);
        if (a < 9) {
            if (GetGroundWearSum(v->x, v->y) > 0) Pose(v, 10, 20);
        } else {
            Pose(v, 9, 15);
        }
    } else if (v->driver == nullptr && v->cargo[0] == 0) {
        if (R7(1000) < 8) {
            Turn(v, 40);
        } else if (v->unitmode != 0 && R7(1000) < 10) {
            const int32_t f = v->dir % 6;
            // Moves only towards a higher wear sum than that of its own hex, so it stays where the
            // hex ahead is no better.
            if (GetGroundWearSum(v->x + HexDirX[f], v->y + HexDirY[f]) > GetGroundWearSum(v->x, v->y)) {
                RemoveUnitFromMap(v, false);
                v->activity = 2;
                StartNextStep(v);
                Times(v, 40, 0);
                PlaceUnitOnMap(v, false);
            }
        }
    }
    v->state = 4;
}

} // namespace korv
