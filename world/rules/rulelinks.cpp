/*
 * Answers single questions about the rule tables, testing each index before the table is touched
 * so that callers can pass numbers they have not checked. Kinds, classes, sets and upgrades count
 * from 1, which makes 0 an ordinary "none" input.
 */
#include "world/rules/rulelinks.h"

#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_people.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_terrain.h"

namespace korv {

namespace {
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
} // namespace

int32_t RuleNervousnessBase() { return micrologic.nervousness_base; }

int32_t RuleClassType(int32_t c) { return InRange(c, 1, MaxClasses) ? tdefhuman.classes[c].class_type : 0; }

int32_t RuleBuildingClass(int32_t k) {
    // The class answers -1 where the nation and the crew answer 0.
    return InRange(k, 1, MaxBuildings) ? tdefbuildings.buildings[k].building_class : -1;
}
int32_t RuleBuildingNation(int32_t k) { return InRange(k, 1, MaxBuildings) ? tdefbuildings.buildings[k].nation : 0; }
int32_t RuleBuildingHumans(int32_t k) { return InRange(k, 1, MaxBuildings) ? tdefbuildings.buildings[k].humans : 0; }

bool RuleEnvSetDestroy(int32_t s) { return InRange(s, 1, MaxEnviroments) && tdefenviroments.sets[s].destroy; }

int32_t RuleUpgradeLevel(int32_t u, int32_t l) {
    // Both indexes must pass: upgrade 5 at level 3 reads the table, at level 4 it gives 0.
    return InRange(u, 1, MaxUpgrades) && InRange(l, 0, 3) ? upgrade_table[u].levels[l] : 0;
}
int32_t RuleUpgradeTech(int32_t u, int32_t l) {
    return InRange(u, 1, MaxUpgrades) && InRange(l, 0, 3) ? upgrade_table[u].techs[l] : 0;
}

} // namespace korv
