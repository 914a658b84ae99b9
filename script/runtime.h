#pragma once
// The script machine at run time: the thread list and its pool, the five
// kinds of wait, exclusive mode, the script clock and the per-tick run that
// the game tick calls once in every tick.
#include <cstdint>
#include <string>

namespace korv {

struct tthread;
struct ttrigger;

// Instructions one thread may execute within one game tick. A thread that
// reaches it without waiting or ending is stopped with an error naming its
// code position; the count is the same on every machine, so the stop is too.
constexpr int64_t kThreadTickInstructionBudget = 10'000'000;
// The budget in force: kThreadTickInstructionBudget unless a fuzz target or
// test set a smaller one to bound the work of a tick.
int64_t thread_tick_budget();
void set_thread_tick_budget(int64_t instructions);

// What the run time asks of the libraries above it: the sound system for a
// speech that may still be playing, the AI for a task that may still be
// alive, the timed message lines of the built-in library, and the screen for
// script errors and questions. With nothing installed every question gets
// the "no longer" answer and nothing is shown.
class TScriptRuntimeHooks {
public:
    virtual ~TScriptRuntimeHooks() = default;
    virtual bool IsSoundPlaying(int32_t /*handle*/) { return false; }
    virtual bool IsMcTaskAlive(int32_t /*task*/) { return false; }
    // The pass over the built-in library's timed info slots; an override
    // that shows messages of its own calls it too.
    virtual void UpdateTimedMessages();
    // A script error that stopped a thread, already written to the log.
    virtual void ShowScriptError(const std::string& /*text*/) {}
    // The in-game query dialog with one message.
    virtual void ShowQueryDialog(const std::string& /*text*/) {}
};
void SetScriptRuntimeHooks(TScriptRuntimeHooks* hooks); // null: the silent default
TScriptRuntimeHooks& ScriptRuntimeHooks();

// --- Script machine state ---
extern tthread* thread_list;       // oldest first
extern tthread* exclusive_thread;  // null, or the thread that runs alone
extern tthread* resume_thread;     // null, or where a loaded game continues its pass
extern int32_t script_tick_offset; // script time = game tick + offset
extern bool program_loaded;
extern bool program_started;
extern int16_t dialogue_pause;     // ticks a thread waits after its speech ended
extern bool dialogue_skipped;      // the player skipped the running dialogue

// Script time now.
int32_t script_time();

// --- Threads ---
// A thread record from the pool, appended to the end of the list; its fields
// are not yet valid.
tthread* new_thread();
// Runs the threads from the given one to the end of the list.
void run_threads(tthread* from);
void free_finished_threads();
// Ends every thread; the records go back to the pool for the program's next
// threads (a loaded game or a restart starts its own).
void recycle_all_threads();
// Ends every thread and frees the records: the program is gone.
void free_all_threads();
int32_t thread_count();

// --- The per-tick run ---
void start_every_triggers();
void update_waiting_threads();
void SAIL_run_tick();

// --- Waits and modes, for the built-ins ---
void thread_wait(tthread& t, int32_t ticks);            // kind 1
void thread_wait_for_speech(tthread& t, int32_t sound); // kind 3, only while sync
void thread_wait_for_mc(tthread& t, int32_t task);      // kind 4
void thread_dwait(tthread& t, int32_t ticks);           // kind 5
void exclusive_on(tthread& t);
void exclusive_off();
// The dialogue and in-game modes keep the script clock: entering stores
// script time, leaving sets the offset so that it resumes from there.
void freeze_script_clock(int32_t& stored_tick);
void resume_script_clock(int32_t stored_tick);

// Stops a thread after an error, writes the text to the script log channel
// and shows it.
void stop_thread_with_error(tthread& t, const std::string& text);

} // namespace korv
