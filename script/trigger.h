#pragma once
// Trigger records: the run-time entry points of a program (timed triggers,
// event handlers and the 'starting', 'final' and 'campaign' blocks), and the
// module entries the compiler keeps while it compiles.
#include <cstdint>
#include <memory>
#include <vector>

namespace korv {

struct tscope;

struct tmoduleentry {
    tscope* scope = nullptr;
};

struct ttrigger {
    int32_t code_position = 0;
    int32_t mark = 0;
    int32_t period = 1;
    int32_t start = 0;
    bool enabled = true;
    int32_t source_file = 0;
    int32_t source_line = 0;
    tmoduleentry* module = nullptr;
};

constexpr int32_t kEventSlots = 62;

// Timed triggers in definition order.
extern std::vector<std::unique_ptr<ttrigger>> timed_triggers;
// Slot n (1..62) holds the handler of script event n, or null.
extern std::unique_ptr<ttrigger> event_triggers[kEventSlots + 1];
extern std::unique_ptr<ttrigger> starting_block, final_block, campaign_block;
extern std::vector<std::unique_ptr<tmoduleentry>> module_entries;

ttrigger* new_timed_trigger(tmoduleentry* module, int32_t code_position);
tmoduleentry* add_module_entry(tscope* scope);
void free_module_entries();
void enable_all_triggers();
// Keeps a copy of every trigger record (flags, mark, position) as it is now;
// restore_trigger_records puts the copies back. free_triggers forgets them.
void keep_trigger_records();
bool trigger_records_kept();
void restore_trigger_records();
void free_triggers();
// 1.. for the k-th timed trigger in list order, 0 for any other trigger.
int32_t timed_trigger_number(const ttrigger* trigger);

} // namespace korv
