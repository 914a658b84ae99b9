#pragma once
// The pre-decoded form of the loaded word code and the fast interpreter that
// runs it. Every word position of the code has a slot; the slot at an
// instruction's position holds the handler and operands of that instruction
// or of the longest common sequence starting there (a superinstruction), so
// that a jump to any instruction lands on its own slot and a position maps
// back to its word exactly. Handlers whose fast conditions do not hold (an
// operand of another kind, a full stack, a frame outside its stacks) execute
// the first instruction of their slot with the word-code stepper, so every
// fault keeps its text and position.
//
// The instruction count of a run is exact: each slot knows how many
// instructions come before it, and a taken jump corrects the count by the
// distance it skips, so the count needs no work per instruction. It is
// compared with the limit at every taken jump and after every instruction
// the stepper executes (calls, returns and built-in calls among them);
// between two such points the position only grows, so at most one
// instruction per word position runs. The run hands over to the stepper
// once the limit is within that distance, and the stepper stops at the same
// instruction as it always did.
#include <cstdint>

namespace korv {

struct tthread;

// Decodes the word code in code_buffer[0 .. code_count), which must have
// passed verify_word_code; the decoded form stays until the code changes.
void decode_program();
// Forgets the decoded form (the code buffer is being written).
void discard_decoded_program();
bool decoded_program_ready();

// Runs the thread on the decoded form while it is active, not waiting and
// at least one program length below max_steps; gives the instructions
// executed and leaves the thread's code position at the next one. Gives 0
// without running when there is no decoded form, max_steps is too small or
// the thread's position is not an instruction.
int64_t run_decoded(tthread& thread, int64_t max_steps);

} // namespace korv
