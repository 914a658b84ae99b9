// The interpreter must never read or write outside its code, stacks or
// tables, whatever words it is given (a damaged compiled-code cache or saved
// state hands it such words). The input is taken as the word code, with a
// small string table and variable tables; one thread runs it from position
// 0 and one from the position the last word names, each for a bounded number
// of steps.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/error.h"
#include "script/bytecode.h"
#include "script/code_buffer.h"
#include "script/interpreter.h"
#include "script/thread.h"
#include "script/trigger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    size_t words = size / 4;
    if (words > 4096) words = 4096;
    // Only the words the last input left beyond this one are cleared, not the
    // whole code buffer.
    static size_t last_words = 0;
    if (last_words > words) std::memset(code_buffer + words, 0, (last_words - words) * 4);
    last_words = words;
    std::memcpy(code_buffer, data, words * 4);
    code_count = static_cast<int32_t>(words);
    add_string_constant("text");
    add_string_constant("");
    finish_string_table();
    size_program_variables(3, 3, 3);
    new_timed_trigger(nullptr, 0);
    // One thread record for every input: its stacks are large.
    static tthread thread_record;
    tthread* thread = &thread_record;
    int32_t last = words ? static_cast<int32_t>(code_buffer[words - 1] % words) : 0;
    for (int32_t start : {0, last}) {
        timed_triggers.front()->code_position = start;
        start_thread(*thread, timed_triggers.front().get());
        try {
            run_thread_steps(*thread, 1500);
        } catch (const Error&) {
            // LD_FROM_KVVAR and nesting errors are ordinary failures.
        }
    }
    clear_thread(*thread);
    free_program_variables();
    free_string_table();
    free_triggers();
    return 0;
}
