#pragma once
// The load-time check of a program's word code: every instruction lies
// inside the code, every jump and call lands on an instruction, and every
// variable, string, game variable and built-in number and display level is
// within its table, so that the interpreter needs none of these checks per
// instruction. Opcodes without a handler stay run-time faults.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// The sizes the operands are checked against.
struct tcodetables {
    int32_t strings = 0;  // string constants 1..strings
    int32_t globals = 0;  // GLOBAL variables 1..globals
    int32_t exports = 0;
    int32_t modules = 0;
};

struct tverifyresult {
    bool ok = true;
    int32_t position = 0; // the instruction at fault
    std::string message;  // "Damaged compiled code at <position>: <what>"
    // instruction_start[p] when an instruction begins at word p.
    std::vector<bool> instruction_start;
};

// With entries (the code positions where threads start: triggers, blocks,
// event handlers), the value-stack depth is followed from each of them and
// from every call target, starting empty: the code is refused where an
// instruction takes more values than the stack holds, where two paths reach
// an instruction with different depths, or where the depth passes the
// stack's size. Code that no entry reaches is not followed.
tverifyresult verify_word_code(const uint32_t* code, int32_t count, const tcodetables& tables,
                               const std::vector<int32_t>* entries = nullptr);

} // namespace korv
