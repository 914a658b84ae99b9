// The interpreter on hand-assembled code: instructions, faults, and the
// bounds checks on everything the code gives it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/error.h"
#include "script/builtin_call.h"
#include "script/bytecode.h"
#include "script/code_buffer.h"
#include "script/interpreter.h"
#include "script/thread.h"
#include "script/trigger.h"

using namespace korv;

namespace {

std::vector<std::string> faults;
void record_fault(const std::string& text) { faults.push_back(text); }

class SailInterpreter : public ::testing::Test {
protected:
    void SetUp() override {
        faults.clear();
        SetRuntimeFaultSink(record_fault);
        reset_code();
        size_program_variables(2, 2, 2);
        thread = std::make_unique<tthread>();
    }
    void TearDown() override {
        thread.reset();
        SetRuntimeFaultSink(nullptr);
        UnregisterAllBuiltins();
        free_program_variables();
        free_string_table();
        free_triggers();
        reset_code();
    }
    void load(std::initializer_list<int32_t> words) {
        reset_code();
        for (int32_t w : words) emit_word(static_cast<uint32_t>(w));
    }
    // Runs from position 0 until the thread ends; gives the accumulator's text.
    std::string run(int64_t steps = 100000) {
        start_thread_at(*thread, 0);
        run_thread_steps(*thread, steps);
        return var_to_string(thread->accumulator);
    }
    std::unique_ptr<tthread> thread;
};

} // namespace

TEST_F(SailInterpreter, ArithmeticWrapsAndDivides) {
    struct Case {
        int32_t l, r, op;
        const char* result;
    };
    const Case cases[] = {
        {7, -2, op_DIV, "-3"},  {7, -2, op_MOD, "1"},   {-7, 2, op_MOD, "-1"},
        {INT32_MIN, -1, op_DIV, "-2147483648"}, {INT32_MIN, -1, op_MOD, "0"},
        {INT32_MAX, 1, op_PLUS, "-2147483648"}, {INT32_MIN, 1, op_MINUS, "2147483647"},
        {65536, 65536, op_MUL, "0"}, {5, 2, op_DIVREAL, "2.5"},
    };
    for (const Case& c : cases) {
        load({op_LD_INT, c.l, op_PUSH, op_LD_INT, c.r, c.op, op_END});
        EXPECT_EQ(run(), c.result) << c.l << " " << opcode_names[c.op] << " " << c.r;
    }
    load({op_LD_INT, INT32_MIN, op_NEG, op_END});
    EXPECT_EQ(run(), "-2147483648");
    load({op_LD_INT, INT32_MAX, op_INC, op_END});
    EXPECT_EQ(run(), "-2147483648");
    EXPECT_TRUE(faults.empty());
}

TEST_F(SailInterpreter, DivisionByZeroFaultsAndGoesOn) {
    load({op_LD_INT, 5, op_PUSH, op_LD_INT, 0, op_DIV, op_END});
    EXPECT_EQ(run(), "0");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "Runtime error at 6: division by zero (div), result counts as 0!");
    EXPECT_FALSE(thread->active);
}

TEST_F(SailInterpreter, UnknownInstructionsAreSkippedAsOneWord) {
    load({op_TIME, 0, op_LD_INT, 3, 99, op_END});
    // Opcode 40 is skipped as one word; the 0 after it is opcode 0, also unknown.
    EXPECT_EQ(run(), "3");
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0], "Runtime error at 1: unknown instruction code 40, instruction ignored!");
    EXPECT_EQ(faults[1], "Runtime error at 2: unknown instruction code 0, instruction ignored!");
    EXPECT_EQ(faults[2], "Runtime error at 5: unknown instruction code 99, instruction ignored!");
}

