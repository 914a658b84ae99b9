// sailc: compiles a mission's script sources as the game does and prints the
// first compile or link error, or with --list the word code.
//
//   sailc [--list] [--run] source.src...
//
// Each source is compiled as module <name> (its file name without ".src").
// --run starts the 'starting' block and prints each DebugLog argument.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "script/builtin_call.h"
#include "script/compiler.h"
#include "script/interpreter.h"
#include "script/listing.h"
#include "script/thread.h"
#include "script/trigger.h"

namespace {
void print_debug_log(korv::tvar&, korv::TBuiltinArgs& args) {
    std::printf("%s\n", korv::var_to_string(args.Value(1)).c_str());
}
} // namespace

int main(int argc, char** argv) {
    bool list = false, run = false;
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
        std::fprintf(stderr, "usage: sailc [--list] [--run] source.src...\n");
        return 2;
    }
    std::string error;
    if (!korv::CompileSailProgram(sources, error)) {
        std::printf("%s\n", error.empty() ? "compile failed" : error.c_str());
        return 1;
    }
    if (list) std::fputs(korv::ListSailProgram().c_str(), stdout);
    if (run && korv::starting_block) {
        korv::RegisterBuiltin(359, print_debug_log);
        auto* thread = new korv::tthread;
        korv::start_thread(*thread, korv::starting_block.get());
        try {
            korv::run_thread_steps(*thread, 100000000);
        } catch (const std::exception& e) {
            std::printf("%s\n", e.what());
        }
        delete thread;
    }
    korv::FreeSailProgram();
    return 0;
}
