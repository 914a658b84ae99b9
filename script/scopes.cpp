// Scopes, identifiers and uses.
#include "script/scopes.h"

#include "script/bytecode.h"
#include "script/lexer.h"
#include "script/name_index.h"
#include "script/record_pool.h"

namespace korv {

// Keeps the compiler's scopes, the identifiers declared in them and the uses still to be resolved.
// Each scope owns its identifiers and also holds plain pointers to them in a hash table, so they
// must be released together. Uses record the scope and module prefix at the place they were found,
// which lets resolve_use search outwards later. Records come from pools and go back to them
// between compiles.
tscope* global_scope = nullptr;
tscope* export_scope = nullptr;
tscope* module_scope = nullptr;
std::vector<std::unique_ptr<tuse>> use_list;
std::string module_prefix;

namespace {
std::vector<std::unique_ptr<tscope>> all_scopes;
trecordpool<tscope> scope_pool;
trecordpool<tident> ident_pool;
trecordpool<tuse> use_pool;
} // namespace

void free_scope_tree() {
    // Identifiers go back to their pool while the scopes that own them are still at hand in
    // all_scopes.
    for (auto& scope : all_scopes) ident_pool.give_back(scope->identifiers);
    scope_pool.give_back(all_scopes);
    global_scope = export_scope = module_scope = nullptr;
}

void new_scope_tree() {
    free_scope_tree();
    global_scope = new_scope(scope_global, nullptr);
    export_scope = new_scope(scope_export, global_scope);
    module_scope = new_scope(scope_module, export_scope);
}

tscope* new_scope(int32_t kind, tscope* parent) {
    auto s = scope_pool.take();
    s->kind = kind;
    s->parent = parent;
    // The global scope has depth 0, export 1 and module 2.
    s->depth = parent ? parent->depth + 1 : 0;
    all_scopes.push_back(std::move(s));
    return all_scopes.back().get();
}

// Field by field: a whole new record moved in costs more than the rest of a
// use's recording.
void tident::reuse() {
    name.clear();
    kind = 0;
    index = 0;
    parameter_count = 0;
    var_flags.clear();
    scope = nullptr;
}

void tscope::reuse() {
    kind = 0;
    variable_count = 0;
    depth = 0;
    parent = nullptr;
    identifiers.clear();
    by_name.clear();
}

void tuse::reuse() {
    name.clear();
    kind = 0;
    identifier = nullptr;
    argument_count = 0;
    enclosing_call = nullptr;
    argument_position = 0;
    line = 0;
    file_index = 0;
    code_position = 0;
    scope = nullptr;
    module_prefix.clear();
    argument_flags.clear();
}

size_t tidenttable::slot_of(std::string_view name) const {
    // The mask works only for a power of two, and the table must not be empty: find tests for that
    // and add grows first. The probe ends because add keeps at least half the slots free.
    const size_t mask = slots_.size() - 1;
    size_t slot = ScriptTextHash(name) & mask;
    while (slots_[slot] && !ScriptSameText(slots_[slot]->name, name)) slot = (slot + 1) & mask;
    return slot;
}

tident* tidenttable::find(std::string_view name) const {
    return slots_.empty() ? nullptr : slots_[slot_of(name)];
}

void tidenttable::grow() {
    // The pointers are copied out before assign wipes the slots, and each is placed anew because
    // its slot depends on the table's size.
    std::vector<tident*> held;
    held.reserve(used_.size());
    for (size_t slot : used_) held.push_back(slots_[slot]);
    slots_.assign(slots_.empty() ? 8 : slots_.size() * 2, nullptr);
    used_.clear();
    for (tident* id : held) {
        const size_t slot = slot_of(id->name);
        slots_[slot] = id;
        used_.push_back(slot);
    }
}

void tidenttable::add(tident* id) {
    // At most half the slots are in use, so that a probe ends soon.
    if ((used_.size() + 1) * 2 > slots_.size()) grow();
    const size_t slot = slot_of(id->name);
    if (slots_[slot]) return;
    slots_[slot] = id;
    used_.push_back(slot);
}

void tidenttable::clear() {
    // Identifiers are not looked at here, so tscope::reuse can clear its list of them first.
    for (size_t slot : used_) slots_[slot] = nullptr;
    used_.clear();
}

tident* lookup_identifier(const tscope* scope, const std::string& name) { return scope->by_name.find(name); }

tident* declare_identifier(const std::string& plain_name, int32_t kind, tscope* scope) {
    std::string name = scope == module_scope ? module_prefix + plain_name : plain_name;
    // Only this scope is searched, so an inner scope may reuse an outer name.
    if (lookup_identifier(scope, name)) raise_compile_error("identifier redefined '" + name + "'");
    auto id = ident_pool.take();
    id->name = name;
    id->kind = kind;
    id->scope = scope;
    if (kind == ident_function) {
        // A function's index is the code position at its declaration; a variable's is its number
        // in the scope, counted from 1.
        id->index = code_count;
    } else {
        id->index = ++scope->variable_count;
    }
    tident* p = id.get();
    scope->by_name.add(p);
    scope->identifiers.push_back(std::move(id));
    return p;
}

tuse* add_use(tscope* scope, const std::string& name, int32_t kind, int32_t line) {
    auto u = use_pool.take();
    u->name = name;
    u->kind = kind;
    u->line = line;
    u->file_index = lex.file_index;
    u->code_position = code_count;
    u->scope = scope;
    u->module_prefix = module_prefix;
    use_list.push_back(std::move(u));
    return use_list.back().get();
}

tident* resolve_use(const tuse& use) {
    for (const tscope* s = use.scope; s; s = s->parent) {
        // The prefix recorded with the use is needed, since the global one may belong to another
        // module by now.
        tident* id = lookup_identifier(s, s == module_scope ? use.module_prefix + use.name : use.name);
        if (id) return id;
    }
    return nullptr;
}

void free_uses() { use_pool.give_back(use_list); }

} // namespace korv