TEST_F(SailInterpreter, FaultsAreCountedWithOrWithoutASink) {
    // Two unknown instructions and a division by zero (texts of both forms).
    load({op_TIME, op_LD_INT, 3, op_PUSH, op_LD_INT, 0, op_DIV, 99, op_END});
    SetRuntimeFaultSink(nullptr);
    int64_t before = runtime_fault_count();
    EXPECT_EQ(run(), "0");
    EXPECT_EQ(runtime_fault_count() - before, 3);
    EXPECT_TRUE(faults.empty());
    SetRuntimeFaultSink(record_fault);
    before = runtime_fault_count();
    EXPECT_EQ(run(), "0");
    EXPECT_EQ(runtime_fault_count() - before, 3);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "Runtime error at 1: unknown instruction code 40, instruction ignored!",
                          "Runtime error at 7: division by zero (div), result counts as 0!",
                          "Runtime error at 8: unknown instruction code 99, instruction ignored!"}));
}

TEST_F(SailInterpreter, BoundsViolationsStopTheThread) {
    struct Case {
        std::vector<int32_t> code;
        const char* fault;
    };
    const Case cases[] = {
        {{op_GO, 1000}, "code position 1000 outside the program"},
        {{op_GO, -5}, "code position -5 outside the program"},
        {{op_LD_INT}, "instruction at 0 runs past the end of the program"},
        {{op_POP, op_END}, "value stack empty"},
        {{op_PLUS, op_END}, "value stack empty"},
        {{op_FOR_TO, op_END}, "value stack empty"},
        {{op_PPOPN, 1, op_END}, "parameter stack holds fewer than 1 entries"},
        {{op_RET, op_END}, "integer stack empty"},
        {{op_LD_GLOB, 3, 0, 0, op_END}, "variable 3 outside its table"},
        {{op_LD_LOC, 0, 0, 0, op_END}, "variable 0 outside its table"},
        {{op_LD_VAR, 0, 1, 0, op_END}, "local variable 1 outside the frame"},
        {{op_LD_ADDR_VAR, -1, 1, 0, op_END}, "frame level -1 outside the frames"},
        {{op_LD_VAR, -3, 1, 0, op_END}, "frame level -3 outside the frames"},
        {{op_LD_INT, 0, op_PPUSH, op_CALL, 9, 0, 0, op_END, op_NOP, op_LD_VAR, INT32_MIN, 1, 0, op_END},
         "frame level -2147483648 outside the frames"},
        {{op_LD_INT, 0, op_PPUSH, op_CALL, 9, 0, 0, op_END, op_NOP, op_LD_FROM_VAR, INT32_MAX, 1, 0, op_END},
         "frame level 2147483647 outside the frames"},
        {{INT32_MIN, op_END}, "unknown instruction code -2147483648"},
        {{op_LD_STRING, 1, op_END}, "string constant 1 outside the string table"},
        {{op_CALL_KV, 12, 0, 0, op_END}, "parameter stack holds too few arguments"},
        {{op_CALL, 0, -1, 0, op_END}, "call frame outside the stacks"},
        {{op_CALL, 0, 0, 1, op_END}, "call frame outside the stacks"},
        {{op_CALL, 0, 0, 0}, "call frame outside the stacks"}, // endless recursion
        {{op_LD_INT, 0, op_PUSH, op_GO, 2}, "value stack full"},
        {{op_PPUSH, op_GO, 0}, "parameter stack full"},
    };
    for (const Case& c : cases) {
        reset_code();
        for (int32_t w : c.code) emit_word(static_cast<uint32_t>(w));
        faults.clear();
        run(1000000);
        EXPECT_FALSE(thread->active) << c.fault;
        ASSERT_FALSE(faults.empty()) << c.fault;
        EXPECT_NE(faults.back().find(c.fault), std::string::npos) << faults.back();
    }
}

