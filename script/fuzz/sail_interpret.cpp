// The interpreter must never read or write outside its code, stacks or
// tables, whatever words it is given (a damaged compiled-code cache or saved
// state hands it such words). The input is taken as the word code, with a
// small string table and variable tables; one thread runs it from position
// 0 and one from the position the last word names, each for a bounded number
// of steps. Code that passes the load-time check runs twice, decoded and by
// the word-code stepper, and both runs must end in the same state with the
// same fault texts.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/error.h"
#include "script/bytecode.h"
#include "script/code_buffer.h"
#include "script/interpreter.h"
#include "script/thread.h"
#include "script/threaded_code.h"
#include "script/trigger.h"
#include "script/verifier.h"

namespace {

constexpr int64_t kSteps = 1500, kPiece = 16;
constexpr int32_t kFaults = 8;
constexpr int64_t kValueBlockBytes = 256 << 10;

std::string faults;
int32_t kept_faults = 0;
// Keeps the texts of the first faults; the later ones are only counted, and
// with no sink installed their texts are not formed at all.
void record_fault(const std::string& text) {
    faults.append(text).push_back('\n');
    if (++kept_faults == kFaults) korv::SetRuntimeFaultSink(nullptr);
}

// What one run leaves: the fault texts and the thread's scalar state (the
// accumulator's value only when it is an integer). Only the runs of checked
// code are compared, so only they keep their texts and give their state; the
// others give nothing.
struct trunend {
    std::string faults;
    std::array<int64_t, 8> state{};
    bool operator==(const trunend&) const = default;
    std::string text() const {
        std::string t = faults;
        for (int64_t v : state) t += std::to_string(v) + " ";
        return t;
    }
};

trunend run_from(korv::tthread& thread, int32_t start, bool checked) {
    using namespace korv;
    faults.clear();
    kept_faults = 0;
    SetRuntimeFaultSink(checked ? record_fault : nullptr);
    const int64_t first_fault = runtime_fault_count();
    korv::size_program_variables(3, 3, 3);
    // The trigger as it was made: a run may have enabled or marked it.
    *timed_triggers.front() = ttrigger{};
    timed_triggers.front()->code_position = start;
    start_thread(thread, timed_triggers.front().get());
    int64_t steps = 0;
    try {
        // Random code faults at almost every instruction: the run goes in
        // pieces and ends after a few faults, so that the work per input
        // stays small. The pieces of checked code are long enough for its
        // decoded form, which runs only where a piece holds the whole program.
        const int64_t piece = checked ? std::max<int64_t>(kPiece, code_count + 2) : kPiece;
        while (steps < kSteps && runtime_fault_count() - first_fault < kFaults && thread.active &&
               thread.wait_kind == 0)
            steps += run_thread_steps(thread, std::min<int64_t>(piece, kSteps - steps));
    } catch (const Error& e) {
        // LD_FROM_KVVAR and nesting errors are ordinary failures.
        if (checked) faults += std::string("error: ") + e.what() + "\n";
    }
    if (!checked) return {};
    const tvar& a = thread.accumulator;
    return {std::move(faults),
            {steps, thread.active, thread.code_position, thread.value_count, thread.param_count, thread.int_count,
             a.kind, a.kind == vk_int ? a.small : 0}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    // Code that doubles a list or a string at every step would take all
    // memory within the run's steps: a value's block stays small.
    static const bool limited = (set_value_block_limit(kValueBlockBytes), true);
    (void)limited;
    size_t words = size / 4;
    if (words > 4096) words = 4096;
    // The words are copied out of the input: it need not be aligned.
    static uint32_t input_words[4096];
    std::memcpy(input_words, data, words * 4);
    load_code_words(input_words, static_cast<int32_t>(words));
    add_string_constant("text");
    add_string_constant("");
    finish_string_table();
    size_program_variables(3, 3, 3);
    new_timed_trigger(nullptr, 0);
    bool verified = verify_word_code(code_buffer, code_count, tcodetables{2, 3, 3, 3}).ok;
    // One thread record for every input: its stacks are large.
    static tthread thread_record;
    tthread* thread = &thread_record;
    int32_t last = words ? static_cast<int32_t>(code_buffer[words - 1] % words) : 0;
    // Every run starts afresh (variables, trigger and thread) and no run
    // writes the code, so checked code is decoded once for both starts and
    // then run by the stepper.
    const int32_t starts[2] = {0, last};
    trunend fast[2];
    if (verified) decode_program();
    for (int i = 0; i < 2; ++i) fast[i] = run_from(*thread, starts[i], verified);
    if (verified) {
        discard_decoded_program();
        for (int i = 0; i < 2; ++i) {
            const trunend stepped = run_from(*thread, starts[i], verified);
            if (!(fast[i] == stepped)) {
                std::fprintf(stderr, "decoded run:\n%s\nstepped run:\n%s\n", fast[i].text().c_str(),
                             stepped.text().c_str());
                std::abort();
            }
        }
    }
    SetRuntimeFaultSink(nullptr);
    clear_thread(*thread);
    free_program_variables();
    free_string_table();
    free_triggers();
    return 0;
}
