// The decoded interpreter against the word-code stepper: the same end state,
// fault texts and instruction counts, faults inside a superinstruction at
// the word that faulted, and the step limit met at the same instruction.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/builtin_call.h"
#include "script/bytecode.h"
#include "script/code_buffer.h"
#include "script/compiler.h"
#include "script/interpreter.h"
#include "script/saved_state.h"
#include "script/thread.h"
#include "script/threaded_code.h"
#include "script/trigger.h"
#include "script/verifier.h"

using namespace korv;

namespace {

std::string faults;
void record_fault(const std::string& text) { faults += text + "\n"; }

class SailThreadedCode : public ::testing::Test {
protected:
    void SetUp() override {
        SetRuntimeFaultSink(record_fault);
        reset_code();
    }
    void TearDown() override {
        SetRuntimeFaultSink(nullptr);
        free_program_variables();
        reset_code();
    }
    void load(const std::vector<int32_t>& words) {
        reset_code();
        for (int32_t w : words) emit_word(static_cast<uint32_t>(w));
        tverifyresult r = verify_word_code(code_buffer, code_count, tcodetables{0, 2, 2, 2});
        ASSERT_TRUE(r.ok) << r.message;
    }
    // A thread at the start of the compiled program's 'starting' block, its
    // variables fresh, to run decoded or stepped.
    std::unique_ptr<tthread> start_compiled(bool decoded) {
        if (decoded) decode_program();
        else discard_decoded_program();
        size_program_variables(static_cast<int32_t>(global_vars.size()) - 1,
                               static_cast<int32_t>(export_vars.size()) - 1,
                               static_cast<int32_t>(module_vars.size()) - 1);
        faults.clear();
        auto t = std::make_unique<tthread>();
        start_thread(*t, starting_block.get());
        return t;
    }
    // One run from position 0, decoded or stepped, with value_count entries
    // already on the value stack; gives the faults and the end state.
    std::string run(bool decoded, int64_t max_steps, int32_t value_count = 0) {
        if (decoded) decode_program();
        else discard_decoded_program();
        EXPECT_EQ(decoded_program_ready(), decoded);
        faults.clear();
        size_program_variables(2, 2, 2);
        auto t = std::make_unique<tthread>();
        start_thread_at(*t, 0);
        t->value_count = value_count;
        int64_t steps = run_thread_steps(*t, max_steps);
        std::string acc = t->accumulator.kind == vk_none ? "none" : var_to_string(t->accumulator);
        return faults + "steps " + std::to_string(steps) + " active " + std::to_string(t->active) + " at " +
               std::to_string(t->code_position) + " values " + std::to_string(t->value_count) + " params " +
               std::to_string(t->param_count) + " ints " + std::to_string(t->int_count) + " a " + acc +
               " g1 " + var_to_string(global_vars[1]);
    }
};

// Two locals of the outermost frame, 0 and 7, as the parameter stack holds them.
const std::vector<int32_t> kTwoLocals = {op_LD_INT, 0, op_PPUSH, op_LD_INT, 7, op_PPUSH};

std::vector<int32_t> with_locals(std::vector<int32_t> body) {
    std::vector<int32_t> words = kTwoLocals;
    words.insert(words.end(), body.begin(), body.end());
    return words;
}

// Positions below count from the end of kTwoLocals, word 6.
const std::vector<std::vector<int32_t>> kPrograms = {
    // Local 1 counts to 100 (local increment, compare with an immediate and a
    // backward jump), then s := s + i * 3 mod 7 into global 1.
    with_locals({op_LD_ADDR_VAR, 0, 1, 0, op_PUSH, op_LD_VAR, 0, 1, 0, op_PUSH, op_LD_INT, 1, op_PLUS, op_ST_TO_ADDR,
                 op_LD_VAR, 0, 1, 0, op_PUSH, op_LD_INT, 100, op_LESS, op_IFTRUE, 6,
                 op_LD_ADDR_GLOB, 1, 0, 0, op_PUSH, op_LD_VAR, 0, 1, 0, op_PUSH, op_LD_INT, 3, op_MUL, op_PUSH,
                 op_LD_INT, 7, op_MOD, op_ST_TO_ADDR, op_END}),
    // Decrements with MINUS into local 2 and loops on the accumulator compared
    // with an immediate; the loop is entered in the middle of the increment.
    with_locals({op_LD_ADDR_VAR, 0, 2, 0, op_GO, 16, op_LD_ADDR_VAR, 0, 2, 0, op_PUSH, op_LD_VAR, 0, 2, 0, op_PUSH,
                 op_LD_INT, 2, op_MINUS, op_ST_TO_ADDR, op_PUSH, op_LD_INT, -5, op_GREATER, op_IFTRUE, 12, op_END}),
    // Division, modulo and comparisons by immediates that keep their faults
    // (0 and -1), and on values that are not integers.
    with_locals({op_LD_VAR, 0, 2, 0, op_PUSH, op_LD_INT, 0, op_DIV, op_PUSH, op_LD_INT, -1, op_MOD, op_PUSH,
                 op_LD_REAL, 0, 0x3FF80000, op_PLUS, op_PUSH, op_LD_INT, 1, op_GREATEREQUAL, op_IFFALSE, 29, op_END}),
    // Code that runs off its end after a pushed immediate, without END.
    with_locals({op_LD_INT, 5, op_PUSH}),
    // A local beyond the frame inside a compare-and-branch sequence.
    with_locals({op_LD_VAR, 0, 5, 0, op_PUSH, op_LD_INT, 3, op_LESS, op_IFFALSE, 6, op_END}),
};

// A built-in that replaces the program with a longer one, decoded.
void replace_program(tvar&, TBuiltinArgs&) {
    reset_code();
    for (int i = 0; i < 300; ++i) emit_word(op_NOP);
    emit_word(op_END);
    decode_program();
}

} // namespace