TEST_F(SailInterpreter, ConditionsUseTheIntegerView) {
    emit_op_string(op_LD_STRING, "");
    finish_string_table();
    // '' jumps; [0] does not; 0.4 counts as false.
    load({op_LD_STRING, 1, op_IFFALSE, 5, op_END, op_LD_INT, 0, op_PUSH, op_EMPTY, op_LIST,
          op_IFFALSE, 14, op_LD_INT, 7, op_END});
    EXPECT_EQ(run(), "7");
    load({op_LD_REAL, static_cast<int32_t>(0x9999999Au), 0x3FD99999, op_IFFALSE, 7, op_LD_INT, 8, op_END});
    EXPECT_EQ(run(), "0.4");
}

TEST_F(SailInterpreter, ListInstructions) {
    struct Case {
        std::vector<int32_t> code;
        const char* result;
    };
    // [4, 5] is built as: 4 PUSH 5 PUSH EMPTY LIST LIST
    const std::vector<int32_t> list45 = {op_LD_INT, 4, op_PUSH, op_LD_INT, 5, op_PUSH, op_EMPTY, op_LIST, op_LIST};
    auto with = [&](std::vector<int32_t> tail) {
        std::vector<int32_t> c = list45;
        c.insert(c.end(), tail.begin(), tail.end());
        return c;
    };
    const Case cases[] = {
        {with({op_PUSH, op_LD_INT, 0, op_ARRAY, op_END}), "4"},
        {with({op_PUSH, op_LD_INT, -5, op_ARRAY, op_END}), "4"},
        {with({op_PUSH, op_LD_INT, 2, op_ARRAY, op_END}), "5"},
        {with({op_PUSH, op_LD_INT, 3, op_ARRAY, op_END}), "0"},
        {{op_LD_INT, 9, op_PUSH, op_LD_INT, 1, op_ARRAY, op_END}, "9"},
        {with({op_PUSH, op_LD_INT, 2, op_ADD, op_END}), "[4,5,2]"},
        {with({op_PUSH, op_LD_INT, 5, op_IN, op_END}), "0"}, // 4,5 in 5: the list is no member
        {{op_LD_INT, 5, op_PUSH, op_LD_INT, 5, op_IN, op_END}, "1"},
        {with({op_PUSH, op_LD_INT, 4, op_DIFF, op_END}), "[5]"},
        {{op_LD_INT, 1, op_PUSH, op_LD_REAL, 0, 0x40040000, op_STR, op_END}, "12.5"},
        {{op_LD_STRING, 1, op_PUSH, op_LD_INT, 1, op_EQUAL, op_END}, "1"},
        {{op_LD_INT, 1, op_PUSH, op_LD_REAL, 0, 0x3FF00000, op_EQUAL, op_END}, "1"},
    };
    emit_op_string(op_LD_STRING, "7");
    finish_string_table();
    for (const Case& c : cases) {
        reset_code();
        for (int32_t w : c.code) emit_word(static_cast<uint32_t>(w));
        EXPECT_EQ(run(), c.result);
    }
    EXPECT_TRUE(faults.empty());
}

TEST_F(SailInterpreter, ForToAndReferences) {
    // Storing through a non-reference is ignored; FOR_TO with the variable at 0
    // and the limit 0 stores 1 and gives 0.
    load({op_LD_INT, 0, op_PUSH, op_LD_ADDR_GLOB, 1, 0, 0, op_ST_TO_ADDR,
          op_LD_ADDR_GLOB, 1, 0, 0, op_PUSH, op_LD_INT, 0, op_PUSH, op_FOR_TO, op_END});
    EXPECT_EQ(run(), "0");
    ASSERT_EQ(faults.size(), 1u); // storing through the integer 0 is ignored
    EXPECT_EQ(faults[0], "Runtime error at 8: cannot read address, instruction ignored!");
    EXPECT_EQ(var_to_string(global_vars[1]), "1");
    // LD_FROM through a non-reference gives 0 with a fault.
    faults.clear();
    load({op_LD_FROM_EXP, 1, 0, 0, op_END});
    EXPECT_EQ(run(), "0");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "Runtime error at 4: cannot use address, result set to 0!");
    load({op_LD_FROM_KVVAR, 1, 0, 0, op_END});
    start_thread_at(*thread, 0);
    EXPECT_THROW(execute_instruction(*thread), Error);
}

