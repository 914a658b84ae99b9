// The script machine in the state hash.
#include "script/script_hash.h"

#include <cstring>

#include "script/areas.h"
#include "script/builtins/seed_builtins.h"
#include "script/bytecode.h"
#include "script/game_state.h"
#include "script/event_table.h"
#include "script/game_variable_table.h"
#include "script/runtime.h"
#include "script/thread.h"
#include "script/trigger.h"
#include "script/unit_tags.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"

namespace korv {

namespace {

// Feeds the state of the script machine into the state hash, in one fixed order. HashScriptMachine
// walks variables, triggers, threads, game variables, tags, areas and the built-ins' own state,
// with helpers for values and triggers. Pointers are never hashed themselves, since addresses
// differ between runs; presence bytes, list positions and trigger numbers stand in for them. Any
// change to the order or to what is added changes the hash.
constexpr uint32_t kScriptHashSection = 20;

// The kind goes in first, so the integer 0 and an empty string differ. Lengths go in before
// contents, which keeps the strings "ab", "c" apart from "a", "bc".
void hash_value(TStateHasher& h, const tvar& v) {
    h.Add(v.kind);
    switch (v.kind) {
    case vk_int: h.Add(v.small); break;
    case vk_real: {
        // The bits are hashed rather than the number, so 0.0 and -0.0 count as different.
        uint64_t bits;
        std::memcpy(&bits, &v.real, sizeof bits);
        h.Add(bits);
        break;
    }
    case vk_ref: h.Add(v.area), h.Add(v.small), h.Add(v.frame); break;
    case vk_string:
        h.Add(v.small);
        if (v.small > 0) h.Bytes(v.str->bytes, static_cast<size_t>(v.small));
        break;
    case vk_list: {
        h.Add(v.small);
        const tvar* items = list_items(v);
        for (int32_t i = 0; i < v.small; ++i) hash_value(h, items[i]);
        break;
    }
    default: break;
    }
}

void hash_trigger(TStateHasher& h, const ttrigger* t) {
    // The presence byte keeps an empty event slot distinct from a trigger that is disabled and
    // unmarked.
    h.Add(static_cast<uint8_t>(t != nullptr));
    if (t) h.Add(t->enabled), h.Add(t->mark);
}

// Where a thread's trigger is: timed k, -1 starting, -2 final, 100 + event, 0 none.
int32_t trigger_place(const ttrigger* t) {
    if (!t) return 0;
    if (t == starting_block.get()) return -1;
    if (t == final_block.get()) return -2;
    // Event slot 3 gives 103.
    for (int32_t e = 1; e <= kEventSlots; ++e)
        if (event_triggers[e].get() == t) return 100 + e;
    return timed_trigger_number(t);
}

// Gives the position in thread_list counted from 0, so the third thread is 2. A null pointer
// matches no entry and gives -1.
int32_t thread_index(const tthread* which) {
    int32_t i = 0;
    for (const tthread* t = thread_list; t; t = t->next, ++i)
        if (t == which) return i;
    return -1;
}

} // namespace

void HashScriptMachine(TStateHasher& h) {
    h.Add(program_loaded), h.Add(program_started), h.Add(code_count);
    for (const auto* table : {&global_vars, &export_vars, &module_vars}) {
        h.Add(static_cast<uint32_t>(table->size()));
        for (const tvar& v : *table) hash_value(h, v);
    }
    // The blocks are left out: the 'starting' block runs once and a loaded
    // game disables it, the 'final' block never runs.
    h.Add(static_cast<uint32_t>(timed_triggers.size()));
    for (const auto& t : timed_triggers) hash_trigger(h, t.get());
    for (int32_t e = 1; e <= kEventSlots; ++e) hash_trigger(h, event_triggers[e].get());
    int32_t threads = 0;
    // Inactive records are hashed as well, with their active flag, although a saved game leaves
    // them out.
    for (const tthread* t = thread_list; t; t = t->next, ++threads) {
        h.Add(t->active), h.Add(t->code_position), h.Add(t->wait_kind), h.Add(t->wait_counter);
        h.Add(t->wait_handle), h.Add(t->sync), h.Add(trigger_place(t->trigger));
        hash_value(h, t->accumulator);
        h.Add(t->param_count), h.Add(t->value_count), h.Add(t->int_count);
        // The second bound keeps the loop inside the array should a count ever exceed the stack
        // size.
        for (int32_t i = 0; i < t->param_count && i < kThreadStackSize; ++i) hash_value(h, t->param_stack[i]);
        for (int32_t i = 0; i < t->value_count && i < kThreadStackSize; ++i) hash_value(h, t->value_stack[i]);
        for (int32_t i = 0; i < t->int_count && i < kThreadStackSize; ++i) h.Add(t->int_stack[i]);
    }
    // The count follows the threads because it is found by walking the list.
    h.Add(threads);
    h.Add(thread_index(exclusive_thread)), h.Add(thread_index(resume_thread));
    h.Add(script_tick_offset), h.Add(dialogue_pause), h.Add(dialogue_skipped);
    // In a multiplayer game every machine plays its own side: your_side (2)
    // is the machine's, not the game's, and stays out.
    for (int32_t n = 1; n <= kGameVariableCount; ++n)
        if (!game_variable_read_only(n) && !(n == 2 && MultiplayerGame != 0)) hash_value(h, get_game_variable(n));
    // Called once after the last get_game_variable, as in SAIL_save_state_text.
    free_game_variable_result();
    h.Add(static_cast<uint32_t>(UnitTagList.size()));
    for (const TUnitTag& t : UnitTagList) h.Add(t.unit), h.Add(t.tag);
    h.Add(AreaCount);
    for (int32_t n = 1; n <= AreaCount; ++n) {
        const tarea* a = GetArea(n);
        if (!a) continue;
        h.Add(static_cast<uint32_t>(a->name.size()));
        h.Bytes(a->name.data(), a->name.size());
        h.Add(a->colour), h.Add(a->mark_colour), h.Add(a->visible), h.Add(a->shortcut);
        h.Add(a->bounds.left), h.Add(a->bounds.top), h.Add(a->bounds.right), h.Add(a->bounds.bottom);
        // This byte tells an area without a bitmap from one whose bitmap data follows.
        h.Add(static_cast<uint8_t>(a->bitmap != nullptr));
        if (a->bitmap) {
            const tareabitmap& b = *a->bitmap;
            h.Add(b.x0), h.Add(b.y0), h.Add(b.width), h.Add(b.height);
            h.Bytes(b.bytes.data(), b.bytes.size());
        }
    }
    // The order of the entries counts, so the same shortcuts in other places give another hash.
    h.AddArray(AreaShortcuts);
    // What the built-ins keep beside the game variables: the creation
    // values no variable shows, the score counters and the info slots.
    const TScriptGameState& s = ScriptGameState;
    h.Add(s.uc_life), h.Add(s.hc_crawl), h.Add(s.hc_speaker), h.Add(s.bc_base), h.Add(s.bc_extra);
    h.Add(s.hc_extra_is_experience), h.AddArray(s.hc_skill_extra);
    h.AddArray(s.side_score), h.Add(s.exclamations_off);
    for (const TInfoSlot& slot : InfoSlots) {
        // The text's length goes in before its bytes, so text cannot shift unnoticed from one slot
        // to the next.
        h.Add(slot.ticks), h.Add(static_cast<uint32_t>(slot.text.size()));
        h.Bytes(slot.text.data(), slot.text.size());
    }
}

// Must be called before hashing for the script machine to take part; the section number identifies
// its share.
void RegisterScriptStateHash() { RegisterStateHashExtension(kScriptHashSection, HashScriptMachine); }

} // namespace korv
