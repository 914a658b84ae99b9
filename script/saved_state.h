#pragma once
// The script machine's state in a saved game (sail.txt): the script's
// variables by name, the writable game variables, the fingerprints of the
// code, the trigger flags, every running thread with its stacks and wait,
// and the unit tags.
#include <string>

#include "script/value.h"

namespace korv {

// The text of the message shown when the saved threads belong to other code.
extern const char* const kIncompatibleScriptMessage;

// One value as its lines, appended to out.
void save_value(std::string& out, const tvar& value);

std::string SAIL_save_state_text();
// Reads a sail.txt text into the prepared program. A malformed file raises
// korv::Error naming the line ("sail.txt line N: ..."); the threads read so
// far are dropped.
void SAIL_load_state_text(const std::string& text);

// The file forms: written atomically (temporary file, then rename); errors
// raise korv::Error.
void SAIL_save_state(const std::string& path);
void SAIL_load_state(const std::string& path);

} // namespace korv
