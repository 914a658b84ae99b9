/*
 * Reads two groups of tunable numbers with the help of keyword tables. MICROLOGIC blocks map short
 * keywords to fields of the one micrologic record through ParseMicroBlock, while GAME keywords map
 * to separate global variables through game_constants. That second table also carries the
 * defaults, which ResetGameConstants copies back. Both parsers reject unknown keywords and leave a
 * value that is not mentioned as it was.
 */
#include "world/rules/def_constants.h"

#include <string>

#include "core/cp1252.h"
#include "core/textfile.h"
#include "world/rules/definition_loader.h"
#include "world/rules/definition_readers.h"

namespace korv {

// Starts as zeros, and ResetGameConstants does not touch it.
tmicrologic micrologic = {};

// The built-in values (ResetGameConstants puts them back).

int32_t invisibledelay = 50;
// The start values in this list are repeated in game_constants and have to match it, or a reset
// would give other values than a fresh start.
int32_t teleportdelay = 60;
int32_t hackdelay = 175;
int32_t contaminatedelay = 300;
int32_t timelapser_intensity = 700;
int32_t timelapser_maxlimit = 1000;
int32_t timelapser_minlimit = 150;
int32_t timeshifting_strength = 900;
int32_t timeshifting_duration = 200;
int32_t timeshifting_range = 5;
int32_t timeshifting_minlimit = 50;
int32_t contamination_duration = 6000;
int32_t contamination_range = 10;
int32_t contamination_period = 10;
int32_t contamination_damage[3] = {10, 10, 0};
int32_t contamination_explosiondamage[3] = {1500, 1200, 900};
int32_t siberiumrocket_range = 25;
int32_t siberiumrocket_ruinrange = 20;
int32_t siberiumexplosion_totaldestroyrange = 4;
int32_t siberiumexplosion_duration = 125;
int32_t siberiumexplosion_damage[3] = {2000, 20000, 17000};
int32_t siberiumexplosion_contamination_duration = 6000;
int32_t siberiumexplosion_contamination_range = 20;
int32_t siberiumexplosion_contamination_period = 10;
int32_t siberiumexplosion_contamination_damage[3] = {2000, 2000, 0};

namespace {

// One row per constant: its keyword, where it lives, how many numbers it takes and its defaults.
// Scalars and arrays share the row type because a scalar is handled as an array of one.
struct GameConstant {
    const char* keyword;
    int32_t* values;
    // Bounds both the reset and the parse, so it must not exceed the variable's real length or the
    // 3 slots of builtin.
    int count;
    int32_t builtin[3];
};

// Keywords must be in lower case here, since ParseGameSection lowers the token before comparing. A
// new constant needs a row both to be readable from the definitions and to be reset.
const GameConstant game_constants[] = {
    {"invisibledelay", &invisibledelay, 1, {50}},
    {"teleportdelay", &teleportdelay, 1, {60}},
    {"hackdelay", &hackdelay, 1, {175}},
    {"contaminatedelay", &contaminatedelay, 1, {300}},
    {"timelapser_intensity", &timelapser_intensity, 1, {700}},
    {"timelapser_maxlimit", &timelapser_maxlimit, 1, {1000}},
    {"timelapser_minlimit", &timelapser_minlimit, 1, {150}},
    {"timeshifting_strength", &timeshifting_strength, 1, {900}},
    {"timeshifting_duration", &timeshifting_duration, 1, {200}},
    {"timeshifting_range", &timeshifting_range, 1, {5}},
    {"timeshifting_minlimit", &timeshifting_minlimit, 1, {50}},
    {"contamination_duration", &contamination_duration, 1, {6000}},
    {"contamination_range", &contamination_range, 1, {10}},
    {"contamination_period", &contamination_period, 1, {10}},
    {"contamination_damage", contamination_damage, 3, {10, 10, 0}},
    {"contamination_explosiondamage", contamination_explosiondamage, 3, {1500, 1200, 900}},
    {"siberiumrocket_range", &siberiumrocket_range, 1, {25}},
    {"siberiumrocket_ruinrange", &siberiumrocket_ruinrange, 1, {20}},
    {"siberiumexplosion_totaldestroyrange", &siberiumexplosion_totaldestroyrange, 1, {4}},
    {"siberiumexplosion_duration", &siberiumexplosion_duration, 1, {125}},
    {"siberiumexplosion_damage", siberiumexplosion_damage, 3, {2000, 20000, 17000}},
    {"siberiumexplosion_contamination_duration", &siberiumexplosion_contamination_duration, 1, {6000}},
    {"siberiumexplosion_contamination_range", &siberiumexplosion_contamination_range, 1, {20}},
    {"siberiumexplosion_contamination_period", &siberiumexplosion_contamination_period, 1, {10}},
    {"siberiumexplosion_contamination_damage", siberiumexplosion_contamination_damage, 3, {2000, 2000, 0}},
};

struct MicroKeyword {
    const char* keyword;
    // A pointer to member names a field without an object, so the tables stay constant and
    // ParseMicroBlock applies them to micrologic.
    int32_t tmicrologic::*field;
};

using namespace defparse;

// Reads "keyword value" pairs up to end_keyword into the record.
template <size_t N>
void ParseMicroBlock(const MicroKeyword (&keywords)[N], const char* end_keyword, const char* context) {
    Section section(context);
    for (;;) {
        const std::string t = Token();
        if (t == end_keyword) return;
        bool found = false;
        for (const MicroKeyword& k : keywords)
            if (t == k.keyword) {
                // BASE 40 in the NERVOUSNESS block, for example, sets nervousness_base to 40. A
                // repeated keyword overwrites the earlier value.
                micrologic.*k.field = Int();
                found = true;
                break;
            }
        // The comparison is exact, with no lowering of case as in GAME. The end keyword of a
        // different block is refused here too.
        if (!found) Unexpected(t, context);
    }
}

} // namespace

void ResetGameConstants() {
    // Copies count values per row, three for contamination_damage and one for hackdelay. It has to
    // run before a GAME section is parsed, or it would erase the values just read.
    for (const GameConstant& c : game_constants)
        for (int i = 0; i < c.count; ++i) c.values[i] = c.builtin[i];
}

// The size of the table reaches ParseMicroBlock as the template argument N, so a new row needs no
// change to the loop.
void ParseNervousness() {
    static const MicroKeyword keywords[] = {{"BASE", &tmicrologic::nervousness_base},
                                            {"INCR", &tmicrologic::nervousness_incr},
                                            {"KOEF_MOVING", &tmicrologic::koef_moving},
                                            {"KOEF_FREE", &tmicrologic::koef_free},
                                            {"KOEF_WAITING", &tmicrologic::koef_waiting}};
    ParseMicroBlock(keywords, "END_OF_NERVOUSNESS", "MICROLOGIC NERVOUSNESS");
}

void ParseHomesickness() {
    static const MicroKeyword keywords[] = {{"DISTANCE", &tmicrologic::homesickness_distance},
                                            {"DELAY", &tmicrologic::homesickness_delay}};
    ParseMicroBlock(keywords, "END_OF_HOMESICKNESS", "MICROLOGIC HOMESICKNESS");
}

void ParseSearching() {
    static const MicroKeyword keywords[] = {{"SUBST_TARGET_COUNT", &tmicrologic::subst_target_count},
                                            {"SUBST_TARGET_INCR", &tmicrologic::subst_target_incr},
                                            {"MAX_JOB", &tmicrologic::max_job},
                                            {"MIN_PLAN", &tmicrologic::min_plan}};
    ParseMicroBlock(keywords, "END_OF_SEARCHING", "MICROLOGIC SEARCHING");
}

// ATTACK means wait_attack only inside this block; each block has its own table, so short words
// cannot clash between blocks.
void ParseWaiting() {
    static const MicroKeyword keywords[] = {{"CANNOT", &tmicrologic::wait_cannot},
                                            {"ATTACK", &tmicrologic::wait_attack},
                                            {"SOMEONE", &tmicrologic::wait_someone},
                                            {"FOLLOW", &tmicrologic::wait_follow}};
    ParseMicroBlock(keywords, "END_OF_WAITING", "MICROLOGIC WAITING");
}

// With the sixteen fields here, the five tables cover the 31 fields of tmicrologic. A field added
// to the record needs a row in one of them and a new count in the header's static_assert.
void ParseJobsRegistring() {
    static const MicroKeyword keywords[] = {
        {"ATTACKER", &tmicrologic::attacker},
        {"VICTIM", &tmicrologic::victim},
        {"ATT_INCR", &tmicrologic::att_incr},
        {"ATT_MAX", &tmicrologic::att_max},
        {"LIGHTLY_WOUNDED", &tmicrologic::lightly_wounded},
        {"SERIOUSLY_WOUNDED", &tmicrologic::seriously_wounded},
        {"DYING", &tmicrologic::dying},
        {"WOUND_DECR_INTERVAL", &tmicrologic::wound_decr_interval},
        {"LIGHTLY_DAMAGED", &tmicrologic::lightly_damaged},
        {"SERIOUSLY_DAMAGED", &tmicrologic::seriously_damaged},
        {"BURNING", &tmicrologic::burning},
        {"DAMAGE_DECR_INTERVAL", &tmicrologic::damage_decr_interval},
        {"LIGHTLY_DESTROYED", &tmicrologic::lightly_destroyed},
        {"SERIOUSLY_DESTROYED", &tmicrologic::seriously_destroyed},
        {"FALLING", &tmicrologic::falling},
        {"DESTROYING_DECR_INTERVAL", &tmicrologic::destroying_decr_interval}};
    ParseMicroBlock(keywords, "END_OF_JOBS_REGISTRING", "MICROLOGIC JOBS_REGISTRING");
}

// The order of the blocks is free, and the fields of an absent block keep their values.
void ParseMicrologicSection() {
    Section section("MICROLOGIC");
    for (;;) {
        const std::string t = Token();
        if (t == "NERVOUSNESS") ParseNervousness();
        else if (t == "HOMESICKNESS") ParseHomesickness();
        else if (t == "SEARCHING") ParseSearching();
        else if (t == "WAITING") ParseWaiting();
        else if (t == "JOBS_REGISTRING") ParseJobsRegistring();
        else if (t == "END_OF_MICROLOGIC") return;
        else Unexpected(t, "MICROLOGIC");
    }
}

void ParseGameSection() {
    Section section("GAME");
    for (;;) {
        // Lowering the token lets keywords match in mixed case: HackDelay finds hackdelay. The end
        // keyword is therefore compared in lower case as well.
        const std::string t = AsciiLower(Token());
        if (t == "end_of_game") return;
        const GameConstant* constant = nullptr;
        for (const GameConstant& c : game_constants)
            if (t == c.keyword) {
                constant = &c;
                break;
            }
        if (!constant) Unexpected(t, "GAME");
        // Takes as many numbers as the row asks for: teleportdelay reads one,
        // siberiumexplosion_damage three.
        for (int i = 0; i < constant->count; ++i) constant->values[i] = Int();
    }
}

} // namespace korv
