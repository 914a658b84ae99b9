// The load-time check of the word code.
#include "script/verifier.h"

#include "script/builtin_table.h"
#include "script/bytecode.h"
#include "script/game_variable_table.h"
#include "script/thread.h"

namespace korv {

namespace {

// The highest display level a local address may name.
constexpr int32_t kMaxDisplayLevel = 127;

// Fills in the result and returns false, so a check can refuse and leave in one statement. The
// callers stop after a refusal, which keeps the position and message of the first one.
bool refuse(tverifyresult& r, int32_t pos, const std::string& what) {
    r.ok = false;
    r.position = pos;
    r.message = "Damaged compiled code at " + std::to_string(pos) + ": " + what;
    return false;
}

// Numbers count from 1: with a count of 3, the values 1, 2 and 3 pass and 0 and 4 do not. A count
// of 0 admits no number at all.
bool in_range(int32_t n, int32_t count) { return n >= 1 && n <= count; }

// The operand checks of one instruction at pos whose operands lie inside the code.
bool check_operands(tverifyresult& r, int32_t pos, int32_t op, const uint32_t* arg, const tcodetables& t) {
    // Operands are read as signed, so the word 0xFFFFFFFF becomes -1 and fails the lower bound
    // tests below.
    auto a = [arg](int i) { return static_cast<int32_t>(arg[i]); };
    // The cases that break share the range test after the switch and must set both table and
    // limit. The other cases do their own tests and return.
    const char* table = nullptr;
    int32_t limit = 0;
    switch (op) {
    case op_LD_GLOB:
    case op_LD_FROM_GLOB:
    case op_LD_ADDR_GLOB: table = "GLOBAL variable", limit = t.globals; break;
    case op_LD_EXP:
    case op_LD_FROM_EXP:
    case op_LD_ADDR_EXP: table = "EXPORT variable", limit = t.exports; break;
    case op_LD_LOC:
    case op_LD_FROM_LOC:
    case op_LD_ADDR_LOC: table = "MODULE variable", limit = t.modules; break;
    case op_LD_KVVAR:
    case op_LD_ADDR_KVVAR: table = "game variable", limit = kGameVariableCount; break;
    case op_LD_STRING: table = "string constant", limit = t.strings; break;
    case op_CALL_KV:
        if (!in_range(a(0), kBuiltinCount))
            return refuse(r, pos, "built-in number " + std::to_string(a(0)));
        return true;
    case op_LD_VAR:
    case op_LD_FROM_VAR:
    case op_LD_ADDR_VAR:
        if (a(0) < 0 || a(0) > kMaxDisplayLevel) return refuse(r, pos, "display level " + std::to_string(a(0)));
        if (a(1) < 1 || a(1) > kThreadStackSize) return refuse(r, pos, "local variable " + std::to_string(a(1)));
        return true;
    // The first operand, the call target, is left to the second pass of verify_word_code, because
    // a forward target has not been marked as an instruction yet.
    case op_CALL:
        if (a(1) < 0 || a(1) > kMaxDisplayLevel) return refuse(r, pos, "display count " + std::to_string(a(1)));
        if (a(2) < 0 || a(2) > kThreadStackSize) return refuse(r, pos, "argument count " + std::to_string(a(2)));
        return true;
    case op_PPOPN:
        if (a(0) > kThreadStackSize) return refuse(r, pos, "parameter count " + std::to_string(a(0)));
        return true;
    default: return true;
    }
    if (!in_range(a(0), limit)) return refuse(r, pos, std::string(table) + " " + std::to_string(a(0)));
    return true;
}

// The first operand of these opcodes is the target, as a word index into the code. An opcode added
// here also needs a case in check_stack_depths, or the depth pass would not follow its target.
bool is_jump(int32_t op) { return op == op_IFFALSE || op == op_IFTRUE || op == op_GO || op == op_CALL; }

// The value-stack use of an opcode as the interpreter executes it: the
// values it needs on the stack and the change of the depth.
void stack_effect(int32_t op, int32_t& needs, int32_t& change) {
    needs = 0;
    change = 0;
    switch (op) {
    case op_PUSH: change = 1; break;
    case op_DOUBLE: needs = 1, change = 1; break;
    // These opcodes count one value off the stack, the two-operand operators included: PUSH
    // followed by PLUS takes the depth from 0 to 1 and back to 0.
    case op_POP:
    case op_PLUS:
    case op_MINUS:
    case op_MUL:
    case op_DIV:
    case op_MOD:
    case op_DIVREAL:
    case op_EQUAL:
    case op_LESS:
    case op_LESSEQUAL:
    case op_GREATER:
    case op_GREATEREQUAL:
    case op_NONEQUAL:
    case op_AND:
    case op_OR:
    case op_XOR:
    case op_LIST:
    case op_ADD:
    case op_STR:
    case op_IN:
    case op_UNION:
    case op_ISECT:
    case op_DIFF:
    case op_ARRAY:
    case op_ST_TO_ADDR: needs = 1, change = -1; break;
    // The loop opcodes need two values and leave the depth unchanged, so both still count as
    // present at the next instruction.
    case op_FOR_IN:
    case op_FOR_TO:
    case op_FOR_DOWNTO: needs = 2; break;
    default: break;
    }
}

// The depth pass over code whose instructions and jumps passed the checks.
bool check_stack_depths(tverifyresult& r, const uint32_t* code, int32_t count, const std::vector<int32_t>& entries) {
    // The value -1 marks a position no path has reached. Real depths cannot become negative,
    // because an opcode that lowers the depth needs at least as many values as it takes.
    std::vector<int32_t> depth(static_cast<size_t>(count), -1);
    std::vector<int32_t> work;
    // Records the depth on the first arrival and queues the position, so each position is worked
    // on at most once and loops in the code end. Later arrivals must bring the same depth: if one
    // branch arrives with 1 value and another with 2, the code is refused at the instruction the
    // later path came from.
    auto reach = [&](int32_t from, int32_t pos, int32_t d) {
        int32_t& known = depth[static_cast<size_t>(pos)];
        if (known < 0) {
            known = d;
            work.push_back(pos);
            return true;
        }
        if (known == d) return true;
        return refuse(r, from, "value stack depth " + std::to_string(d) + " where another path reaches " +
                                   std::to_string(pos) + " with " + std::to_string(known));
    };
    // Every entry starts with an empty stack. Entries that are out of range, inside an instruction
    // or repeated are passed over, so reach cannot refuse here and its result needs no test.
    for (int32_t e : entries)
        if (e >= 0 && e < count && r.instruction_start[static_cast<size_t>(e)] && depth[static_cast<size_t>(e)] < 0)
            reach(e, e, 0);
    while (!work.empty()) {
        int32_t pos = work.back();
        work.pop_back();
        int32_t op = static_cast<int32_t>(code[pos]);
        int32_t d = depth[static_cast<size_t>(pos)], needs, change;
        stack_effect(op, needs, change);
        if (d < needs)
            return refuse(r, pos, "value stack holds " + std::to_string(d) + " values where " + opcode_names[op] +
                                      " takes " + std::to_string(needs));
        int32_t after = d + change;
        if (after > kThreadStackSize) return refuse(r, pos, "value stack deeper than " + std::to_string(kThreadStackSize));
        int32_t next = pos + 1 + OperandWords(op);
        // Both reads rely on the earlier passes: the operand lies inside the code, and the target
        // is an instruction start that can index depth.
        int32_t target = is_jump(op) ? static_cast<int32_t>(code[pos + 1]) : 0;
        bool falls_through = true;
        switch (op) {
        case op_GO:
            falls_through = false;
            if (!reach(pos, target, after)) return false;
            break;
        case op_IFFALSE:
        case op_IFTRUE:
            if (!reach(pos, target, after)) return false;
            break;
        case op_CALL:
            // The callee starts with an empty stack of its own and leaves
            // the caller's as it was.
            if (!reach(pos, target, 0)) return false;
            break;
        case op_RET:
        case op_END: falls_through = false; break;
        default: break;
        }
        // Running off the end of the code stays the run-time fault it is.
        if (falls_through && next < count && !reach(pos, next, after)) return false;
    }
    return true;
}

} // namespace

tverifyresult verify_word_code(const uint32_t* code, int32_t count, const tcodetables& tables,
                               const std::vector<int32_t>* entries) {
    tverifyresult r;
    // Tested before the count is cast to size_t, where a negative number would turn into a huge
    // size. A count of 0 passes and skips both loops.
    if (count < 0 || count > kCodeBufferWords) {
        refuse(r, 0, "code word count " + std::to_string(count));
        return r;
    }
    r.instruction_start.assign(static_cast<size_t>(count), false);
    // First pass: instruction boundaries and operands.
    for (int32_t pos = 0; pos < count;) {
        int32_t op = static_cast<int32_t>(code[pos]);
        int32_t words = OperandWords(op);
        // Must come before check_operands, which reads operands without a bound of its own. With
        // count 10 and pos 8 one word remains, so an instruction with two operand words is
        // refused.
        if (words > count - pos - 1) {
            refuse(r, pos, "instruction runs past the end of the code");
            return r;
        }
        r.instruction_start[static_cast<size_t>(pos)] = true;
        if (!check_operands(r, pos, op, code + pos + 1, tables)) return r;
        pos += 1 + words;
    }
    // Second pass: every jump and call lands on an instruction.
    for (int32_t pos = 0; pos < count; pos += 1 + OperandWords(static_cast<int32_t>(code[pos]))) {
        int32_t op = static_cast<int32_t>(code[pos]);
        if (!is_jump(op)) continue;
        int32_t target = static_cast<int32_t>(code[pos + 1]);
        // The range test comes first because target indexes instruction_start. The map must be
        // complete by now, since a jump may lead forward.
        if (target < 0 || target >= count || !r.instruction_start[static_cast<size_t>(target)]) {
            refuse(r, pos, "jump target " + std::to_string(target) + " is not an instruction");
            return r;
        }
    }
    // Without entries the stack depths stay unchecked. The returned bool can be dropped because a
    // refusal is already recorded in r.
    if (entries) check_stack_depths(r, code, count, *entries);
    return r;
}

} // namespace korv
