// Scopes, identifiers and uses.
#include "script/scopes.h"

#include "script/bytecode.h"
#include "script/lexer.h"
#include "script/name_index.h"
#include "script/record_pool.h"

namespace korv {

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
    s->depth = parent ? parent->depth + 1 : 0;
    all_scopes.push_back(std::move(s));
    return all_scopes.back().get();
}

tident* lookup_identifier(const tscope* scope, const std::string& name) {
    auto it = scope->by_name.find(ScriptUpperCase(name));
    return it == scope->by_name.end() ? nullptr : it->second;
}

tident* declare_identifier(const std::string& plain_name, int32_t kind, tscope* scope) {
    std::string name = scope == module_scope ? module_prefix + plain_name : plain_name;
    if (lookup_identifier(scope, name)) raise_compile_error("identifier redefined '" + name + "'");
    auto id = ident_pool.take();
    id->name = name;
    id->kind = kind;
    id->scope = scope;
    if (kind == ident_function) {
        id->index = code_count;
    } else {
        id->index = ++scope->variable_count;
    }
    tident* p = id.get();
    scope->by_name.emplace(ScriptUpperCase(name), p);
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
        tident* id = lookup_identifier(s, s == module_scope ? use.module_prefix + use.name : use.name);
        if (id) return id;
    }
    return nullptr;
}

void free_uses() { use_pool.give_back(use_list); }

} // namespace korv
