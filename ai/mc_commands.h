#pragma once
// The task table in a saved game: the section MC_COMMANDS of the save
// stream, registries first so that the tasks bound to them find them.
#include <cstdint>

namespace korv {

// Writes the whole section into the open save stream.
void SaveMcCommands();
// Reads the section body after its keyword into a reset table. A damaged
// section raises SaveLoadError and leaves the table reset.
void LoadMcCommands();

void SaveMcTask(int32_t slot);
void LoadMcTask(int32_t slot);

} // namespace korv