TEST_F(SailInterpreter, TriggerInstructions) {
    ttrigger* a = new_timed_trigger(nullptr, 0);
    ttrigger* b = new_timed_trigger(nullptr, 0);
    event_triggers[5] = std::make_unique<ttrigger>();
    b->mark = 3;
    event_triggers[5]->mark = 3;
    load({op_DISABLE, op_LD_INT, 3, op_DISABLE_MARKED, op_LD_INT, 9, op_MARK, op_ASYNC, op_END});
    start_thread(*thread, a);
    run_thread_steps(*thread, 100);
    EXPECT_FALSE(a->enabled);
    EXPECT_FALSE(b->enabled);
    EXPECT_FALSE(event_triggers[5]->enabled);
    EXPECT_EQ(a->mark, 9);
    EXPECT_FALSE(thread->sync);
    load({op_LD_INT, 3, op_ENABLE_MARKED, op_ENABLE, op_END});
    start_thread(*thread, a);
    run_thread_steps(*thread, 100);
    EXPECT_TRUE(a->enabled && b->enabled && event_triggers[5]->enabled);
}

namespace {
void failing_wait(tvar&, TBuiltinArgs& args) { throw Error("no " + std::to_string(args.Int(1))); }
void rand_order(tvar& result, TBuiltinArgs& args) { set_var_int(result, args.Int(1) * 10 + args.Int(2)); }
} // namespace

TEST_F(SailInterpreter, BuiltinCalls) {
    RegisterBuiltin(12, rand_order);
    load({op_LD_INT, 1, op_PPUSH, op_LD_INT, 6, op_PPUSH, op_CALL_KV, 12, 0, 0, op_END});
    EXPECT_EQ(run(), "16");
    EXPECT_EQ(thread->param_count, 0);
    // A failing built-in is wrapped and leaves its arguments on the stack.
    RegisterBuiltin(67, failing_wait);
    load({op_LD_INT, 4, op_PPUSH, op_CALL_KV, 67, 0, 0, op_END});
    start_thread_at(*thread, 0);
    try {
        run_thread_steps(*thread, 100);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "SAIL function \"Wait\" : no 4");
    }
    EXPECT_EQ(thread->param_count, 1);
    // A built-in whose family has not landed.
    load({op_CALL_KV, 44, 0, 0, op_END});
    EXPECT_EQ(run(), "");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "Runtime error at 4: built-in function 'CreateHuman' is not available!");
    // Numbers outside the table and the reserved 514 do nothing.
    faults.clear();
    load({op_CALL_KV, 514, 0, 0, op_CALL_KV, 9999, 0, 0, op_END});
    EXPECT_EQ(run(), "");
    EXPECT_TRUE(faults.empty());
}

TEST_F(SailInterpreter, CallsFramesAndDisplays) {
    // Top level pushes local 1 = 5, calls f(local 1); f returns its argument * 2
    // read through level 0, then RET restores the parameter count.
    load({op_LD_INT, 5, op_PPUSH,                 // 0: local 1
          op_LD_VAR, 0, 1, 0, op_PPUSH,           // 3: argument
          op_CALL, 14, 0, 1, op_END, op_NOP,      // 8
          op_LD_VAR, 0, 1, 0, op_PUSH, op_LD_INT, 2, op_MUL, op_RET}); // 14
    EXPECT_EQ(run(), "10");
    EXPECT_EQ(thread->param_count, 1);
    EXPECT_EQ(thread->int_count, 0);
    // A display count beyond the frames stands for the top level (base 0).
    load({op_LD_INT, 8, op_PPUSH, op_CALL, 9, 2, 0, op_END, op_NOP,
          op_LD_VAR, 2, 1, 0, op_RET});
    EXPECT_EQ(run(), "8");
    EXPECT_TRUE(faults.empty());
}
