#pragma once
// The mission's program and its lifecycle: taken from the mission's
// compiled-code cache when that is current, otherwise compiled from the
// mission's sources; prepared to run, started by the first script tick,
// freed when the game ends.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "script/compiler.h"

namespace korv {

// The files of a mission as the script machine reads them. The default reads
// through the game's data-file layer, which knows no file dates (every date
// is 0, so a cache with its tag counts as current); the session installs one
// that has them.
class TMissionFiles {
public:
    virtual ~TMissionFiles() = default;
    virtual std::optional<std::string> Load(const std::string& name);
    // The file's date as a number that grows with time; 0 when unknown.
    virtual int64_t FileAge(const std::string& /*name*/) { return 0; }
};
void SetMissionFiles(TMissionFiles* files); // null: the data-file layer
TMissionFiles& MissionFiles();

// The variable counts of the loaded program (GLOBAL, EXPORT, MODULE).
extern int32_t program_variable_counts[3];

// Empties the whole script machine (the one-time game set-up) and installs
// the event raise and the world's names.
void SAIL_clear_globals();
// Compiles the enabled sources of the mission (ScriptSession.mission_name,
// the source list MissionSourceList1). An empty source list leaves no
// program and gives false; compile and link errors are raised.
bool SAIL_compile_mission();
// The same over sources in hand (tools, tests): compiles, loads and prepares.
bool SAIL_compile_sources(const std::vector<TSailSource>& sources, const std::vector<std::string>& libraries = {});
bool code_cache_is_fresh();
// Loads the cache when it is current. A damaged code.bin is set aside (the
// reason is logged) and false tells the caller to compile instead.
bool SAIL_load_compiled_mission();
// Allocates the variables, enables every trigger and resets the script
// game state, once per loaded program that has not started.
void SAIL_prepare_run();
// Takes a prepared program back to where it was before it was first
// prepared: no threads, every trigger's flags and mark as loaded, not
// started (a sail.txt that said NOT_COMPILED is forgotten). With
// SAIL_prepare_run after it, the program is as a fresh load of the same code
// leaves it, without reading and checking the code again.
void SAIL_restart_program();
void SAIL_free_program();

// "Missions\" + mission + "\" + file.
std::string MissionFileName(const std::string& file);

} // namespace korv
