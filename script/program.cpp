// Mission program build, cache and lifecycle.
#include "script/program.h"

#include "core/datafile.h"
#include "core/log.h"
#include "platform/error.h"
#include "script/blast_game_speed.h"
#include "script/bytecode.h"
#include "script/code_cache.h"
#include "script/compiler.h"
#include "script/event_raise.h"
#include "script/game_state.h"
#include "script/runtime.h"
#include "script/script_hash.h"
#include "script/session_info.h"
#include "script/trigger.h"
#include "script/world_names.h"
#include "world/sides/sides.h"

namespace korv {

// Builds, prepares, restarts and frees the mission program of the script machine. A program comes
// from code.bin when code_cache_is_fresh accepts it, or from a compile of the sources; both ways
// drop the old program first, then set program_loaded and end in SAIL_prepare_run. The first
// SAIL_run_tick sets program_started, and from then on preparing does nothing until the program is
// replaced or restarted. The variable counts travel from the compiler or the cache loader to the
// preparation through program_variable_counts.
TScriptSessionInfo ScriptSession;
int32_t program_variable_counts[3] = {};

namespace {
TMissionFiles data_layer_files;
TMissionFiles* mission_files = &data_layer_files;

// Threads go first because each may point to a trigger of the program. The counts are zeroed with
// it, so no later preparation sizes variables from a program that is gone.
void program_gone() {
    free_all_threads();
    FreeSailProgram();
    program_variable_counts[0] = program_variable_counts[1] = program_variable_counts[2] = 0;
    program_loaded = false;
    program_started = false;
}
} // namespace

std::optional<std::string> TMissionFiles::Load(const std::string& name) {
    std::optional<TDataBlock> block = LoadDataFile(name);
    if (!block) return std::nullopt;
    return std::string(block->begin(), block->end());
}

// Keeps only the pointer: an installed object stays the caller's and must live until another one,
// or null, replaces it.
void SetMissionFiles(TMissionFiles* files) { mission_files = files ? files : &data_layer_files; }
TMissionFiles& MissionFiles() { return *mission_files; }

std::string MissionFileName(const std::string& file) {
    return "Missions\\" + ScriptSession.mission_name + "\\" + file;
}

void SAIL_clear_globals() {
    program_gone();
    exclusive_thread = nullptr;
    resume_thread = nullptr;
    script_tick_offset = 0;
    RegisterScriptStateHash();
}

bool SAIL_compile_mission() {
    if (MissionSourceList1.empty()) {
        program_loaded = false;
        return false;
    }
    program_gone();
    std::vector<TSailSource> sources;
    for (const std::string& entry : MissionSourceList1) {
        TSailSource s{entry, ""};
        // An entry "+intro" is read from the mission's intro.src; an entry without the plus goes
        // to the compiler by name with empty text.
        if (!entry.empty() && entry[0] == '+') {
            std::string name = MissionFileName(entry.substr(1) + ".src");
            std::optional<std::string> text = mission_files->Load(name);
            // Thrown after program_gone(), so a missing source leaves no program loaded.
            if (!text) throw Error("File not found: " + name);
            s.text = std::move(*text);
        }
        sources.push_back(std::move(s));
    }
    return SAIL_compile_sources(sources, MissionSourceList2);
}

bool SAIL_compile_sources(const std::vector<TSailSource>& sources, const std::vector<std::string>& libraries) {
    program_gone();
    std::string error;
    if (!CompileSailProgram(sources, error, libraries)) {
        // A compile that fails with a message throws it; one that fails without a message only
        // gives false.
        if (!error.empty()) throw Error(error);
        return false;
    }
    // Element 0 of each list is not counted: a list of 4 entries gives 3 variables.
    program_variable_counts[0] = static_cast<int32_t>(global_vars.size()) - 1;
    program_variable_counts[1] = static_cast<int32_t>(export_vars.size()) - 1;
    program_variable_counts[2] = static_cast<int32_t>(module_vars.size()) - 1;
    program_loaded = true;
    SAIL_prepare_run();
    return true;
}

bool code_cache_is_fresh() {
    std::optional<std::string> crc = mission_files->Load(MissionFileName("crc.bin"));
    if (!crc || crc->size() < 4) return false;
    uint32_t tag = 0;
    // The tag is stored low byte first: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
    for (int i = 0; i < 4; ++i) tag |= static_cast<uint32_t>(static_cast<uint8_t>((*crc)[i])) << (8 * i);
    if (tag != kCodeCacheTag) return false;
    std::string code = MissionFileName("code.bin");
    if (!mission_files->Load(code)) return false;
    // The date of code.bin is the limit for every input below. An input of the same date still
    // counts as current; only a later one makes the cache stale.
    int64_t reference = mission_files->FileAge(code);
    std::string name;
    for (int32_t n = 0; GetMissionSourceName(n, name); ++n)
        if (mission_files->FileAge(MissionFileName(name)) > reference) return false;
    if (mission_files->FileAge("SAIL\\Prg\\Constants.dat") > reference) return false;
    return mission_files->FileAge(MissionFileName("map.txt")) <= reference;
}

bool SAIL_load_compiled_mission() {
    // Checked before program_gone(), so a stale cache leaves the present program as it is.
    if (!code_cache_is_fresh()) return false;
    program_gone();
    std::optional<std::string> bytes = mission_files->Load(MissionFileName("code.bin"));
    try {
        if (!bytes) throw Error("File not found: " + MissionFileName("code.bin"));
        SAIL_load_bin_image(*bytes, program_variable_counts);
    } catch (const Error& e) {
        DebugLog(11, MissionFileName("code.bin") + " set aside, the sources are compiled: " + e.what());
        // The load may have stopped halfway; this clears what it left, counts included, before the
        // caller compiles.
        program_gone();
        return false;
    }
    program_loaded = true;
    SAIL_prepare_run();
    return true;
}

void SAIL_prepare_run() {
    if (!program_loaded || program_started) return;
    // The triggers as loaded, for a restart.
    if (!trigger_records_kept()) keep_trigger_records();
    exclusive_thread = nullptr;
    size_program_variables(program_variable_counts[0], program_variable_counts[1], program_variable_counts[2]);
    // Must come after the records are kept above, or a restart would bring back every trigger
    // enabled instead of its flags as loaded.
    enable_all_triggers();
    ResetScriptGameState();
}

void SAIL_restart_program() {
    if (!trigger_records_kept()) return;
    // Recycles the thread records instead of freeing them. Variables keep their old values until
    // SAIL_prepare_run runs again.
    recycle_all_threads();
    restore_trigger_records();
    program_loaded = true;
    program_started = false;
}

void SAIL_free_program() { program_gone(); }

} // namespace korv
