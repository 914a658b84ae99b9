#pragma once
// The instruction set of the script machine: opcode numbers, names and the
// operand kind of each opcode, and the program that threads run: the word
// code, its string table and the three tables of script variables.
#include <cstdint>
#include <vector>

#include "script/value.h"

namespace korv {

enum topcode : int32_t {
    op_IFFALSE = 1, op_IFTRUE, op_GO, op_TICKTEST, op_ENABLE, op_DISABLE, op_ENABLE_MARKED,
    op_DISABLE_MARKED, op_MARK, op_SYNC, op_ASYNC, op_PLUS, op_MINUS, op_NEG, op_MUL, op_DIV,
    op_MOD, op_DIVREAL, op_INC, op_DEC, op_EQUAL, op_LESS, op_LESSEQUAL, op_GREATER,
    op_GREATEREQUAL, op_NONEQUAL, op_AND, op_OR, op_XOR, op_NOT, op_LAND, op_LOR, op_LXOR,
    op_LNOT, op_EMPTY, op_LIST, op_ADD, op_STR, op_ARRAY, op_TIME, op_IN, op_UNION, op_ISECT,
    op_DIFF, op_DOUBLE, op_PUSH, op_POP, op_FOR_IN, op_FOR_TO, op_FOR_DOWNTO, op_PPUSH,
    op_PPOPN, op_LD_GLOB, op_LD_EXP, op_LD_LOC, op_LD_KVVAR, op_LD_VAR, op_LD_FROM_GLOB,
    op_LD_FROM_EXP, op_LD_FROM_LOC, op_LD_FROM_KVVAR, op_LD_FROM_VAR, op_LD_ADDR_GLOB,
    op_LD_ADDR_EXP, op_LD_ADDR_LOC, op_LD_ADDR_KVVAR, op_LD_ADDR_VAR, op_ST_TO_ADDR, op_LD_INT,
    op_LD_REAL, op_LD_STRING, op_CALL_KV, op_CALL, op_RET, op_END, op_NOP, op_NOP2, op_NOP3,
    op_NOP4, op_NOP5, op_NOP6
};
constexpr int32_t kOpcodeCount = 81;

// One letter per opcode 1..81 giving its operand words (see OperandWords).
extern const char opcode_operand_kinds[kOpcodeCount + 1];
// Names of opcodes 1..81 (index 0 is empty).
extern const char* const opcode_names[kOpcodeCount + 1];

// Operand words that follow an opcode: 0 for '-', 1 for 'i' and 's', 2 for
// 'r', 3 for '#', '$' and '%', n for a digit; 0 for opcodes outside 1..81.
extern const uint8_t opcode_operand_words[kOpcodeCount + 1];
inline int32_t OperandWords(int32_t opcode) {
    return static_cast<uint32_t>(opcode) - 1u < static_cast<uint32_t>(kOpcodeCount) ? opcode_operand_words[opcode] : 0;
}

constexpr int32_t kCodeBufferWords = 65536;

// The program: one at a time, global to the script machine.
extern uint32_t code_buffer[kCodeBufferWords];
extern int32_t code_count;
// String constants numbered from 1 (entry 0 unused).
extern std::vector<tdatstr*> string_table;
// Variable tables numbered from 1 (entry 0 unused, always none).
extern std::vector<tvar> global_vars, export_vars, module_vars;

// Releases every string and variable; sizes each variable table to count + 1
// entries, all none.
void free_string_table();
void size_program_variables(int32_t globals, int32_t exports, int32_t modules);
void free_program_variables();

} // namespace korv
