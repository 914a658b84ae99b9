#pragma once
// The few rule values that the world model's geometry, costs and queries
// read from the definition tables, gathered behind one small interface so
// that these parts depend on nothing else of the definition loader.
#include <cstdint>

namespace korv {

// Starting nervousness of every new object (MICROLOGIC NERVOUSNESS BASE).
int32_t RuleNervousnessBase();
// Class type of a human class 1..21; 0 for a class outside the table.
int32_t RuleClassType(int32_t human_class);
// Building class, nation and crew size of a building kind 1..100; 0 (and
// -1 for the class) outside the table.
int32_t RuleBuildingClass(int32_t kind);
int32_t RuleBuildingNation(int32_t kind);
int32_t RuleBuildingHumans(int32_t kind);
// The highest building kind defined.
int32_t RuleMaxBuilding();
// Whether the elements of an environment set (1..100) may be destroyed.
bool RuleEnvSetDestroy(int32_t set);
// Upgrade n (1..50): value of level 0..3, technology unlocking level 1..3.
int32_t RuleUpgradeLevel(int32_t upgrade, int32_t level);
int32_t RuleUpgradeTech(int32_t upgrade, int32_t level);

// Writable definitions for tests and tools that build rules in code.
struct TRuleFixture {
    int32_t nervousness_base = 0;
    int32_t class_type[22] = {};
    int32_t building_class[101] = {};
    int32_t building_nation[101] = {};
    int32_t building_humans[101] = {};
    int32_t max_building = 0;
    bool env_destroy[101] = {};
    int32_t upgrade_levels[51][4] = {};
    int32_t upgrade_techs[51][4] = {};
};
TRuleFixture& RuleFixture();
// Back to all zero.
void ResetRuleFixture();

} // namespace korv
