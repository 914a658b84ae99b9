#pragma once
// The output side of the compiler: emitters that write word code at
// code_count, the string constants of a compile, fix-up lists through which
// jumps get their targets, and the sums that identify a compiled program.
#include <cstdint>
#include <string>

namespace korv {

struct tfixup;

// code_count := 0 and every word of the buffer 0. The words are cleared only
// as far as they were written since the last clear (by the emitters and
// load_code_words; other writes stay below code_count).
void reset_code();
// The buffer holds the given words, every word after them 0, and code_count
// is their number (at most kCodeBufferWords).
void load_code_words(const uint32_t* words, int32_t count);

// Each writes at code_count and advances it; a program that would not fit
// the buffer fails to compile.
void emit_word(uint32_t w);
void emit_op_arg(int32_t op, int32_t a);
void emit_op_index(int32_t op, int32_t a);
void emit_op_arg2(int32_t op, int32_t a, int32_t b);
void emit_op_real(int32_t op, double r);
void emit_op_string(int32_t op, const std::string& text);
void emit_opcode(int32_t op);

// Appends a copy of the text to the compile's string list; gives its number.
int32_t add_string_constant(const std::string& text);
// Moves the string list into string_table (numbered from 1).
void finish_string_table();
// Releases a string list left by a failed compile.
void free_string_list();

tfixup* new_fixup();
void add_fixup(tfixup* list, int32_t position);
void define_fixup(tfixup* list, int32_t position);
void apply_fixups();
void free_fixups();

struct tcodesums {
    uint32_t plain = 0;
    uint32_t weighted = 0;
    int32_t count = 0;
};
tcodesums code_sums(bool instructions_only);

// Called when the emitters reach the end of the buffer; the compiler installs
// its error report (default: korv::Error "program too large").
using TCodeFullHandler = void (*)();
void SetCodeFullHandler(TCodeFullHandler handler);

} // namespace korv
