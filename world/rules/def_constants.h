#pragma once
// The MICROLOGIC and GAME sections: the constants of the per-unit behaviour
// and of the special weapons and effects.
#include <cstdint>

namespace korv {

// The 31 behaviour constants, in this order, as one record.
struct tmicrologic {
    // NERVOUSNESS
    int32_t nervousness_base, nervousness_incr, koef_moving, koef_free, koef_waiting;
    // HOMESICKNESS
    int32_t homesickness_distance, homesickness_delay;
    // SEARCHING
    int32_t subst_target_count, subst_target_incr, max_job, min_plan;
    // WAITING
    int32_t wait_cannot, wait_attack, wait_someone, wait_follow;
    // JOBS_REGISTRING
    int32_t attacker, victim, att_incr, att_max, lightly_wounded, seriously_wounded, dying,
        wound_decr_interval, lightly_damaged, seriously_damaged, burning, damage_decr_interval,
        lightly_destroyed, seriously_destroyed, falling, destroying_decr_interval;
};
static_assert(sizeof(tmicrologic) == 31 * sizeof(int32_t));

extern tmicrologic micrologic;

// The game constants, with their built-in values until a GAME section is read.
extern int32_t invisibledelay;
extern int32_t teleportdelay;
extern int32_t hackdelay;
extern int32_t contaminatedelay;
extern int32_t timelapser_intensity;
extern int32_t timelapser_maxlimit;
extern int32_t timelapser_minlimit;
extern int32_t timeshifting_strength;
extern int32_t timeshifting_duration;
extern int32_t timeshifting_range;
extern int32_t timeshifting_minlimit;
extern int32_t contamination_duration;
extern int32_t contamination_range;
extern int32_t contamination_period;
extern int32_t contamination_damage[3];
extern int32_t contamination_explosiondamage[3];
extern int32_t siberiumrocket_range;
extern int32_t siberiumrocket_ruinrange;
extern int32_t siberiumexplosion_totaldestroyrange;
extern int32_t siberiumexplosion_duration;
extern int32_t siberiumexplosion_damage[3];
extern int32_t siberiumexplosion_contamination_duration;
extern int32_t siberiumexplosion_contamination_range;
extern int32_t siberiumexplosion_contamination_period;
extern int32_t siberiumexplosion_contamination_damage[3];

// Puts every game constant back to its built-in value.
void ResetGameConstants();

void ParseMicrologicSection();
void ParseNervousness();
void ParseHomesickness();
void ParseSearching();
void ParseWaiting();
void ParseJobsRegistring();
void ParseGameSection();

} // namespace korv
