#pragma once
// The game variables scripts read and assign: names, read-only flags, and the
// hook through which the game supplies their values.
#include <cstdint>
#include <string>

#include "script/value.h"

namespace korv {

struct tgamevarentry {
    const char* name;
    bool read_only;
};

constexpr int32_t kGameVariableCount = 76;
extern const tgamevarentry game_variable_table[kGameVariableCount + 1];

bool find_game_variable(const std::string& name, int32_t& number);
bool game_variable_read_only(int32_t number);

// Installed by the game: reads and writes the state behind each variable.
class TGameVariableHooks {
public:
    virtual ~TGameVariableHooks() = default;
    virtual void Read(int32_t number, tvar& result) = 0;
    virtual void Write(int32_t number, const tvar& value) = 0;
};
void SetGameVariableHooks(TGameVariableHooks* hooks);

// The variable's value in a result slot owned here, valid until the next
// call; none for numbers outside 1..76 or while no hooks are installed.
const tvar& get_game_variable(int32_t number);
// Writes to read-only variables and to unknown numbers are ignored.
void set_game_variable(int32_t number, const tvar& value);
// Releases the result slot.
void free_game_variable_result();

} // namespace korv