TEST_F(SailThreadedCode, RunsAsTheStepperDoes) {
    for (size_t i = 0; i < kPrograms.size(); ++i) {
        load(kPrograms[i]);
        EXPECT_EQ(run(true, 100000), run(false, 100000)) << "program " << i;
    }
}

TEST_F(SailThreadedCode, FaultInsideASuperinstructionNamesItsWord) {
    struct Case {
        std::vector<int32_t> words;
        int32_t value_count;
        const char* fault;
    };
    const Case cases[] = {
        // LD_VAR 0 5 of a sequence of five: local 5 lies outside the frame.
        {kPrograms[4], 0, "Runtime error at 10: local variable 5 outside the frame!\n"},
        // The PUSH, second of LD_VAR PUSH LD_INT MUL, meets a full stack.
        {with_locals({op_LD_VAR, 0, 2, 0, op_PUSH, op_LD_INT, 3, op_MUL, op_END}), kThreadStackSize,
         "Runtime error at 11: value stack full!\n"},
        // The second PUSH of a local increment.
        {with_locals({op_LD_ADDR_VAR, 0, 1, 0, op_PUSH, op_LD_VAR, 0, 1, 0, op_PUSH, op_LD_INT, 1, op_PLUS,
                      op_ST_TO_ADDR, op_END}),
         kThreadStackSize - 1, "Runtime error at 16: value stack full!\n"},
        // The third PUSH of a := a + b * 3, one slot in the decoded form.
        {with_locals({op_LD_ADDR_VAR, 0, 1, 0, op_PUSH, op_LD_VAR, 0, 1, 0, op_PUSH, op_LD_VAR, 0, 2, 0, op_PUSH,
                      op_LD_INT, 3, op_MUL, op_PLUS, op_ST_TO_ADDR, op_END}),
         kThreadStackSize - 2, "Runtime error at 21: value stack full!\n"},
        // The third PUSH of a := a ^ b * 3 on a list, one slot in the decoded form.
        {{op_EMPTY, op_PPUSH, op_LD_INT, 7, op_PPUSH, op_LD_ADDR_VAR, 0, 1, 0, op_PUSH, op_LD_VAR, 0, 1, 0, op_PUSH,
          op_LD_VAR, 0, 2, 0, op_PUSH, op_LD_INT, 3, op_MUL, op_ADD, op_ST_TO_ADDR, op_END},
         kThreadStackSize - 2, "Runtime error at 20: value stack full!\n"},
        // The CALL after an argument b - 1, with more parameters than the stack holds.
        {with_locals({op_LD_VAR, 0, 2, 0, op_PUSH, op_LD_INT, 1, op_MINUS, op_PPUSH, op_CALL, 0, 0, 5, op_END}), 0,
         "Runtime error at 19: call frame outside the stacks!\n"},
        // The RET after an add-store and a local loaded, outside any function.
        {with_locals({op_LD_ADDR_VAR, 0, 1, 0, op_PUSH, op_LD_INT, 4, op_PUSH, op_LD_INT, 5, op_PLUS, op_ST_TO_ADDR,
                      op_LD_VAR, 0, 1, 0, op_RET}),
         0, "Runtime error at 23: integer stack empty!\n"},
        // A call of f(n) = if n < 2 then result := n, which gives its result
        // without a frame, on a full value stack: the PUSH of the callee's test.
        {{op_LD_INT, 1, op_PPUSH, op_CALL, 8, 0, 1, op_END,
          op_LD_INT, 0, op_PPUSH, op_LD_VAR, 0, 1, 0, op_PUSH, op_LD_INT, 2, op_LESS, op_IFFALSE, 33,
          op_LD_ADDR_VAR, 0, 2, 0, op_PUSH, op_LD_VAR, 0, 1, 0, op_ST_TO_ADDR, op_GO, 35, op_GO, 35,
          op_LD_VAR, 0, 2, 0, op_RET},
         kThreadStackSize, "Runtime error at 16: value stack full!\n"},
    };
    for (const Case& c : cases) {
        load(c.words);
        std::string fast = run(true, 100000, c.value_count);
        EXPECT_EQ(fast.substr(0, fast.find("steps")), c.fault);
        EXPECT_EQ(fast, run(false, 100000, c.value_count));
    }
}

