#pragma once
// The program's one loop, run once for the application and again, nested,
// for every modal form: per pass the error slots, then one window message,
// or one frame followed by the update of every visible form.
#include <cstdint>
#include <functional>

namespace korv {

class TDXControl;
class TDXForm;

// The frame procedure the loop calls when no message waits; false = nothing
// could be drawn (minimised), the loop then waits for the next message.
// The display's IdleFrame unless a test gives its own.
extern std::function<bool()> IdleProcedure;

// form: null for the application loop, else the modal form whose
// ModalResult ends it. Returns the quit code when WM_QUIT ended it, else 0.
// A WM_QUIT seen by a nested loop ends the enclosing loops too.
int32_t RunMessageLoop(TDXForm* form);
// True once a loop has taken WM_QUIT.
bool ApplicationTerminated();
// Forgets WM_QUIT (tests, a second run of the application loop).
void ResetApplicationTerminated();

void ProcessVisibleForms();
// Frees the hidden auto-free controls below the control, searching only visible children.
void FreeHiddenAutoFree(TDXControl* control);

} // namespace korv
