// Opcode table and the storage of the program.
#include "script/bytecode.h"

namespace korv {

// Keeps the instruction tables in step with topcode and owns the global program state that the
// emitters, the loader and the writer share. Strings and variables are numbered from 1, so
// releasing a table puts back its unused entry 0 instead of leaving it empty.
const char opcode_operand_kinds[kOpcodeCount + 1] =
    "iii------------------------------------------------i####$####$####$-irs#%---12345";

// Indexed by the opcode itself, while the letters above start at opcode 1: op_LD_REAL is 70, so
// its name is at [70] and its letter 'r' at [69].
const char* const opcode_names[kOpcodeCount + 1] = {
    "", "IFFALSE", "IFTRUE", "GO", "TICKTEST", "ENABLE", "DISABLE", "ENABLE_MARKED",
    "DISABLE_MARKED", "MARK", "SYNC", "ASYNC", "PLUS", "MINUS", "NEG", "MUL", "DIV", "MOD",
    "DIVREAL", "INC", "DEC", "EQUAL", "LESS", "LESSEQUAL", "GREATER", "GREATEREQUAL",
    "NONEQUAL", "AND", "OR", "XOR", "NOT", "LAND", "LOR", "LXOR", "LNOT", "EMPTY", "LIST",
    "ADD", "STR", "ARRAY", "TIME", "IN", "UNION", "ISECT", "DIFF", "DOUBLE", "PUSH", "POP",
    "FOR_IN", "FOR_TO", "FOR_DOWNTO", "PPUSH", "PPOPN", "LD_GLOB", "LD_EXP", "LD_LOC",
    "LD_KVVAR", "LD_VAR", "LD_FROM_GLOB", "LD_FROM_EXP", "LD_FROM_LOC", "LD_FROM_KVVAR",
    "LD_FROM_VAR", "LD_ADDR_GLOB", "LD_ADDR_EXP", "LD_ADDR_LOC", "LD_ADDR_KVVAR", "LD_ADDR_VAR",
    "ST_TO_ADDR", "LD_INT", "LD_REAL", "LD_STRING", "CALL_KV", "CALL", "RET", "END", "NOP",
    "NOP2", "NOP3", "NOP4", "NOP5", "NOP6"};

// Operand words of each opcode, following the letters above.
const uint8_t opcode_operand_words[kOpcodeCount + 1] = {
    0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3,
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 1, 2, 1, 3, 3, 0, 0, 0, 1, 2, 3, 4,
    5,
};

uint32_t code_buffer[kCodeBufferWords];
int32_t code_count = 0;
std::vector<tdatstr*> string_table(1, nullptr);
std::vector<tvar> global_vars(1), export_vars(1), module_vars(1);

void free_string_table() {
    for (tdatstr*& s : string_table) datstr_free(s);
    string_table.assign(1, nullptr);
}

namespace {
// Old values are finalized before assign overwrites them, so none survives a resize, even to the
// same count. A count of 3 gives 4 entries; a negative one gives entry 0 alone.
void size_table(std::vector<tvar>& table, int32_t count) {
    for (tvar& v : table) finalize_var(v);
    table.assign(static_cast<size_t>(count < 0 ? 0 : count) + 1, tvar());
}
} // namespace

void size_program_variables(int32_t globals, int32_t exports, int32_t modules) {
    size_table(global_vars, globals);
    size_table(export_vars, exports);
    size_table(module_vars, modules);
}

void free_program_variables() { size_program_variables(0, 0, 0); }

} // namespace korv
