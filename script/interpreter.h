#pragma once
// The interpreter step: decodes and executes one instruction of one thread.
#include <cstdint>

namespace korv {

struct tthread;

// The thread whose instruction is executing; set at the start of every step.
extern tthread* current_thread;

// Executes the instruction at the thread's code position. Faults take their
// substitute result and the thread goes on; a code position, stack count or
// table index outside its bounds stops the thread with a run-time fault.
void execute_instruction(tthread& thread);

// Steps the thread while it is active and not waiting, at most max_steps
// instructions; gives the number of steps done.
int64_t run_thread_steps(tthread& thread, int64_t max_steps);

} // namespace korv
