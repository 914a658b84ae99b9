// Resolution and linking of uses.
#include "script/linker.h"

#include <cstdlib>
#include <string>

#include "script/builtin_table.h"
#include "script/bytecode.h"
#include "script/lexer.h"
#include "script/scopes.h"
#include "script/threaded_code.h"

namespace korv {

namespace {

// Turns the uses recorded for a program into final instructions in code_buffer. link_program works
// in two passes: the first gives an identifier to each use whose name does not begin with '@', the
// second passes every use to link_use, which checks it and overwrites its four words. The passes
// stay apart because a use inside an argument looks at the identifier of its enclosing call,
// wherever that call stands in use_list. A mismatch leaves through fail, which throws with the
// source and line of the use, so instructions written before it stay in the buffer.
[[noreturn]] void fail(const tuse& use, const std::string& message) {
    raise_link_error(use.file_index, use.line, message);
}

// Writes all four words even when the instruction has fewer operands, so nothing of the earlier
// content stays behind. The decoded program is dropped first, since it would no longer agree with
// the changed words.
void write(const tuse& use, int32_t op, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
    int32_t p = use.code_position;
    // The whole instruction must fit: the last position accepted is kCodeBufferWords - 4. Anything
    // outside is skipped without an error.
    if (p < 0 || p + 3 >= kCodeBufferWords) return;
    discard_decoded_program();
    code_buffer[p] = static_cast<uint32_t>(op);
    code_buffer[p + 1] = static_cast<uint32_t>(a);
    code_buffer[p + 2] = static_cast<uint32_t>(b);
    code_buffer[p + 3] = static_cast<uint32_t>(c);
}

// The counts must be equal, and each by-reference parameter needs an argument flagged as fit for
// it; a flag missing from a short list counts as unset. A flagged argument for a value parameter
// is accepted.
bool user_call_matches(const tuse& use, const tident& fn) {
    if (use.argument_count != fn.parameter_count) return false;
    for (size_t i = 0; i < fn.var_flags.size(); ++i)
        if (fn.var_flags[i] && (i >= use.argument_flags.size() || !use.argument_flags[i])) return false;
    return true;
}

// The signature has one character per parameter, 'v' marking one by reference, and ends at its
// NUL.
bool builtin_call_matches(const tuse& use, int32_t number) {
    const char* signature = BuiltinSignature(number);
    if (use.argument_count != BuiltinArgCount(number)) return false;
    for (int32_t i = 0; signature[i]; ++i)
        if (signature[i] == 'v' && (static_cast<size_t>(i) >= use.argument_flags.size() || !use.argument_flags[static_cast<size_t>(i)]))
            return false;
    return true;
}

// Depth 4 gives 2; depths 0 to 2 all give 0, so the count is never negative.
int32_t display_count(const tident& fn) { return fn.scope->depth >= 2 ? fn.scope->depth - 2 : 0; }

void write_call(const tuse& use, const tident& fn) { write(use, op_CALL, fn.index, display_count(fn), fn.parameter_count); }

// A load of the variable by the depth of its scope: one opcode per table,
// or the local opcode with the level.
void write_access(const tuse& use, const tident& id, int32_t op_glob, int32_t op_exp, int32_t op_loc, int32_t op_var) {
    int32_t depth = id.scope->depth;
    switch (depth) {
    case 0: write(use, op_glob, id.index); break;
    case 1: write(use, op_exp, id.index); break;
    case 2: write(use, op_loc, id.index); break;
    // The level is the distance between the two scopes: a use at depth 5 of a variable at depth 3
    // gets level 2.
    default: write(use, op_var, use.scope->depth - depth, id.index); break;
    }
}

// Skips the first character, so '@12' gives 12; a name with no digits after it gives 0.
int32_t number_in_name(const tuse& use) { return std::atoi(use.name.c_str() + 1); }

// True when the use stands first in an argument whose parameter is by reference.
bool passed_by_reference(const tuse& use) {
    const tuse* call = use.enclosing_call;
    if (!call) return false;
    // Argument positions count from 1. A position of 0 wraps to a huge index, which the size
    // checks below turn into false.
    size_t i = static_cast<size_t>(use.argument_position - 1);
    if (call->kind == use_builtin_call) {
        const char* signature = BuiltinSignature(number_in_name(*call));
        std::string sig(signature);
        return i < sig.size() && sig[i] == 'v';
    }
    // Needs the call's identifier, which the first pass of link_program has set by now.
    if (call->kind == use_call && call->identifier && call->identifier->kind == ident_function) {
        const auto& flags = call->identifier->var_flags;
        return i < flags.size() && flags[i];
    }
    return false;
}

void link_use(tuse& use) {
    switch (use.kind) {
    case use_call: {
        const tident& id = *use.identifier;
        if (id.kind != ident_function) fail(use, "variable '" + use.name + "' used as a function");
        if (!user_call_matches(use, id)) fail(use, "type of function '" + use.name + "' don't match");
        write_call(use, id);
        break;
    }
    case use_builtin_call: {
        int32_t n = number_in_name(use);
        if (!builtin_call_matches(use, n))
            fail(use, std::string("type of kv function '") + BuiltinName(n) + "' don't match");
        write(use, op_CALL_KV, n);
        break;
    }
    case use_address: {
        const tident& id = *use.identifier;
        if (id.kind == ident_function) fail(use, "function '" + use.name + "' used as left value");
        // A plain variable yields the address of its slot. For the remaining kind the slot itself
        // holds the reference, so an ordinary load already gives the address.
        if (id.kind == ident_variable) write_access(use, id, op_LD_ADDR_GLOB, op_LD_ADDR_EXP, op_LD_ADDR_LOC, op_LD_ADDR_VAR);
        else write_access(use, id, op_LD_GLOB, op_LD_EXP, op_LD_LOC, op_LD_VAR);
        break;
    }
    case use_value: {
        bool by_ref = passed_by_reference(use);
        if (use.name[0] == '@') {
            write(use, by_ref ? op_LD_ADDR_KVVAR : op_LD_KVVAR, number_in_name(use));
            break;
        }
        const tident& id = *use.identifier;
        if (id.kind == ident_function) {
            // A function named as a value is a call, so it must pass the same argument check; its
            // result has no address to hand to a var parameter.
            if (!user_call_matches(use, id)) fail(use, "function '" + use.name + "' type don't match");
            if (by_ref) fail(use, "function '" + use.name + "' used as var parameter");
            write_call(use, id);
        } else if (id.kind == ident_variable) {
            if (by_ref) write_access(use, id, op_LD_ADDR_GLOB, op_LD_ADDR_EXP, op_LD_ADDR_LOC, op_LD_ADDR_VAR);
            else write_access(use, id, op_LD_GLOB, op_LD_EXP, op_LD_LOC, op_LD_VAR);
        } else {
            // The slot holds a reference: passing it on by reference loads it as it is, while
            // reading the value goes through it with the FROM opcodes.
            if (by_ref) write_access(use, id, op_LD_GLOB, op_LD_EXP, op_LD_LOC, op_LD_VAR);
            else write_access(use, id, op_LD_FROM_GLOB, op_LD_FROM_EXP, op_LD_FROM_LOC, op_LD_FROM_VAR);
        }
        break;
    }
    default: break;
    }
}

} // namespace

void link_program() {
    for (auto& u : use_list) {
        if (!u->name.empty() && u->name[0] == '@') continue;
        u->identifier = resolve_use(*u);
        if (!u->identifier) fail(*u, "undefined identifier '" + u->name + "'");
    }
    for (auto& u : use_list) link_use(*u);
}

} // namespace korv