TEST_F(SailThreadedCode, StepLimitStopsAtTheSameInstruction) {
    // An endless loop: local 1 counts up and a forward jump skips a word.
    load(with_locals({op_LD_ADDR_VAR, 0, 1, 0, op_PUSH, op_LD_VAR, 0, 1, 0, op_PUSH, op_LD_INT, 1, op_PLUS,
                      op_ST_TO_ADDR, op_GO, 23, op_NOP, op_GO, 6}));
    for (int64_t limit : {9, 10, 1000, 1001, 1002, 1003, 123457}) {
        std::string fast = run(true, limit);
        EXPECT_EQ(fast, run(false, limit)) << limit;
        EXPECT_NE(fast.find("steps " + std::to_string(limit) + " active 1"), std::string::npos) << fast;
    }
    decode_program();
    auto t = std::make_unique<tthread>();
    start_thread_at(*t, 0);
    EXPECT_GT(run_decoded(*t, 100000), 99000) << "the loop runs decoded up to one program length from the limit";
}

TEST_F(SailThreadedCode, DivisionByImmediatesMatchesTheStepper) {
    const int32_t xs[] = {INT32_MIN, INT32_MIN + 1, -1000001, -7, -6, -1, 0, 1, 6, 7, 999999, INT32_MAX};
    const int32_t ks[] = {INT32_MIN, -1000, -7, -2, 2, 3, 7, 10, 641, 1 << 30, INT32_MAX};
    for (int32_t op : {op_DIV, op_MOD})
        for (int32_t x : xs)
            for (int32_t k : ks) {
                // The accumulator form (entered at the PUSH) and the local form.
                for (const std::vector<int32_t>& words :
                     {std::vector<int32_t>{op_LD_INT, x, op_GO, 4, op_PUSH, op_LD_INT, k, op, op_END},
                      std::vector<int32_t>{op_LD_INT, x, op_PPUSH, op_LD_VAR, 0, 1, 0, op_PUSH, op_LD_INT, k, op,
                                           op_END}}) {
                    load(words);
                    std::string fast = run(true, 100000);
                    ASSERT_EQ(fast, run(false, 100000)) << x << " " << opcode_names[op] << " " << k;
                }
            }
}

