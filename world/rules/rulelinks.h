#pragma once
// Checked reads of the definition tables used by the geometry, the costs
// and the object queries: a number outside its table gives the "none"
// answer instead of reading past the table.
#include <cstdint>

namespace korv {

// Starting nervousness of every new object (MICROLOGIC NERVOUSNESS BASE).
int32_t RuleNervousnessBase();
// Class type of a human class 1..21; 0 for a class outside the table.
int32_t RuleClassType(int32_t human_class);
// Building class, nation and crew size of a building kind 1..100; -1 for
// the class and 0 for the others outside the table.
int32_t RuleBuildingClass(int32_t kind);
int32_t RuleBuildingNation(int32_t kind);
int32_t RuleBuildingHumans(int32_t kind);
// Whether the elements of an environment set (1..100) may be destroyed.
bool RuleEnvSetDestroy(int32_t set);
// Upgrade n (1..50): value of level 0..3, technology unlocking level 1..3.
int32_t RuleUpgradeLevel(int32_t upgrade, int32_t level);
int32_t RuleUpgradeTech(int32_t upgrade, int32_t level);

} // namespace korv
