#pragma once
// Scopes, declared identifiers and the uses the compiler records, which the
// linker resolves once every source of a mission has been parsed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

enum tscopekind : int32_t { scope_global = 1, scope_export = 2, scope_module = 3, scope_local = 4 };
enum tidentkind : int32_t { ident_function = 1, ident_variable = 2, ident_var_parameter = 3 };
enum tusekind : int32_t { use_call = 1, use_address = 2, use_value = 3, use_builtin_call = 5 };

struct tscope;

struct tident {
    std::string name;
    int32_t kind = 0;
    int32_t index = 0;
    int32_t parameter_count = 0;
    std::vector<bool> var_flags; // by parameter, from 0
    tscope* scope = nullptr;
    // Equal to a new record, keeping the storage of its name and flags.
    void reuse();
};

// The identifiers of one scope by name, ignoring case: an open-addressed
// table of pointers to them, keyed by their own names. Lookup only, never
// iterated.
class tidenttable {
public:
    tident* find(std::string_view name) const;
    // Adds the identifier unless one of the same name is in the table.
    void add(tident* id);
    // Empties the table, touching only the slots in use; keeps the storage.
    void clear();

private:
    size_t slot_of(std::string_view name) const; // the name's slot, or the free one it would take
    void grow();
    std::vector<tident*> slots_; // empty or a power of two long
    std::vector<size_t> used_;   // the slots in use
};

struct tscope {
    int32_t kind = 0;
    int32_t variable_count = 0;
    int32_t depth = 0;
    tscope* parent = nullptr;
    std::vector<std::unique_ptr<tident>> identifiers; // in declaration order
    tidenttable by_name;
    // Equal to a new record, keeping the storage of its lists.
    void reuse();
};

struct tuse {
    std::string name;
    int32_t kind = 0;
    tident* identifier = nullptr;
    int32_t argument_count = 0;
    tuse* enclosing_call = nullptr;
    int32_t argument_position = 0;
    int32_t line = 0;
    int32_t file_index = 0;
    int32_t code_position = 0;
    tscope* scope = nullptr;
    std::string module_prefix;
    std::vector<bool> argument_flags; // by argument, from 0
    // Equal to a new record, keeping the storage of its texts and flags.
    void reuse();
};

// The scope tree of the compile and the uses in recording order.
extern tscope* global_scope;
extern tscope* export_scope;
extern tscope* module_scope;
extern std::vector<std::unique_ptr<tuse>> use_list;
extern std::string module_prefix;

// Frees every scope and creates the global, export and module scopes.
void new_scope_tree();
void free_scope_tree();
tscope* new_scope(int32_t kind, tscope* parent);
tident* declare_identifier(const std::string& name, int32_t kind, tscope* scope);
tident* lookup_identifier(const tscope* scope, const std::string& name);
tuse* add_use(tscope* scope, const std::string& name, int32_t kind, int32_t line);
tident* resolve_use(const tuse& use);
void free_uses();

} // namespace korv
