// Script thread records.
#include "script/thread.h"

#include "script/trigger.h"

namespace korv {

// Starts and stops thread records: both start functions and the destructor go through
// clear_thread, so values left in the accumulator and stacks by an earlier run are finalized
// before the counts drop to zero.
void clear_thread(tthread& t) {
    finalize_var(t.accumulator);
    for (int32_t i = 0; i < t.value_count && i < kThreadStackSize; ++i) finalize_var(t.value_stack[i]);
    for (int32_t i = 0; i < t.param_count && i < kThreadStackSize; ++i) finalize_var(t.param_stack[i]);
    t.value_count = 0;
    t.param_count = 0;
    t.int_count = 0;
    t.wait_kind = 0;
    t.wait_counter = 0;
    t.wait_handle = 0;
    t.active = false;
}

tthread::~tthread() { clear_thread(*this); }

void start_thread_at(tthread& t, int32_t code_position) {
    clear_thread(t);
    t.sync = true;
    t.trigger = nullptr;
    t.code_position = code_position;
    t.active = true;
}

void start_thread(tthread& t, ttrigger* trigger) {
    start_thread_at(t, trigger ? trigger->code_position : 0);
    // Must come after start_thread_at, which resets the trigger to null.
    t.trigger = trigger;
}

} // namespace korv
