// Word-code buffer, emitters, string constants, fix-ups and code sums.
#include "script/code_buffer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/error.h"
#include "script/bytecode.h"
#include "script/record_pool.h"
#include "script/threaded_code.h"
#include "script/value.h"

namespace korv {

// Builds the word code of a compile in the global code_buffer, with its string constants and jump
// targets held in lists beside it. Emitters reserve room through need_words, which also drops the
// decoded program, then write at code_count. Jump positions are collected in fix-up records and
// written into the code by apply_fixups once the targets are defined. finish_string_table then
// hands the strings to the program, while free_string_list releases them instead.
struct tfixup {
    bool defined = false;
    int32_t target = 0;
    std::vector<int32_t> positions;
    void reuse() {
        defined = false;
        target = 0;
        positions.clear();
    }
};

namespace {
std::vector<tdatstr*> string_list;
// Owned through pointers, so the address new_fixup returns stays valid while this vector grows.
std::vector<std::unique_ptr<tfixup>> fixups;
trecordpool<tfixup> fixup_pool;
TCodeFullHandler code_full_handler = nullptr;
// The leading words of the buffer that may be non-zero: the whole buffer
// until its first clear.
int32_t code_extent = kCodeBufferWords;

// Must run before the words are written, as it raises code_extent for the next clear. With 65534
// words in use, 2 more fit and 3 do not. A handler that returns still ends in the throw.
void need_words(int32_t n) {
    discard_decoded_program();
    if (code_count + n <= kCodeBufferWords) {
        code_extent = std::max(code_extent, code_count + n);
        return;
    }
    if (code_full_handler) code_full_handler();
    throw Error("program too large");
}
} // namespace

void SetCodeFullHandler(TCodeFullHandler handler) { code_full_handler = handler; }

void reset_code() { load_code_words(nullptr, 0); }

// Only the stale tail is cleared: with 500 words used before and 120 loaded, words 120 to 499
// become 0. reset_code passes a null pointer, which the count test keeps away from memcpy.
void load_code_words(const uint32_t* words, int32_t count) {
    discard_decoded_program();
    const int32_t used = std::max(code_extent, code_count);
    if (used > count) std::memset(code_buffer + count, 0, static_cast<size_t>(used - count) * sizeof(uint32_t));
    if (count > 0) std::memcpy(code_buffer, words, static_cast<size_t>(count) * sizeof(uint32_t));
    code_count = count;
    code_extent = count;
}

void emit_word(uint32_t w) {
    need_words(1);
    code_buffer[code_count++] = w;
}

void emit_op_arg(int32_t op, int32_t a) {
    need_words(2);
    code_buffer[code_count++] = static_cast<uint32_t>(op);
    code_buffer[code_count++] = static_cast<uint32_t>(a);
}

// Fills all three operand words, the last two with 0, so the instruction has the length
// OperandWords gives for '#', '$' and '%'.
void emit_op_index(int32_t op, int32_t a) {
    need_words(4);
    code_buffer[code_count++] = static_cast<uint32_t>(op);
    code_buffer[code_count++] = static_cast<uint32_t>(a);
    code_buffer[code_count++] = 0;
    code_buffer[code_count++] = 0;
}

void emit_op_arg2(int32_t op, int32_t a, int32_t b) {
    need_words(4);
    code_buffer[code_count++] = static_cast<uint32_t>(op);
    code_buffer[code_count++] = static_cast<uint32_t>(a);
    code_buffer[code_count++] = static_cast<uint32_t>(b);
    code_count++; // the fourth word is left as it is
}

// The low half of the double comes first: 1.0 is written as the opcode, 0 and 0x3FF00000.
void emit_op_real(int32_t op, double r) {
    need_words(3);
    uint64_t bits;
    std::memcpy(&bits, &r, sizeof bits);
    code_buffer[code_count++] = static_cast<uint32_t>(op);
    code_buffer[code_count++] = static_cast<uint32_t>(bits);
    code_buffer[code_count++] = static_cast<uint32_t>(bits >> 32);
}

// Room is reserved first, so a full buffer throws before the string list grows.
void emit_op_string(int32_t op, const std::string& text) {
    need_words(2);
    int32_t k = add_string_constant(text);
    code_buffer[code_count++] = static_cast<uint32_t>(op);
    code_buffer[code_count++] = static_cast<uint32_t>(k);
}

void emit_opcode(int32_t op) {
    int32_t n = OperandWords(op);
    need_words(1 + n);
    code_buffer[code_count++] = static_cast<uint32_t>(op);
    std::fill_n(code_buffer + code_count, n, 0u);
    code_count += n;
}

// The size after the push is the 1-based number. Equal texts are not merged: each call gives a new
// number.
int32_t add_string_constant(const std::string& text) {
    string_list.push_back(datstr_from_string(text));
    return static_cast<int32_t>(string_list.size());
}

// Order is kept and entry 0 stays reserved, so numbers already emitted as operands remain right.
// Ownership moves with the pointers; clearing the list frees no string.
void finish_string_table() {
    free_string_table();
    for (tdatstr* s : string_list) string_table.push_back(s);
    string_list.clear();
}

void free_string_list() {
    for (tdatstr*& s : string_list) datstr_free(s);
    string_list.clear();
}

tfixup* new_fixup() {
    fixups.push_back(fixup_pool.take());
    return fixups.back().get();
}

void add_fixup(tfixup* list, int32_t position) { list->positions.push_back(position); }

void define_fixup(tfixup* list, int32_t position) {
    list->defined = true;
    list->target = position;
}

// Lists without a target are skipped and their words stay as emitted. A list with position 11 and
// target 40 sets code_buffer[11] to 40.
void apply_fixups() {
    for (auto& f : fixups) {
        if (!f->defined) continue;
        for (int32_t p : f->positions)
            if (p >= 0 && p < kCodeBufferWords) code_buffer[p] = static_cast<uint32_t>(f->target);
    }
}

void free_fixups() { fixup_pool.give_back(fixups); }

// The weight is the word's place in the buffer, so swapped words change weighted but not plain.
// For the words 3 and 7, plain is 10, weighted 3 + 14 = 17 and count 2; with instructions_only, 7
// is skipped as the operand of op_GO, giving 3, 3 and 1. Sums wrap at 32 bits.
tcodesums code_sums(bool instructions_only) {
    tcodesums s;
    int32_t p = 0;
    while (p < code_count) {
        uint32_t w = code_buffer[p];
        s.plain += w;
        s.weighted += w * static_cast<uint32_t>(p + 1);
        s.count++;
        p++;
        if (instructions_only) p += OperandWords(static_cast<int32_t>(w));
    }
    return s;
}

} // namespace korv
