#pragma once
// The script thread record: its position in the code, its wait state, the
// accumulator and its three fixed stacks.
#include <cstdint>

#include "script/value.h"

namespace korv {

struct ttrigger;

constexpr int32_t kThreadStackSize = 2048;

struct tthread {
    bool active = false;
    int32_t code_position = 0;
    uint8_t wait_kind = 0;
    int32_t wait_counter = 0;
    int32_t wait_handle = 0;
    tvar accumulator;
    int32_t value_count = 0;
    int32_t param_count = 0;
    int32_t int_count = 0;
    ttrigger* trigger = nullptr;
    bool sync = true;
    tvar value_stack[kThreadStackSize];
    tvar param_stack[kThreadStackSize];
    int32_t int_stack[kThreadStackSize] = {};
    tthread* next = nullptr;
    // The run time's count of instructions executed in the current tick
    // (tick_serial names the tick); not part of the saved or hashed state.
    uint32_t tick_serial = 0;
    int64_t tick_steps = 0;

    tthread() = default;
    tthread(const tthread&) = delete;
    tthread& operator=(const tthread&) = delete;
    // Releases the accumulator and whatever the stacks still hold.
    ~tthread();
};

// Empties the stacks, clears the accumulator and the wait, sets sync and
// starts the thread at the trigger's code position.
void start_thread(tthread& thread, ttrigger* trigger);
// Starts the thread at a code position without a trigger.
void start_thread_at(tthread& thread, int32_t code_position);
// Releases everything the thread holds and leaves it stopped.
void clear_thread(tthread& thread);

} // namespace korv