TEST_F(SailThreadedCode, CompiledProgramsRunAsTheStepperDoes) {
    const char* const sources[] = {
        "var res;\nstarting var l, i, x, s; begin\n  l := [];\n  for i := 1 to 50 do l := l ^ i;\n"
        "  for x in l do s := s + x;\n  res := [s, l];\nend;",
        "var res;\nstarting var l, x, s; begin\n  l := [];\n  for x in ['a', 'b', 3, 2.5, [4, 5]] do l := l ^ x;\n"
        "  s := '';\n  for x in l do s := s & x;\n  res := [l, s];\nend;",
        "var res;\nstarting var l, i; begin\n  l := [1];\n  for i := 5 downto 1 do l := l ^ l;\n  res := [i, l];\nend;",
        "var res;\nfunction f(n); begin if n < 2 then result := n else result := f(n - 1) + f(n - 2); end;\n"
        "starting var i, s; begin\n  i := -20;\n  while i < 20 do begin s := s + i div 3 + i mod 7 - f(5); i := i + 1; end;\n"
        "  res := s;\nend;",
        "var res;\nstarting var i, j, k; begin\n  j := 3;\n  for i := 1 to 9 do begin k := k - i; j := j + k; end;\n"
        "  res := [i, j, k];\nend;",
        "var res;\nstarting var i; begin\n  while true do i := i + 1;\nend;",
        "var res;\nstarting var i, s, t; begin\n  i := -50; s := 0; t := 0;\n"
        "  while i < 50 do begin s := s + i * 3 mod 7; t := t - i div -3 * 5; i := i + 1; end;\n"
        "  res := [s, t];\nend;",
        "var res;\nfunction g(n); begin if n <= 0 then result := n else result := g(n - 1) + g(n - 3) * 2; end;\n"
        "starting res := [g(12), g(-1), g('x')];",
        "var res;\nstarting var l, i; begin\n  l := ['a'];\n  for i := 1 to 40 do begin l := l ^ i; l := l ^ 'b'; end;\n"
        "  res := l;\nend;",
        // A first branch that gives the new local back, with a string argument too.
        "var res;\nfunction z(n); begin if n > 3 then n := result else result := z(n + 1) * 2 + n; end;\n"
        "starting res := [z(-2), z(9), z('a')];",
        // Expressions appended to a local list: in its room, grown while the
        // list alone holds it, with a copy that sees fewer elements, a copy
        // that sees them all, a string, and a module variable's list.
        "var res, g;\nstarting var l, m, n, i; begin\n  l := []; g := [];\n"
        "  for i := 1 to 40 do begin l := l ^ (i mod 7); if i = 20 then m := l; g := g ^ (i * 2); end;\n"
        "  m := m ^ (i * 3); n := l; l := l ^ (i - 1); n := n ^ 'n'; l := l ^ ('x' & i);\n"
        "  res := [l, m, n, g];\nend;",
        // Calls that give their result without a frame on each relation, at
        // the ends of the integers too.
        "var res;\nfunction e(n); begin if n = 3 then result := n else result := e(n - 1) + 1; end;\n"
        "function ne(n); begin if n <> 0 then result := n else result := ne(n + 7) * 2; end;\n"
        "function ge(n); begin if n >= 10 then result := n else result := ge(n + 4) + ge(n + 5); end;\n"
        "function top(n); begin if n <= 2147483647 then result := n else result := top(n - 1); end;\n"
        "function low(n); begin if n > -2147483647 then result := n else result := low(n + 1) - 1; end;\n"
        "starting res := [e(6), ne(0), ne(-4), ge(1), ge(12), top(-2147483647 - 1), top(2147483647),\n"
        "  top('s'), low(-2147483647 - 1), low(7)];",
        // A sum of two calls stored last, into the result, into another local
        // while the result is returned, and over a result that holds a string.
        "var res;\nfunction one(n); begin result := n + 1; end;\n"
        "function r(n); begin result := one(n) + one(2); end;\n"
        "function p(n); begin result := n * 10; n := one(n) + one(2); end;\n"
        "function q(n); begin result := 'x'; result := one(n) + one(3); end;\n"
        "starting res := [r(1), p(4), q(5)];",
        // Expressions of two immediates appended, and the values the stepper
        // appends itself: a real, and onto a list that holds a list.
        "var res;\nstarting var l, m, i, r; begin\n  l := [[1]]; m := []; r := 0.5;\n"
        "  for i := 1 to 5 do begin l := l ^ (i mod 4 * 3); m := m ^ (i * 5 div 2); end;\n"
        "  for i := 1 to 5 do begin m := m ^ (r * 2); r := i; end;\n  res := [l, m];\nend;",
        // A string appended to in a loop, with a copy taken on the way.
        "var res;\nstarting var s, t, i; begin\n  s := '';\n"
        "  for i := 1 to 30 do begin s := s & i; if i = 10 then t := s; end;\n  t := t & '!';\n  res := [s, t];\nend;",
        // Recursion until the frames outgrow the integer stack.
        "var res;\nfunction d(n); begin if n < 0 then result := n else result := d(n + 1); end;\n"
        "starting res := d(0);",
    };
    for (const char* source : sources) {
        std::string error;
        ASSERT_TRUE(CompileSailProgram({{"+test", source}}, error)) << error;
        ASSERT_TRUE(decoded_program_ready());
        std::string results[2];
        for (int decoded = 0; decoded < 2; ++decoded) {
            auto t = start_compiled(decoded != 0);
            int64_t steps = run_thread_steps(*t, 1000000);
            results[decoded] = faults + std::to_string(steps) + " " + std::to_string(t->active) + " at " +
                               std::to_string(t->code_position) + " " + var_to_string(module_vars[1]);
        }
        EXPECT_EQ(results[1], results[0]) << source;
    }
    FreeSailProgram();
}

