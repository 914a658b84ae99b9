// Listing of the word code.
#include "script/listing.h"

#include <cstdio>
#include <cstring>

#include "script/builtin_table.h"
#include "script/bytecode.h"
#include "script/event_table.h"
#include "script/trigger.h"

namespace korv {

namespace {
// Builds a text listing in two parts: first the triggers, event handlers, blocks, variable counts
// and string constants from the program's tables, then the code buffer decoded from word 0. The
// decoder reads an operation word, gets the number of its operands from OperandWords, prints them
// by the operation's kind letter and steps over them to the next operation. Numbers go through a
// signed conversion, so the word 0xFFFFFFFF shows as -1.
std::string num(uint32_t w) { return std::to_string(static_cast<int32_t>(w)); }
} // namespace

std::string ListSailProgram() {
    std::string out;
    int n = 0;
    for (auto& t : timed_triggers)
        out += "trigger " + std::to_string(++n) + ": code " + std::to_string(t->code_position) + ", period " +
               std::to_string(t->period) + ", start " + std::to_string(t->start) + ", mark " +
               std::to_string(t->mark) + "\n";
    for (int32_t e = 1; e <= kEventSlots; ++e)
        if (event_triggers[e])
            out += std::string("on ") + event_table[e].name + ": code " +
                   std::to_string(event_triggers[e]->code_position) + ", mark " +
                   std::to_string(event_triggers[e]->mark) + "\n";
    const std::pair<const char*, ttrigger*> blocks[] = {
        {"starting", starting_block.get()}, {"final", final_block.get()}, {"campaign", campaign_block.get()}};
    for (auto& b : blocks)
        if (b.second) out += std::string(b.first) + ": code " + std::to_string(b.second->code_position) + "\n";
    // Element 0 of these tables is left out of the counts, just as the string list below starts at
    // 1.
    out += "variables: global " + std::to_string(global_vars.size() - 1) + ", export " +
           std::to_string(export_vars.size() - 1) + ", module " + std::to_string(module_vars.size() - 1) + "\n";
    for (size_t k = 1; k < string_table.size(); ++k)
        out += "string " + std::to_string(k) + ": '" + datstr_to_string(string_table[k]) + "'\n";
    int32_t p = 0;
    while (p < code_count) {
        uint32_t op = code_buffer[p];
        int32_t words = OperandWords(static_cast<int32_t>(op));
        // Code that ends inside its last instruction must not be read past code_count: at p = 9 of
        // 10 words, an operation that wants one operand gets none.
        if (words > code_count - p - 1) words = code_count - p - 1;
        char pos[16];
        std::snprintf(pos, sizeof pos, "%5d  ", p);
        std::string line = pos;
        const uint32_t* a = code_buffer + p + 1;
        if (op >= 1 && op <= static_cast<uint32_t>(kOpcodeCount)) {
            line += opcode_names[op];
            // The kinds start with operation 1 at index 0, while the names are indexed by the
            // operation itself.
            char kind = opcode_operand_kinds[op - 1];
            // A cut-off instruction falls to the default case and shows its name alone, since its
            // operands may lie past the code.
            if (words < OperandWords(static_cast<int32_t>(op))) kind = '-';
            switch (kind) {
            case 'i':
            case 's': line += " " + num(a[0]); break;
            case 'r': {
                // The low half comes first: 1.0 is the words 0 and 0x3FF00000.
                uint64_t bits = a[0] | (static_cast<uint64_t>(a[1]) << 32);
                double d;
                std::memcpy(&d, &bits, sizeof d);
                line += " " + real_text_form(d);
                break;
            }
            case '#':
                line += " " + num(a[0]);
                if (op == op_CALL_KV) line += std::string(" ") + BuiltinName(static_cast<int32_t>(a[0]));
                break;
            case '$': line += " " + num(a[0]) + " " + num(a[1]); break;
            case '%': line += " " + num(a[0]) + " " + num(a[1]) + " " + num(a[2]); break;
            default: break;
            }
        } else {
            line += "word " + num(op);
        }
        out += line + "\n";
        p += 1 + words;
    }
    return out;
}

} // namespace korv
