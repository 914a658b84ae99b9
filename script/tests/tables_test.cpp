// The fixed tables of the language: counts and a sample of entries.
#include <gtest/gtest.h>

#include <cstring>

#include "script/builtin_table.h"
#include "script/bytecode.h"
#include "script/constant_table.h"
#include "script/event_table.h"
#include "script/game_variable_table.h"

using namespace korv;

TEST(SailTables, Builtins) {
    int named = 0;
    // The table is counted from 1, which leaves 0 free as FindBuiltin's answer for a name it does
    // not know.
    for (int32_t i = 1; i <= kBuiltinCount; ++i) {
        if (builtin_table[i].name[0]) ++named;
        // strspn gives the length of the leading run of allowed letters. It equals the whole
        // length only if the signature has no other character in it.
        EXPECT_EQ(std::strspn(builtin_table[i].signature, "isbl-v"), std::strlen(builtin_table[i].signature));
    }
    EXPECT_EQ(named, 540);
    EXPECT_STREQ(BuiltinName(kReservedBuiltin), "");
    EXPECT_EQ(BuiltinArgCount(kReservedBuiltin), 0);
    const struct {
        int32_t n;
        const char* name;
        const char* sig;
    } samples[] = {{1, "Replace", "li-"}, {12, "Rand", "ii"}, {99, "BuildQuery", "sl"},
                   {359, "DebugLog", "-"}, {407, "McSChangeVehicles", "iilllli"},
                   {513, "CheckBuildUpArea", "iil"}, {515, "GetHumansKilled", "i"},
                   {535, "RemoveBuildingShapeFromArea", "iiiii-"}, {541, "GetUnitsNearUnit", "-ii"}};
    // Each sample is looked up both ways, from number to name and from name to number, so an entry
    // shifted by one place fails on either side.
    for (auto& s : samples) {
        EXPECT_STREQ(BuiltinName(s.n), s.name);
        EXPECT_STREQ(BuiltinSignature(s.n), s.sig);
        EXPECT_EQ(FindBuiltin(s.name), s.n);
    }
    EXPECT_EQ(FindBuiltin("rand"), 12);
    EXPECT_EQ(FindBuiltin("MULTIPLAYER_GETPLAYERSEX"), 526);
    EXPECT_EQ(FindBuiltin(""), 0);
    EXPECT_EQ(FindBuiltin("NoSuchBuiltin"), 0);
}

TEST(SailTables, Constants) {
    const struct {
        const char* name;
        int32_t value;
    } samples[] = {{"unit_human", 1}, {"NATION_ARABIAN_MUSIC", 4}, {"b_behemoth", 37}, {"b_eon", 38},
                   {"us_siberium_rocket_remainder", 15}, {"tech_Bio3", 68}, {"f_see", 101},
                   {"sel_dont_ignore_class_nation", -8}, {"mc_done_killed_by_reg", -2},
                   {"art_use_sibdestruct", 15}, {"music_menu", 5}, {"mat_artifact", 4}};
    for (auto& s : samples) {
        // Starts from a value that none of the samples has, so a lookup that returns true without
        // writing its result is noticed.
        int32_t v = 12345;
        EXPECT_TRUE(find_constant(s.name, v)) << s.name;
        EXPECT_EQ(v, s.value) << s.name;
    }
    EXPECT_STREQ(named_constants[0].name, "unit_human");
    // The constants are counted from 0, unlike the built-ins, events and game variables, so the
    // last one sits at the count less one.
    EXPECT_STREQ(named_constants[kNamedConstantCount - 1].name, "music_menu");
    int32_t v;
    EXPECT_FALSE(find_constant("unit_robot", v));
}

TEST(SailTables, EventsAndGameVariables) {
    EXPECT_STREQ(event_table[1].name, "UnitGoesToRed");
    EXPECT_STREQ(event_table[kEventCount].name, "DiplomacyChanged");
    // Neighbouring entries with different parameter counts, 10 and 8, show up a table that has
    // slipped by one.
    EXPECT_EQ(event_table[27].params, 10);
    EXPECT_EQ(event_table[26].params, 8);
    int32_t n = 0;
    EXPECT_TRUE(find_event("unitdestroyed", n));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(find_event("UNITDESTROYED", n));
    EXPECT_EQ(n, 2);
    EXPECT_STREQ(game_variable_table[1].name, "tick");
    EXPECT_STREQ(game_variable_table[66].name, "SAIL_randseed");
    EXPECT_STREQ(game_variable_table[76].name, "hc_noskilllimit");
    int read_only = 0;
    // Adds the bool as 0 or 1, so the sum is the number of read-only variables. The single checks
    // below pin down which ones some of them are.
    for (int32_t i = 1; i <= kGameVariableCount; ++i) read_only += game_variable_read_only(i);
    EXPECT_EQ(read_only, 20);
    EXPECT_TRUE(game_variable_read_only(3));
    EXPECT_TRUE(game_variable_read_only(73));
    EXPECT_FALSE(game_variable_read_only(13));
    EXPECT_TRUE(game_variable_read_only(77));
    for (const char* name : {"TICK", "Tick", "tick"}) {
        EXPECT_TRUE(find_game_variable(name, n));
        EXPECT_EQ(n, 1);
    }
}

TEST(SailTables, Opcodes) {
    // One letter for each opcode. Opcodes start at 1, so opcode n has its letter at index n - 1.
    EXPECT_EQ(std::strlen(opcode_operand_kinds), 81u);
    EXPECT_STREQ(opcode_names[op_NOP6], "NOP6");
    EXPECT_STREQ(opcode_names[op_LD_KVVAR], "LD_KVVAR");
    const struct {
        int32_t op, words;
    } samples[] = {{op_IFFALSE, 1}, {op_PPOPN, 1}, {op_LD_GLOB, 3}, {op_LD_VAR, 3}, {op_LD_REAL, 2},
                   {op_LD_STRING, 1}, {op_CALL, 3}, {op_END, 0}, {op_NOP4, 3}, {op_NOP6, 5}, {0, 0}, {82, 0}};
    for (auto& s : samples) EXPECT_EQ(OperandWords(s.op), s.words) << s.op;
}

TEST(SailTables, OperandWordsFollowTheLetters) {
    for (int32_t op = 1; op <= kOpcodeCount; ++op) {
        char k = opcode_operand_kinds[op - 1];
        // Works out the count a second time from the letter: i and s take one word, r two, the
        // three signs three, a digit its own value ('5' - '0' = 5), and other letters none. A new
        // operand letter has to be added here as well as in OperandWords.
        int32_t expected = k == 'i' || k == 's' ? 1 : k == 'r' ? 2 : (k == '#' || k == '$' || k == '%') ? 3
                           : (k >= '1' && k <= '5') ? k - '0' : 0;
        EXPECT_EQ(OperandWords(op), expected) << op;
    }
}