TEST_F(SailThreadedCode, ThreadStoppedInsideACallResumesAsTheStepperDoes) {
    std::string error;
    ASSERT_TRUE(CompileSailProgram(
        {{"+test", "var res;\nfunction f(n); begin if n < 2 then result := n else result := f(n - 1) + f(n - 2); end;\n"
                   "starting res := f(7);"}},
        error))
        << error;
    // The thread's whole state: position, accumulator and the three stacks.
    auto state = [](const tthread& t, int64_t steps) {
        std::string out = faults + std::to_string(steps) + " " + std::to_string(t.active) + " at " +
                          std::to_string(t.code_position) + "\n";
        save_value(out, t.accumulator);
        for (int32_t i = 0; i < t.value_count; ++i) save_value(out, t.value_stack[i]);
        out += "|\n";
        for (int32_t i = 0; i < t.param_count; ++i) save_value(out, t.param_stack[i]);
        for (int32_t i = 0; i < t.int_count; ++i) out += " " + std::to_string(t.int_stack[i]);
        return out;
    };
    // Stopped at every instruction of the run, then run to its end: stepped
    // throughout, decoded throughout, and stopped by the stepper then
    // resumed decoded (as a thread stopped anywhere and loaded again).
    for (int64_t limit = 1; limit < 1100; ++limit) {
        std::string results[3];
        for (int way = 0; way < 3; ++way) {
            auto t = start_compiled(way == 1);
            results[way] = state(*t, run_thread_steps(*t, limit));
            if (way == 2) decode_program();
            results[way] += state(*t, run_thread_steps(*t, 1000000)) + var_to_string(module_vars[1]);
        }
        ASSERT_EQ(results[1], results[0]) << limit;
        ASSERT_EQ(results[2], results[0]) << limit;
        if (limit == 1099) {
            EXPECT_NE(results[1].find("0 at"), std::string::npos) << "the run ends before 1100";
        }
    }
    FreeSailProgram();
}

TEST_F(SailThreadedCode, ProgramReplacedByABuiltinIsLeftToTheStepper) {
    RegisterBuiltin(44, replace_program);
    load({op_CALL_KV, 44, 0, 0, op_LD_INT, 5, op_PUSH, op_END});
    std::string after = run(true, 100000);
    UnregisterAllBuiltins();
    // The thread goes on at position 4 of the new code: 296 NOPs and END.
    EXPECT_EQ(after.substr(after.find("steps")), "steps 298 active 0 at 301 values 0 params 0 ints 0 a none g1 ");
}
