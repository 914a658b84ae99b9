// The sail.txt reader must refuse or take any text without reading or
// writing outside its tables: the input is read into a prepared program of a
// fixed mission, then written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/error.h"
#include "script/builtin_call.h"
#include "script/bytecode.h"
#include "script/code_cache.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/saved_state.h"
#include "script/value.h"
#include "script/script_install.h"

namespace {
const char* const kMission = R"(var a, b; export c;
every 3 do begin a := [1, 'x', [2.5]]; Wait(10); enable; end;
every 4 do b := a;
on SailEvent(n) do c := n;
starting c := 0;)";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    // The mission is compiled and its code.bin image loaded once, as the
    // game starts a mission from its cache; after every input the program is
    // restarted as loaded, which costs a fraction of reading and checking
    // the image again.
    static const bool loaded = [] {
        SAIL_clear_globals();
        InstallScriptHooks();
        // A loaded thread may sit in a loop: a tick stays short, and so do
        // the values a loop doubles.
        set_thread_tick_budget(3000);
        set_value_block_limit(256 << 10);
        if (!SAIL_compile_sources({{"+fuzz", kMission}})) std::abort();
        const std::string image = SAIL_write_bin_image(program_variable_counts);
        SAIL_free_program();
        SAIL_load_bin_image(image, program_variable_counts);
        program_loaded = true;
        // The values the last input left are freed at exit: the leak check
        // runs after the tables' destructors, which leave their values.
        std::atexit([] { SAIL_free_program(); });
        return true;
    }();
    (void)loaded;
    SAIL_prepare_run();
    try {
        SAIL_load_state_text(std::string(reinterpret_cast<const char*>(data), size));
        program_started = true;
        SAIL_save_state_text();
        SAIL_run_tick();
    } catch (const Error&) {
        // A damaged file is an ordinary failure.
    }
    // The input's values are freed with it: the fuzzer checks for a leak
    // whenever a run leaves more blocks than it found.
    SAIL_restart_program();
    free_program_variables();
    return 0;
}
