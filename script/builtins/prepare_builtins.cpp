// Character preparation built-ins.
#include "script/builtins/prepare_builtins.h"

#include <algorithm>
#include <cstdlib>

#include "core/random.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/game_state.h"
#include "world/rules/def_people.h"

namespace korv {

namespace {

// Rolls random characters for scripts and writes them into the human-creation fields of
// ScriptGameState. PrepareHuman settles sex and class first, then rolls attributes and skills from
// them, while other built-ins run one of these stages alone. Each skill is stored as a basic value
// plus the extra needed to reach a target. The number and order of draws decide what later draws
// return, so reordering or skipping one changes the characters that follow.
constexpr int32_t kSkills = 4;
constexpr int32_t kDirectLevel = 10; // above it the level is the target itself

int32_t R(int32_t n) { return StreamRandom15(n); }

// a * b / 100 rounded to the nearest whole number, halves to even (a, b >= 0).
int32_t PercentOf(int64_t a, int64_t b) {
    // 64-bit arithmetic keeps the product of a large level from overflowing. A product of 150
    // gives 2 and 250 also gives 2, since halves go to the even neighbour.
    const int64_t p = a * b, q = p / 100, rest = p % 100;
    return static_cast<int32_t>(rest > 50 || (rest == 50 && (q & 1) != 0) ? q + 1 : q);
}

// 0 for a class outside the table matches none of the skills 1 to 4, so all four are then rolled
// as side skills.
int32_t MainSkill(int32_t class_) {
    return class_ >= 1 && class_ <= MaxClasses ? tdefhuman.classes[class_].class_type : 0;
}

// The extra never goes below 0: basic 2 with target 5 stores extra 3, but with target 1 it stores
// extra 0 and the basic value stays 2.
void SetSkill(int32_t i, int32_t basic, int32_t target) {
    ScriptGameState.hc_basic_skills[i] = basic;
    ScriptGameState.hc_skill_extra[i] = std::max(0, target - basic);
}

void PrepareAttr(int32_t sex) {
    for (int32_t i = 1; i <= 2; ++i) {
        int32_t value;
        if (sex == 0) {
            // Each draw has its own variable because the order of calls inside one expression is
            // not fixed by the language.
            const int32_t a = R(3), b = R(3);
            value = 10 - a + b;
        } else {
            const int32_t a = R(2), b = R(2), c = R(2);
            // c favours the attribute whose number equals the sex and lowers the other: draws 1,
            // 0, 1 give 10 for the first case and 8 for the second.
            value = i == sex ? 10 - a + b + c : 10 - a + b - c;
        }
        ScriptGameState.hc_attr[i - 1] = value;
    }
}

void PrepareClassSkills(int32_t class_, int32_t level) {
    const int32_t main = MainSkill(class_);
    // Widened before taking the absolute value, as the lowest 32-bit integer has no positive
    // counterpart.
    const int64_t l = std::llabs(static_cast<int64_t>(level));
    for (int32_t i = 1; i <= kSkills; ++i) {
        // Drawn even when a level above kDirectLevel discards the basic value below.
        const int32_t r = R(100);
        int32_t basic;
        // A negative level raises the main skill's basic values and lowers those of the others;
        // the targets use its absolute value.
        if (i == main)
            basic = level < 0 ? (r < 10 ? 3 : r < 80 ? 2 : 1) : (r < 10 ? 2 : r < 80 ? 1 : 0);
        else
            basic = level < 0 ? (r < 10 ? 1 : 0) : (r < 10 ? 2 : r < 40 ? 1 : 0);
        int32_t target;
        if (level > kDirectLevel) {
            target = level;
            basic = 0;
        } else {
            const int32_t s = R(70);
            // With level 8 and s = 20 the main skill gets 90 percent of 8, rounded to 7, and a
            // side skill 20 percent, rounded to 2.
            target = i == main ? PercentOf(s + 70, l) : PercentOf(l, s);
        }
        SetSkill(i - 1, basic, target);
    }
    ScriptGameState.hc_extra_is_experience = false;
}

void PrepareHuman(int32_t sex, int32_t class_, int32_t level) {
    // Settled before PrepareAttr, which would otherwise take its branch for sex 0.
    if (sex == 0) sex = R(100) < 30 ? 2 : 1;
    if (class_ == 0) class_ = R(4) + 1;
    ScriptGameState.hc_sex = static_cast<uint8_t>(sex);
    ScriptGameState.hc_class = static_cast<uint8_t>(class_);
    PrepareAttr(sex);
    PrepareClassSkills(class_, level);
}

void prepare_attr(tvar&, TBuiltinArgs& a) { PrepareAttr(a.Int(1)); }
void prepare_class_skills(tvar&, TBuiltinArgs& a) { PrepareClassSkills(a.Int(1), a.Int(2)); }
template <int32_t kClass> void prepare_skills_of(tvar&, TBuiltinArgs& a) { PrepareClassSkills(kClass, a.Int(1)); }

void prepare_custom_skills(tvar&, TBuiltinArgs& a) {
    const tvar& list = a.List(1);
    const tvar* items = list_items(list);
    for (int32_t i = 0; i < kSkills; ++i) {
        // Skills beyond the end of a short list count as 0. A zero skips the draw for the basic
        // value but not the one for s.
        const int32_t v = i < list.small ? var_to_int(items[i]) : 0;
        int32_t basic = 0;
        if (v < 0)
            basic = R(100) < 70 ? 2 : 1;
        else if (v > 0)
            basic = R(100) < 30 ? 1 : 0;
        const int32_t s = R(70);
        SetSkill(i, basic, PercentOf(s + 70, std::llabs(static_cast<int64_t>(v))));
    }
    ScriptGameState.hc_extra_is_experience = false;
}

void prepare_human(tvar&, TBuiltinArgs& a) { PrepareHuman(a.Int(1), a.Int(2), a.Int(3)); }
// The class is fixed by the template, so the script's second argument is the level here.
template <int32_t kClass> void prepare_human_of(tvar&, TBuiltinArgs& a) { PrepareHuman(a.Int(1), kClass, a.Int(2)); }

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterPrepareBuiltins() {
    Bind("PrepareAttr", prepare_attr);
    Bind("PrepareClassSkills", prepare_class_skills);
    Bind("PrepareSoldierSkills", prepare_skills_of<1>);
    Bind("PrepareEngineerSkills", prepare_skills_of<2>);
    Bind("PrepareMechanicSkills", prepare_skills_of<3>);
    Bind("PrepareScientistSkills", prepare_skills_of<4>);
    Bind("PrepareCustomSkills", prepare_custom_skills);
    Bind("PrepareHuman", prepare_human);
    Bind("PrepareSoldier", prepare_human_of<1>);
    Bind("PrepareEngineer", prepare_human_of<2>);
    Bind("PrepareMechanic", prepare_human_of<3>);
    Bind("PrepareScientist", prepare_human_of<4>);
}

} // namespace korv
