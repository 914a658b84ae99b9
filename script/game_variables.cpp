// Game variable lookup and access through the installed hooks.
#include "script/game_variable_table.h"
#include "script/name_index.h"

namespace korv {

namespace {
// Resolves variable names to numbers and passes reads and writes to the installed hooks, which are
// held by plain pointer and not deleted here. Reads share one result slot, so callers copy the
// value before reading another.
TGameVariableHooks* hooks = nullptr;
tvar result_value;
} // namespace

bool find_game_variable(const std::string& name, int32_t& number) {
    static TNameIndex index = [] {
        TNameIndex l;
        for (int32_t i = 1; i <= kGameVariableCount; ++i) l.Add(game_variable_table[i].name, i);
        return l;
    }();
    return index.Find(name, number);
}

bool game_variable_read_only(int32_t number) {
    if (number < 1 || number > kGameVariableCount) return true;
    return game_variable_table[number].read_only;
}

void SetGameVariableHooks(TGameVariableHooks* h) { hooks = h; }

const tvar& get_game_variable(int32_t number) {
    // Cleared first, so that a bad number or absent hooks yield none instead of the previous
    // variable's value.
    finalize_var(result_value);
    if (hooks && number >= 1 && number <= kGameVariableCount) hooks->Read(number, result_value);
    return result_value;
}

void set_game_variable(int32_t number, const tvar& value) {
    if (game_variable_read_only(number) || !hooks) return;
    hooks->Write(number, value);
}

void free_game_variable_result() { finalize_var(result_value); }

} // namespace korv
