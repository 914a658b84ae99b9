// The per-tick run of the script machine.
#include "script/runtime.h"

#include <exception>
#include <memory>
#include <vector>

#include "core/log.h"
#include "script/builtin_call.h"
#include "script/interpreter.h"
#include "script/thread.h"
#include "script/trigger.h"
#include "script/world_names.h"
#include "world/sides/sides.h"

namespace korv {

tthread* thread_list = nullptr;
tthread* exclusive_thread = nullptr;
tthread* resume_thread = nullptr;
int32_t script_tick_offset = 0;
bool program_loaded = false;
bool program_started = false;
int16_t dialogue_pause = 0;
bool dialogue_skipped = false;

namespace {

constexpr TLogChannel kScriptLogChannel = 11;

TScriptRuntimeHooks silent_hooks;
TScriptRuntimeHooks* runtime_hooks = &silent_hooks;

tthread* thread_tail = nullptr;
// Records of freed threads, reused by new_thread so that a running mission
// allocates no thread records once its busiest tick has passed.
std::vector<std::unique_ptr<tthread>> thread_pool;
// Ticks of the run, so that every thread's instruction count restarts with
// each tick.
uint32_t run_serial = 1;

void recycle(tthread* t) {
    clear_thread(*t);
    t->trigger = nullptr;
    t->next = nullptr;
    if (t == exclusive_thread) exclusive_thread = nullptr;
    if (t == resume_thread) resume_thread = nullptr;
    // A routine of the built-in library called later, outside any built-in
    // call, must not report against a thread that is gone.
    if (t == builtin_caller) builtin_caller = nullptr;
    thread_pool.emplace_back(t);
}

// A trigger's place in the sources, for the texts of run-time stops.
std::string trigger_place(const tthread& t) {
    if (!t.trigger) return "";
    return " (trigger of source " + std::to_string(t.trigger->source_file) + " line " +
           std::to_string(t.trigger->source_line) + ")";
}

int64_t tick_budget = kThreadTickInstructionBudget;

void run_one(tthread& t) {
    if (t.tick_serial != run_serial) {
        t.tick_serial = run_serial;
        t.tick_steps = 0;
    }
    try {
        t.tick_steps += run_thread_steps(t, tick_budget - t.tick_steps);
    } catch (const std::exception& e) {
        stop_thread_with_error(t, "Script error at " + std::to_string(t.code_position) + trigger_place(t) +
                                      ": " + e.what());
        return;
    }
    if (t.active && t.wait_kind == 0) {
        const std::string text = runtime_fault_text(&t, "thread ran " + std::to_string(tick_budget) +
                                                            " instructions in one tick without waiting, stopped" +
                                                            trigger_place(t));
        stop_thread_with_error(t, text);
    }
}

} // namespace

int64_t thread_tick_budget() { return tick_budget; }
void set_thread_tick_budget(int64_t instructions) { tick_budget = instructions; }

void SetScriptRuntimeHooks(TScriptRuntimeHooks* hooks) { runtime_hooks = hooks ? hooks : &silent_hooks; }
TScriptRuntimeHooks& ScriptRuntimeHooks() { return *runtime_hooks; }

int32_t script_time() {
    return static_cast<int32_t>(static_cast<uint32_t>(GameTick) + static_cast<uint32_t>(script_tick_offset));
}

tthread* new_thread() {
    std::unique_ptr<tthread> t;
    if (!thread_pool.empty()) {
        t = std::move(thread_pool.back());
        thread_pool.pop_back();
    } else {
        t = std::make_unique<tthread>();
    }
    tthread* p = t.release();
    p->next = nullptr;
    if (thread_tail) thread_tail->next = p;
    else thread_list = p;
    thread_tail = p;
    return p;
}

void stop_thread_with_error(tthread& t, const std::string& text) {
    t.active = false;
    DebugLog(kScriptLogChannel, text);
    runtime_hooks->ShowScriptError(text);
}

void run_threads(tthread* from) {
    for (tthread* t = from; t; t = t->next) {
        if (!t->active) continue;
        if (exclusive_thread && exclusive_thread != t) continue;
        run_one(*t);
    }
}

void free_finished_threads() {
    tthread** link = &thread_list;
    thread_tail = nullptr;
    while (tthread* t = *link) {
        if (t->active) {
            thread_tail = t;
            link = &t->next;
        } else {
            *link = t->next;
            recycle(t);
        }
    }
}

void recycle_all_threads() {
    while (tthread* t = thread_list) {
        thread_list = t->next;
        recycle(t);
    }
    thread_tail = nullptr;
    exclusive_thread = nullptr;
    resume_thread = nullptr;
}

void free_all_threads() {
    recycle_all_threads();
    thread_pool.clear();
}

int32_t thread_count() {
    int32_t n = 0;
    for (const tthread* t = thread_list; t; t = t->next) ++n;
    return n;
}

void start_every_triggers() {
    if (exclusive_thread) return;
    int64_t now = script_time();
    for (auto& trig : timed_triggers) {
        if (!trig->enabled) continue;
        // A period of 0 or below, which the compiler accepts, fires as 1.
        int64_t period = trig->period > 0 ? trig->period : 1;
        int64_t since = now - trig->start;
        if (since > 0 && since % period == 0) start_thread(*new_thread(), trig.get());
    }
}

void update_waiting_threads() {
    for (tthread* t = thread_list; t; t = t->next) {
        if (exclusive_thread && exclusive_thread != t) continue;
        if (t->wait_kind == 0) continue;
        bool ended = false;
        switch (t->wait_kind) {
        case 1: ended = --t->wait_counter <= 0; break;
        case 2: ended = !runtime_hooks->IsSoundPlaying(t->wait_handle); break;
        case 3:
        case 5: {
            bool run_out = --t->wait_counter <= 0;
            ended = dialogue_skipped || run_out;
            break;
        }
        case 4: ended = !runtime_hooks->IsMcTaskAlive(t->wait_handle); break;
        default: ended = true; break; // a kind no built-in sets ends at once
        }
        if (!ended) continue;
        if (t->wait_kind == 3) {
            t->wait_kind = 2;
        } else if (t->wait_kind == 2 && dialogue_pause > 0) {
            t->wait_kind = 1;
            t->wait_counter = dialogue_pause;
        } else {
            t->wait_kind = 0;
        }
    }
}

void SAIL_run_tick() {
    if (!program_loaded) return;
    ++run_serial;
    if (!program_started) {
        program_started = true;
        build_unit_ident_list();
        // A loaded game has run its 'starting' block already (its thread, if
        // still running, came with the saved threads).
        if (starting_block && starting_block->enabled) start_thread(*new_thread(), starting_block.get());
    }
    if (!resume_thread || resume_thread->wait_kind != 0) {
        if (GameTick != 0) start_every_triggers();
        update_waiting_threads();
        run_threads(thread_list);
    } else {
        run_threads(resume_thread);
    }
    // A loaded game continues its interrupted pass once; after that pass
    // the thread is one of the others, so timers and waits go on.
    resume_thread = nullptr;
    if (exclusive_thread && !exclusive_thread->active) exclusive_thread = nullptr;
    runtime_hooks->UpdateTimedMessages();
    free_finished_threads();
}

void thread_wait(tthread& t, int32_t ticks) {
    t.wait_kind = 1;
    t.wait_counter = ticks;
}

void thread_wait_for_speech(tthread& t, int32_t sound) {
    if (!t.sync) return;
    t.wait_kind = 3;
    t.wait_counter = 5;
    t.wait_handle = sound;
}

void thread_wait_for_mc(tthread& t, int32_t task) {
    t.wait_kind = 4;
    t.wait_handle = task;
}

void thread_dwait(tthread& t, int32_t ticks) {
    t.wait_kind = 5;
    t.wait_counter = ticks;
}

void exclusive_on(tthread& t) { exclusive_thread = &t; }
void exclusive_off() { exclusive_thread = nullptr; }

void freeze_script_clock(int32_t& stored_tick) { stored_tick = script_time(); }

void resume_script_clock(int32_t stored_tick) {
    script_tick_offset = static_cast<int32_t>(static_cast<uint32_t>(stored_tick) - static_cast<uint32_t>(GameTick));
}

} // namespace korv
