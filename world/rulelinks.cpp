/*
 * Answers rule queries from one static, writable fixture, checking each index before its array is
 * read.
 */
#include "world/rulelinks.h"

namespace korv {

namespace {
TRuleFixture g_rules;

// Both ends are included, so an array checked up to 100 needs 101 entries, with index 0 left
// unread.
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
} // namespace

TRuleFixture& RuleFixture() { return g_rules; }
// Assigns in place, so references obtained earlier from RuleFixture stay valid and see the zeros.
void ResetRuleFixture() { g_rules = TRuleFixture{}; }

int32_t RuleNervousnessBase() { return g_rules.nervousness_base; }
int32_t RuleClassType(int32_t c) { return InRange(c, 1, 21) ? g_rules.class_type[c] : 0; }
// Kind 101 gives -1, but an unset kind within 1..100 gives 0.
int32_t RuleBuildingClass(int32_t k) { return InRange(k, 1, 100) ? g_rules.building_class[k] : -1; }
int32_t RuleBuildingNation(int32_t k) { return InRange(k, 1, 100) ? g_rules.building_nation[k] : 0; }
int32_t RuleBuildingHumans(int32_t k) { return InRange(k, 1, 100) ? g_rules.building_humans[k] : 0; }
int32_t RuleMaxBuilding() { return g_rules.max_building; }
bool RuleEnvSetDestroy(int32_t s) { return InRange(s, 1, 100) && g_rules.env_destroy[s]; }
int32_t RuleUpgradeLevel(int32_t u, int32_t l) {
    return InRange(u, 1, 50) && InRange(l, 0, 3) ? g_rules.upgrade_levels[u][l] : 0;
}
int32_t RuleUpgradeTech(int32_t u, int32_t l) {
    return InRange(u, 1, 50) && InRange(l, 0, 3) ? g_rules.upgrade_techs[u][l] : 0;
}

} // namespace korv
