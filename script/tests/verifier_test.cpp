// The load-time check of word code: sound code passes, and each kind of
// damage is refused with the position of the instruction at fault.
#include <gtest/gtest.h>

#include <vector>

#include "script/bytecode.h"
#include "script/verifier.h"

using namespace korv;

namespace {

// Feeds small hand-assembled programs to verify_word_code and compares the verdict, the
// instruction marks and the exact message. A program is a flat vector of 32-bit words, each opcode
// followed by its operands, and positions are word indexes; w casts opcodes and negative operands
// to words. The first two tests pass no entries, so only instruction bounds, jump targets and
// operands are judged. The third passes them, which adds the tracking of value-stack depth along
// the paths.
uint32_t w(int32_t v) { return static_cast<uint32_t>(v); }

// Numbers into these tables count from 1, so the highest sound operand equals the size: string 2
// passes below, while strings 0 and 3 are refused.
const tcodetables kTables{2, 3, 1, 4}; // strings, globals, exports, modules

} // namespace

TEST(SailVerifier, SoundCodePassesAndMarksInstructions) {
    // Word positions: LD_INT 0, IFFALSE 2, LD_STRING 4, LD_VAR 6, END 10, CALL_KV 11, GO 15, then
    // 40 at 17 and 0 at 18. The IFFALSE target 10 is thus the END.
    std::vector<uint32_t> code = {w(op_LD_INT), 7, w(op_IFFALSE), 10, w(op_LD_STRING), 2, w(op_LD_VAR), 1, 2, 0,
                                  w(op_END), w(op_CALL_KV), 541, 0, 0, w(op_GO), 0, 40, 0};
    // 40 has no handler: a run-time fault, not a load error.
    tverifyresult r = verify_word_code(code.data(), static_cast<int32_t>(code.size()), kTables);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.instruction_start[10]);
    EXPECT_FALSE(r.instruction_start[3]);
    EXPECT_TRUE(r.instruction_start[17]);
    EXPECT_TRUE(r.instruction_start[18]); // opcode 0: one word, a run-time fault
}

TEST(SailVerifier, MalformedProgramsAreRefusedWithTheirPosition) {
    struct tcase {
        const char* name;
        std::vector<uint32_t> code;
        // Word index of the opcode at fault, even where the bad value is one of its operands.
        int32_t position;
        const char* message;
    };
    // Several cases sit one step outside a limit: a jump to 2 in a two-word program, built-in 542
    // where the sound program uses 541, local 2049 against a stack of 2048.
    const tcase cases[] = {
        {"operand past the end", {w(op_NOP), w(op_LD_INT)}, 1, "instruction runs past the end of the code"},
        {"real cut short", {w(op_LD_REAL), 0}, 0, "instruction runs past the end of the code"},
        {"jump into an operand", {w(op_LD_INT), 5, w(op_GO), 1}, 2, "jump target 1 is not an instruction"},
        {"jump past the code", {w(op_IFTRUE), 2}, 0, "jump target 2 is not an instruction"},
        {"negative jump", {w(op_NOP), w(op_IFFALSE), w(-1)}, 1, "jump target -1 is not an instruction"},
        {"call into an operand", {w(op_CALL), 1, 0, 0}, 0, "jump target 1 is not an instruction"},
        {"negative display count", {w(op_CALL), 0, w(-1), 0}, 0, "display count -1"},
        {"negative argument count", {w(op_CALL), 0, 0, w(-2)}, 0, "argument count -2"},
        {"global 0", {w(op_LD_GLOB), 0, 0, 0}, 0, "GLOBAL variable 0"},
        {"global past the table", {w(op_NOP), w(op_LD_ADDR_GLOB), 4, 0, 0}, 1, "GLOBAL variable 4"},
        {"export past the table", {w(op_LD_FROM_EXP), 2, 0, 0}, 0, "EXPORT variable 2"},
        {"module past the table", {w(op_LD_LOC), 5, 0, 0}, 0, "MODULE variable 5"},
        {"game variable 77", {w(op_LD_KVVAR), 77, 0, 0}, 0, "game variable 77"},
        {"string 0", {w(op_LD_STRING), 0}, 0, "string constant 0"},
        {"string past the table", {w(op_LD_STRING), 3}, 0, "string constant 3"},
        {"built-in 0", {w(op_CALL_KV), 0, 0, 0}, 0, "built-in number 0"},
        {"built-in 542", {w(op_CALL_KV), 542, 0, 0}, 0, "built-in number 542"},
        {"negative level", {w(op_LD_VAR), w(-1), 1, 0}, 0, "display level -1"},
        {"level 128", {w(op_LD_ADDR_VAR), 128, 1, 0}, 0, "display level 128"},
        {"local 0", {w(op_LD_FROM_VAR), 0, 0, 0}, 0, "local variable 0"},
        {"local past the stack", {w(op_LD_VAR), 0, 2049, 0}, 0, "local variable 2049"},
        {"parameters past the stack", {w(op_PPOPN), 2049}, 0, "parameter count 2049"},
    };
    for (const tcase& c : cases) {
        tverifyresult r = verify_word_code(c.code.data(), static_cast<int32_t>(c.code.size()), kTables);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.position, c.position) << c.name;
        EXPECT_EQ(r.message, "Damaged compiled code at " + std::to_string(c.position) + ": " + c.message) << c.name;
    }
}

TEST(SailVerifier, ValueStackDepthIsFollowedFromTheEntries) {
    struct tcase {
        const char* name;
        std::vector<uint32_t> code;
        int32_t position; // -1: passes
        const char* message;
    };
    // Word 0 is the only entry, so code behind an END is followed only if a jump or call leads
    // there.
    const std::vector<int32_t> entries = {0};
    // Where paths disagree, IFFALSE at 2 reaches 5 with depth 0 and the PUSH at 4 falls through to
    // 5 with depth 1, so the PUSH is blamed. In the balanced loop PUSH raises the depth to 1 and
    // LESS takes it back to 0, so IFTRUE returns to word 0 at the starting depth.
    const tcase cases[] = {
        {"pop of nothing", {w(op_PLUS), w(op_END)}, 0, "value stack holds 0 values where PLUS takes 1"},
        {"loop without its entries", {w(op_PUSH), w(op_FOR_TO), w(op_END)}, 1,
         "value stack holds 1 values where FOR_TO takes 2"},
        {"paths that disagree", {w(op_LD_INT), 1, w(op_IFFALSE), 5, w(op_PUSH), w(op_END)}, 4,
         "value stack depth 1 where another path reaches 5 with 0"},
        {"callee starts empty", {w(op_PUSH), w(op_CALL), 6, 0, 0, w(op_END), w(op_POP), w(op_RET)}, 6,
         "value stack holds 0 values where POP takes 1"},
        {"balanced loop", {w(op_LD_INT), 1, w(op_PUSH), w(op_LD_INT), 2, w(op_LESS), w(op_IFTRUE), 0, w(op_END)}, -1, ""},
        {"code no entry reaches", {w(op_END), w(op_PLUS), w(op_POP)}, -1, ""},
    };
    for (const tcase& c : cases) {
        tverifyresult r = verify_word_code(c.code.data(), static_cast<int32_t>(c.code.size()), kTables, &entries);
        if (c.position < 0) {
            EXPECT_TRUE(r.ok) << c.name << ": " << r.message;
            continue;
        }
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.message, "Damaged compiled code at " + std::to_string(c.position) + ": " + c.message) << c.name;
        // Without entries the depth is not followed.
        EXPECT_TRUE(verify_word_code(c.code.data(), static_cast<int32_t>(c.code.size()), kTables).ok) << c.name;
    }
}
