// Code buffer: emitters, sums, fix-ups and string constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/error.h"
#include "script/bytecode.h"
#include "script/code_buffer.h"
#include "script/compiler.h"

using namespace korv;

// Checks the global buffer that bytecode words are emitted into: its sums, the patching of forward
// jumps, the string table and how far a clear reaches. The buffer and code_count are shared state,
// so tests that write words directly start from reset_code or a load and reset again at the end.
// Fix-ups need a fixed order: note the operand's position, define the target, apply, then free.
TEST(SailCodeBuffer, Sums) {
    reset_code();
    tcodesums empty = code_sums(false);
    EXPECT_EQ(empty.plain, 0u);
    EXPECT_EQ(empty.count, 0);
    emit_op_arg(op_LD_INT, 5);
    emit_word(op_END);
    tcodesums words = code_sums(false);
    EXPECT_EQ(words.plain, 149u);
    EXPECT_EQ(words.weighted, 304u);
    EXPECT_EQ(words.count, 3);
    // Leaving out operands keeps the other words' weights. The 5 is the second word, so plain
    // drops by 5 to 144 and weighted by 2 * 5 to 294.
    tcodesums ops = code_sums(true);
    EXPECT_EQ(ops.plain, 144u);
    EXPECT_EQ(ops.weighted, 294u);
    EXPECT_EQ(ops.count, 2);
    reset_code();
}

TEST(SailCodeBuffer, EmittersAndFixups) {
    reset_code();
    tfixup* later = new_fixup();
    tfixup* never = new_fixup();
    emit_op_arg(op_GO, -1);
    add_fixup(later, 1);
    emit_op_arg(op_IFFALSE, -1);
    add_fixup(never, 3);
    emit_op_real(op_LD_REAL, 1.5);
    emit_opcode(op_NOP4);
    emit_op_arg2(op_LD_VAR, 1, 2);
    // The target is the position after the last emitted word, so word 1 changes from -1 to 15.
    define_fixup(later, code_count);
    apply_fixups();
    free_fixups();
    EXPECT_EQ(code_count, 15);
    EXPECT_EQ(code_buffer[1], 15u);
    EXPECT_EQ(static_cast<int32_t>(code_buffer[3]), -1); // never defined: keeps -1
    EXPECT_EQ(code_buffer[5], 0u);                        // 1.5: low word of the double
    EXPECT_EQ(code_buffer[6], 0x3FF80000u);
    EXPECT_EQ(code_buffer[7], static_cast<uint32_t>(op_NOP4));
    EXPECT_EQ(code_buffer[14], 0u);
    EXPECT_EQ(add_string_constant("same"), 1);
    // Equal strings are not merged. Numbers start at 1, so two constants give a table of three
    // entries.
    EXPECT_EQ(add_string_constant("same"), 2);
    finish_string_table();
    ASSERT_EQ(string_table.size(), 3u);
    EXPECT_EQ(datstr_to_string(string_table[2]), "same");
    free_string_table();
    reset_code();
}

// The buffer is cleared as far as it was written, however code_count was
// left: a loaded program, a shorter one over it, words emitted past it.
TEST(SailCodeBuffer, ClearsEveryWordWrittenSinceTheLastClear) {
    const auto zeros = [] { return std::count(code_buffer, code_buffer + kCodeBufferWords, 0u); };
    const std::vector<uint32_t> ones(1000, ~0u);
    load_code_words(ones.data(), 1000);
    EXPECT_EQ(code_count, 1000);
    // The shorter load must also clear words 10 to 999 of the longer one.
    load_code_words(ones.data(), 10);
    EXPECT_EQ(code_count, 10);
    EXPECT_EQ(zeros(), kCodeBufferWords - 10);
    // These fill words 10 to 309; with code_count then set to 0, only a separate record of the
    // written extent can reach them.
    for (int i = 0; i < 300; ++i) emit_word(~0u);
    code_count = 0; // as a freed program leaves it
    reset_code();
    EXPECT_EQ(zeros(), kCodeBufferWords);
    load_code_words(ones.data(), 500);
    FreeSailProgram();
    reset_code();
    emit_op_arg2(op_LD_VAR, 1, 2);
    EXPECT_EQ(code_buffer[3], 0u); // the word emit_op_arg2 leaves
    EXPECT_EQ(zeros(), kCodeBufferWords - 3);
    reset_code();
}

TEST(SailCodeBuffer, ProgramTooLargeFailsToCompile) {
    std::string source = "var a; starting begin\n";
    for (int i = 0; i < 7000; ++i) source += "a := 1 + 2;\n"; // 13 words each
    source += "end;";
    std::string error;
    EXPECT_FALSE(CompileSailProgram({{"+big", source}}, error));
    EXPECT_NE(error.find("Compiling error at big line"), std::string::npos) << error;
    EXPECT_NE(error.find("program too large"), std::string::npos) << error;
    EXPECT_EQ(code_count, 0);
}
