// sailc: compiles a mission's script sources as the game does and prints the
// first compile or link error, or with --list the word code.
//
//   sailc [--list] [--run] [--bin folder] [--ticks N [--save file]] source.src...
//
// Each source is compiled as module <name> (its file name without ".src").
// --run starts the 'starting' block and prints each DebugLog argument.
// --bin writes the compiled-code cache (code.bin and crc.bin) into the
// folder, so that a mission can ship compiled.
// --ticks runs N game ticks of the script machine headless (triggers,
// waits, events of RaiseSailEvent) and prints each DebugLog argument after
// the tick it came in, then the state hash of the script machine; --save
// writes the script machine's saved state (sail.txt) after the last tick.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "script/builtin_call.h"
#include "script/builtin_library.h"
#include "script/code_cache.h"
#include "script/compiler.h"
#include "script/interpreter.h"
#include "script/listing.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/saved_state.h"
#include "script/script_hash.h"
#include "script/thread.h"
#include "script/trigger.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"
#include "script/script_install.h"

namespace {
bool tick_prefix = false;

void print_debug_log(korv::tvar&, korv::TBuiltinArgs& args) {
    if (tick_prefix) std::printf("%d: ", korv::GameTick);
    std::printf("%s\n", korv::var_to_string(args.Value(1)).c_str());
}

bool write_file(const std::string& name, const std::string& bytes) {
    std::string error;
    if (korv::platform::WriteFileAtomic(name, bytes, &error)) return true;
    std::fprintf(stderr, "sailc: cannot write %s: %s\n", name.c_str(), error.c_str());
    return false;
}
} // namespace

int main(int argc, char** argv) {
    bool list = false, run = false;
    std::string bin_folder, save_file;
    long ticks = -1;
    std::vector<korv::TSailSource> sources;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--list") {
            list = true;
            continue;
        }
        if (arg == "--run") {
            run = true;
            continue;
        }
        if ((arg == "--bin" || arg == "--ticks" || arg == "--save") && i + 1 < argc) {
            if (arg == "--bin") {
                bin_folder = argv[++i];
            } else if (arg == "--save") {
                save_file = argv[++i];
            } else {
                char* end = nullptr;
                ticks = std::strtol(argv[++i], &end, 10);
                if (!end || *end || ticks < 0) {
                    std::fprintf(stderr, "sailc: --ticks needs a count\n");
                    return 2;
                }
            }
            continue;
        }
        std::ifstream in(arg, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "sailc: cannot read %s\n", arg.c_str());
            return 2;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string name = arg.substr(arg.find_last_of('/') + 1);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".src") == 0) name.resize(name.size() - 4);
        sources.push_back({"+" + name, text});
    }
    if (sources.empty()) {
        std::fprintf(stderr, "usage: sailc [--list] [--run] [--bin folder] [--ticks N [--save file]] source.src...\n");
        return 2;
    }
    korv::SAIL_clear_globals();
    korv::InstallScriptHooks();
    korv::RegisterScriptBuiltins();
    korv::RegisterBuiltin(359, print_debug_log);
    try {
        if (!korv::SAIL_compile_sources(sources)) {
            std::printf("compile failed\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
    int rc = 0;
    if (list) std::fputs(korv::ListSailProgram().c_str(), stdout);
    if (!bin_folder.empty()) {
        if (!write_file(bin_folder + "/code.bin", korv::SAIL_write_bin_image(korv::program_variable_counts)) ||
            !write_file(bin_folder + "/crc.bin", korv::SAIL_crc_bin_image()))
            rc = 2;
    }
    if (run && korv::starting_block) {
        auto* thread = new korv::tthread;
        korv::start_thread(*thread, korv::starting_block.get());
        try {
            korv::run_thread_steps(*thread, 100000000);
        } catch (const std::exception& e) {
            std::printf("%s\n", e.what());
        }
        delete thread;
    }
    if (ticks >= 0) {
        tick_prefix = true;
        for (long t = 0; t < ticks; ++t) {
            korv::GameTick = static_cast<int32_t>(t);
            korv::SAIL_run_tick();
        }
        korv::TStateHasher h;
        korv::HashScriptMachine(h);
        std::printf("script state %016llx, %d threads\n", static_cast<unsigned long long>(h.value()),
                    korv::thread_count());
        if (!save_file.empty() && !write_file(save_file, korv::SAIL_save_state_text())) rc = 2;
    }
    korv::SAIL_free_program();
    return rc;
}
