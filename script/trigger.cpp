// Trigger tables of the program.
#include "script/trigger.h"

#include <utility>

namespace korv {

// Owns the trigger records of a program and the module entries they point to. Each record sits
// behind its own unique_ptr, so the raw pointers handed out stay valid while the lists grow. A
// snapshot pairs a record's address with a copy of its fields, and restoring writes the copies
// back into the same objects, so the records must still exist at that point.
std::vector<std::unique_ptr<ttrigger>> timed_triggers;
std::unique_ptr<ttrigger> event_triggers[kEventSlots + 1];
std::unique_ptr<ttrigger> starting_block, final_block, campaign_block;
std::vector<std::unique_ptr<tmoduleentry>> module_entries;

namespace {
// The kept trigger records, in definition order, with the trigger each
// belongs to.
bool records_kept = false;
std::vector<std::pair<ttrigger*, ttrigger>> kept_records;
} // namespace

ttrigger* new_timed_trigger(tmoduleentry* module, int32_t code_position) {
    auto t = std::make_unique<ttrigger>();
    t->module = module;
    t->code_position = code_position;
    timed_triggers.push_back(std::move(t));
    return timed_triggers.back().get();
}

tmoduleentry* add_module_entry(tscope* scope) {
    auto m = std::make_unique<tmoduleentry>();
    m->scope = scope;
    module_entries.push_back(std::move(m));
    return module_entries.back().get();
}

void free_module_entries() {
    // The timed triggers and blocks outlive the entries, so their plain pointers are cleared
    // before the entries are destroyed.
    for (auto& t : timed_triggers) t->module = nullptr;
    for (auto* b : {&starting_block, &final_block, &campaign_block})
        if (*b) (*b)->module = nullptr;
    module_entries.clear();
}

void enable_all_triggers() {
    for (auto& t : timed_triggers) t->enabled = true;
    for (auto& t : event_triggers)
        if (t) t->enabled = true;
}

void keep_trigger_records() {
    kept_records.clear();
    auto keep = [](ttrigger* t) {
        // Absent blocks and empty event slots are skipped, so a restore has no null target.
        if (t) kept_records.emplace_back(t, *t);
    };
    keep(starting_block.get());
    keep(final_block.get());
    keep(campaign_block.get());
    for (auto& t : timed_triggers) keep(t.get());
    for (auto& t : event_triggers) keep(t.get());
    records_kept = true;
}

bool trigger_records_kept() { return records_kept; }

void restore_trigger_records() {
    for (auto& [trigger, kept] : kept_records) *trigger = kept;
}

void free_triggers() {
    // The copies go first, since their raw pointers would dangle once the owners are cleared.
    records_kept = false;
    kept_records.clear();
    timed_triggers.clear();
    for (auto& t : event_triggers) t.reset();
    starting_block.reset();
    final_block.reset();
    campaign_block.reset();
}

int32_t timed_trigger_number(const ttrigger* trigger) {
    for (size_t k = 0; k < timed_triggers.size(); ++k)
        if (timed_triggers[k].get() == trigger) return static_cast<int32_t>(k) + 1;
    return 0;
}

} // namespace korv
