/*
 * Turns deeds into skill experience and skill experience into levels. The named awards scale their
 * amount and end in AddClassExperience, which applies the class rules and mission limits before
 * AddSkillExperience adds the points and raises levels. LevelUpFlags is shared between these
 * steps: it is cleared before an award, set as levels rise, then read once to announce them and
 * recalculate the human. Other functions work in the opposite direction, deriving experience from
 * a level, or convert stored values to the smaller figures shown.
 */
#include "world/economy/experience.h"

#include <limits>

#include "core/random.h"
#include "world/economy/params.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/params_math.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

// Points needed for 0 to 10 levels above the base skill, in the units shown to the player. Stored
// experience is 30 or 10 times larger.
const int32_t ExperienceBase[11] = {0, 1000, 3000, 7000, 11000, 20000, 35000, 55000, 90000, 150000, 240000};

namespace {

// Row 0 scales by 30 and row 1, used in multiplayer, by 10: two levels above base take 90000 or
// 30000.
int32_t BuildRow(int32_t row, int32_t k) { return ExperienceBase[k] * (row == 0 ? 30 : 10); }

// Indexed by k from 1 to 20; entry 0 is never paid. Table A is paid outside the mission limits,
// table B within them.
constexpr int32_t kMissionA[21] = {0,    400,  500,  600,  800,  1000, 1200, 1500, 1900, 2400, 3000,
                                   3700, 4700, 5800, 7300, 9100, 4700, 5800, 7300, 9100, 4700};
constexpr int32_t kMissionB[21] = {0,    1250, 1500, 1750,  2000,  2250, 2500, 2750, 3000,  3500, 4000,
                                   4500, 5500, 7500, 10000, 20000, 5500, 7500, 10000, 20000, 5500};

TExperienceHook g_no_hook;
// Never null: SetExperienceHook puts the default object back when given nil, so calls need no
// test.
TExperienceHook* g_hook = &g_no_hook;

// Experience and award amounts are held in 32 bits: sums and products
// saturate instead of wrapping.
int32_t Sat(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
// Multiplied in 64 bits so that Sat sees the true product: 100000000 x 30 gives 2147483647 and not
// a wrapped value.
int32_t Mul(int32_t a, int32_t k) { return Sat(static_cast<int64_t>(a) * k); }

bool LimitsInForce() { return ObjMapHooks().CurrentMission() > 0; }

pjednotka VehicleCrew(const tvehicle* v, bool& is_driver) {
    is_driver = v->driver != nullptr;
    return v->driver != nullptr ? v->driver : v->controller;
}

// A new level changes the human's parameters first, then those of whatever he is inside are
// computed again.
void RecalcWithContainer(tclovek* h) {
    RecalcHumanParams(h);
    if (h->inside != nullptr) RecalcObjectParams(h->inside);
}

} // namespace

int32_t ExperienceThresholds[2][11] = {
    {BuildRow(0, 0), BuildRow(0, 1), BuildRow(0, 2), BuildRow(0, 3), BuildRow(0, 4), BuildRow(0, 5),
     BuildRow(0, 6), BuildRow(0, 7), BuildRow(0, 8), BuildRow(0, 9), BuildRow(0, 10)},
    {BuildRow(1, 0), BuildRow(1, 1), BuildRow(1, 2), BuildRow(1, 3), BuildRow(1, 4), BuildRow(1, 5),
     BuildRow(1, 6), BuildRow(1, 7), BuildRow(1, 8), BuildRow(1, 9), BuildRow(1, 10)}};
// One flag per skill, skill s at [s - 1]. CheckLevelUps does not clear them, so each award must do
// so before adding points, or old levels would be announced again.
bool LevelUpFlags[4] = {};

void SetExperienceHook(TExperienceHook* hook) { g_hook = hook != nullptr ? hook : &g_no_hook; }

int32_t ExperienceThreshold(int32_t k) {
    if (k < 0) return 0;
    if (k > 10) k = 10;
    return ExperienceThresholds[MultiplayerGame != 0 ? 1 : 0][k];
}

void AddSkillExperience(tclovek* h, int32_t s, int32_t amount, bool limited) {
    if (h == nullptr || s < 1 || s > 4) return;
    const int32_t i = s - 1;
    // A negative limit means none. With 500 left, an award of 800 pays 500 and leaves 0, after
    // which further limited awards pay nothing.
    if (limited && LimitsInForce() && h->limits[i] >= 0) {
        if (amount > h->limits[i]) {
            amount = h->limits[i];
            h->limits[i] = 0;
            if (amount == 0) return;
        } else {
            h->limits[i] -= amount;
        }
    }
    h->experience[i] = Sat(static_cast<int64_t>(h->experience[i]) + amount);
    // The threshold must be exceeded, not just met, and one award may bring several levels. In row
    // 0 a skill at its base with 100000 points passes 30000 and 90000, so it rises by two.
    while (h->skill[i] < 10 && ExperienceThreshold(h->skill[i] - h->base_skill[i] + 1) < h->experience[i]) {
        ++h->skill[i];
        LevelUpFlags[i] = true;
    }
}

bool CheckLevelUps(tclovek* h) {
    int32_t first = 0;
    // Counting down leaves the lowest flagged skill in first, so a single exclamation and log
    // message cover all levels gained in one award.
    for (int32_t s = 4; s >= 1; --s)
        if (LevelUpFlags[s - 1]) first = s;
    if (first == 0 || h == nullptr) return false;
    g_hook->LevelUpExclamation(h, 5, 19 + first);
    ObjMapHooks().AddLogMessage(7, 0, h->x, h->y, 384, h->name);
    return true;
}

// For class types 5 and 6 the skill s is ignored: points go to skill 1, halved for type 6, and its
// experience is copied to the skills that share it. Other classes are paid in s alone.
void AddClassExperience(tclovek* h, int32_t s, int32_t amount) {
    if (h == nullptr) return;
    for (bool& f : LevelUpFlags) f = false;
    const int32_t ct = GetHumanClassType(h);
    if (ct == 6) {
        AddSkillExperience(h, 1, amount / 2, true);
        h->experience[1] = h->experience[0];
        h->experience[2] = 0;
        h->experience[3] = 0;
    } else if (ct == 5) {
        AddSkillExperience(h, 1, amount, true);
        h->experience[1] = h->experience[2] = h->experience[3] = h->experience[0];
    } else {
        AddSkillExperience(h, s, amount, true);
    }
    RequestInfoRefresh(h, false);
    if (h->inside != nullptr) RequestInfoRefresh(h->inside, false);
    if (CheckLevelUps(h)) RecalcWithContainer(h);
}

// Ignores class types and mission limits. An amount of 30000 gives 30000 to skill s and 7500 to
// each of the others.
void GiveExperience(tclovek* h, int32_t s, int32_t amount) {
    if (h == nullptr) return;
    for (bool& f : LevelUpFlags) f = false;
    for (int32_t i = 1; i <= 4; ++i) AddSkillExperience(h, i, i == s ? amount : amount / 4, false);
    if (CheckLevelUps(h)) RecalcWithContainer(h);
}

int32_t GetBestSkill(const tclovek* h) {
    int32_t best = 1;
    long double best_v = 0;
    for (int32_t k = 1; k <= 4; ++k) {
        const int32_t level = h->skill[k - 1];
        long double v = level;
        if (level < 10) {
            const int32_t step = level - h->base_skill[k - 1];
            const int32_t band = ExperienceThreshold(step + 1) - ExperienceThreshold(step);
            if (band != 0) v += static_cast<long double>(h->experience[k - 1]) / band;
        }
        // Adds up to 1.49 levels of chance, so a skill one level lower can still win. The draw is
        // made for each skill, even at level 10, which keeps the use of stream 16 at four draws
        // per call.
        v += static_cast<long double>(StreamRandom16(150)) / 100;
        if (k == 1 || v > best_v) best = k, best_v = v;
    }
    return best;
}

void GiveMissionExperience(tclovek* h, int32_t k) {
    if (h == nullptr || k < 1 || k > 20) return;
    // Chosen once, before any points are added, so both parts favour the same skill. For k = 1 it
    // gets 12000 and the others 3000, then 22500 against 7500 within class rules and limits.
    const int32_t s = GetBestSkill(h);
    GiveExperience(h, s, Mul(kMissionA[k], 30));
    for (int32_t i = 1; i <= 4; ++i)
        AddClassExperience(h, i, RoundProduct(kMissionB[k], (i == s ? 0.6L : 0.2L) * 30));
}

void AddExperienceScaled(tclovek* h, int32_t s, int32_t amount) {
    if (h == nullptr) return;
    AddClassExperience(h, s, Mul(amount, IsFreeGame() ? 10 : 30));
}

// Rebuilds levels from the base skill up, so a level can also fall. Here meeting a threshold is
// enough. At level 10 the experience is set to exactly that level's threshold.
void SetLevelsFromExperience(tclovek* h) {
    if (h == nullptr) return;
    for (int32_t i = 0; i < 4; ++i) {
        int32_t j = 0;
        while (h->base_skill[i] + j < 10 && h->experience[i] >= ExperienceThreshold(j + 1)) ++j;
        h->skill[i] = static_cast<uint8_t>(h->base_skill[i] + j);
        if (h->skill[i] == 10) h->experience[i] = ExperienceThreshold(10 - h->base_skill[i]);
    }
}

void SyncSkillLevel(tclovek* h, int32_t s) {
    if (h == nullptr || s < 1 || s > 4) return;
    const int32_t i = s - 1;
    if (h->skill[i] < h->base_skill[i]) h->skill[i] = h->base_skill[i];
    // Only level 10 itself sits on the top threshold; a level above it (set
    // by a script or a human allowed high skills) draws in its own band.
    if (h->skill[i] == 10) {
        h->experience[i] = ExperienceThreshold(10 - h->base_skill[i]);
        return;
    }
    const int32_t d = h->skill[i] - h->base_skill[i];
    const int32_t k = d < 10 ? d : 10;
    const int32_t k1 = d + 1 < 10 ? d + 1 : 10;
    const int32_t lo = ExperienceThreshold(k);
    // Only the lower 90 percent of the band is used, which keeps the human short of the next
    // level. Two levels above base in row 0, the band is 90000 to 210000 and the draw stays below
    // 198000. From ten levels up the span is 0 and nothing is drawn.
    const int32_t span = RoundProduct(ExperienceThreshold(k1) - lo, 0.9L);
    h->experience[i] = Sat(static_cast<int64_t>(lo) + (span > 0 ? StreamRandom16(span) : 0));
}

void SyncAllSkillLevels(tclovek* h) {
    for (int32_t s = 1; s <= 4; ++s) SyncSkillLevel(h, s);
}

// Works on unscaled values: 5000 gives 3000 and 7000. From 240000 up both results are 240000, and
// a negative value gives 0 for both.
void GetExperienceLevel(int32_t value, int32_t& current, int32_t& next) {
    int32_t i = 0;
    while (i <= 10 && ExperienceBase[i] <= value) ++i;
    current = i >= 1 ? ExperienceBase[i - 1] : 0;
    next = i > 10 ? current : ExperienceBase[i];
}

int32_t GetShownExperience(const tclovek* h, int32_t s) {
    if (h == nullptr || s < 1 || s > 4) return 0;
    // Undoes the scaling of AddExperienceScaled: 45000 stored shows as 4500 in a free game and
    // 1500 otherwise.
    return h->experience[s - 1] / (IsFreeGame() ? 10 : 30);
}

int32_t GetShownNextThreshold(const tclovek* h, int32_t s) {
    if (h == nullptr || s < 1 || s > 4) return 0;
    const int32_t k = h->skill[s - 1] - h->base_skill[s - 1] + 1;
    if (h->skill[s - 1] >= 10 || k < 0 || k > 10) return 0;
    return ExperienceBase[k];
}

// Runs the real award on the human and then puts skills, experience and flags back. Limits need no
// saving because the award is made unlimited. The split matches GiveExperience.
void PreviewExperienceGain(tclovek* h, int32_t s, int32_t a, int32_t levels[4], int32_t experience[4]) {
    if (h == nullptr) return;
    uint8_t saved_skill[4];
    int32_t saved_exp[4];
    bool saved_flags[4];
    for (int32_t i = 0; i < 4; ++i) saved_skill[i] = h->skill[i], saved_exp[i] = h->experience[i];
    for (int32_t i = 0; i < 4; ++i) saved_flags[i] = LevelUpFlags[i];
    for (int32_t i = 1; i <= 4; ++i) AddSkillExperience(h, i, i == s ? a : a / 4, false);
    for (int32_t i = 0; i < 4; ++i) levels[i] = h->skill[i], experience[i] = h->experience[i];
    for (int32_t i = 0; i < 4; ++i) h->skill[i] = saved_skill[i], h->experience[i] = saved_exp[i];
    for (int32_t i = 0; i < 4; ++i) LevelUpFlags[i] = saved_flags[i];
}

// --- Named awards ---

void GiveDamageExperience(tjednotka* attacker, const tjednotka* target, int32_t a) {
    if (attacker == nullptr || IsFriendOf(attacker, target)) return;
    // Large damage pays less in two stages: 4000 becomes 2500 and then 2250.
    if (a > 1000) a = 1000 + (a - 1000) / 2;
    if (a > 2000) a = 2000 + (a - 2000) / 2;
    if (tclovek* h = AsHuman(attacker)) {
        const int32_t s = (h->class_ == 2 && h->active_attack == 2) ? 2 : 1;
        AddClassExperience(h, s, Mul(a, 12));
    } else if (tvehicle* v = AsVehicle(attacker)) {
        // A driver earns three times what a remote controller does; other control values earn
        // nothing.
        if (v->control == 1) AddClassExperience(AsHuman(v->driver), 3, Mul(a, 6));
        else if (v->control == 2) AddClassExperience(AsHuman(v->controller), 3, Mul(a, 2));
    } else if (tbuilding* b = AsBuilding(attacker)) {
        const int32_t cls = BuildingClassOf(b);
        if ((cls == 32 || cls == 33) && b->occupant_count > 0) AddClassExperience(AsHuman(b->occupants[0]), 1, Mul(a, 6));
    }
}

void GiveHealExperience(tclovek* h, int32_t a, bool revived) {
    // The revival bonus is added after the factor, so 50 pays 1500, or 2500 with a revival.
    AddClassExperience(h, 4, Sat(static_cast<int64_t>(Mul(a, 30)) + (revived ? 1000 : 0)));
}
void GiveVehicleRepairExperience(tclovek* h, int32_t a) { AddClassExperience(h, 3, Mul(a, 7) / 10); }
void GiveBuildExperience(tclovek* h, int32_t a) { AddClassExperience(h, 2, Mul(a, 20)); }
void GiveBuildMechExperience(tclovek* h, int32_t a) { AddClassExperience(h, 3, Mul(a, 10)); }
void GiveCrewExperience(tvehicle* v, int32_t a) {
    if (v == nullptr) return;
    bool driver;
    AddClassExperience(AsHuman(VehicleCrew(v, driver)), 3, Mul(a, 4));
}
void GiveResearchExperience(tclovek* h, int32_t a) { AddClassExperience(h, 4, Mul(a, 13)); }
void GiveProductionExperience(tclovek* h, int32_t a) { AddClassExperience(h, 3, Mul(a, 15)); }
void GiveTamingExperience(tclovek* h, int32_t a) { AddClassExperience(h, 4, Mul(a, 3)); }
void GiveSkill2Experience(tclovek* h, int32_t a) { AddClassExperience(h, 2, a); }
void GiveDrivingExperience(tvehicle* v, int32_t a) {
    if (v == nullptr) return;
    bool driver;
    tclovek* h = AsHuman(VehicleCrew(v, driver));
    // A driver gets half and a controller a third: 90 pays 45 or 30.
    AddClassExperience(h, 3, driver ? a / 2 : a / 3);
}
void GiveConstructionExperience(tclovek* h, int32_t a) { AddClassExperience(h, 2, Mul(a, 5)); }
void GiveSkill3Experience(tclovek* h, int32_t a) { AddClassExperience(h, 3, Mul(a, 3)); }
void GiveResearchDoneExperience(tclovek* h, int32_t a) { AddClassExperience(h, 4, Mul(a, 9)); }
void GiveSkill1Experience(tclovek* h, int32_t a) { AddClassExperience(h, 1, Mul(a, 10)); }

} // namespace korv
