// The code.bin reader must refuse or take any bytes without reading or
// writing outside its tables; a program it takes is written again and runs
// a few ticks, each thread at most a few thousand instructions a tick.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/error.h"
#include "script/code_cache.h"
#include "script/program.h"
#include "script/runtime.h"
#include "world/sides/sides.h"
#include "script/script_install.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    static bool ready = [] {
        SAIL_clear_globals();
        InstallScriptHooks();
        set_thread_tick_budget(3000);
        return true;
    }();
    (void)ready;
    try {
        SAIL_load_bin_image(std::string(reinterpret_cast<const char*>(data), size), program_variable_counts);
        SAIL_write_bin_image(program_variable_counts);
        program_loaded = true;
        SAIL_prepare_run();
        for (int32_t t = 0; t < 3; ++t) {
            GameTick = t;
            SAIL_run_tick();
        }
    } catch (const Error&) {
        // A damaged file is an ordinary failure.
    }
    SAIL_free_program();
    GameTick = 0;
    return 0;
}
