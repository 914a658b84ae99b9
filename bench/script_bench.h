#pragma once
// What the script benchmarks share: a program compiled from one source with
// every built-in family bound, its starting block run at tick 0.
#include <benchmark/benchmark.h>

#include <string>

#include "script/builtin_library.h"
#include "script/program.h"
#include "script/runtime.h"
#include "world/sides/sides.h"
#include "script/script_install.h"

namespace korv::bench {

inline void CompileScript(const std::string& source, benchmark::State& state) {
    SAIL_free_program();
    SAIL_clear_globals();
    InstallScriptHooks();
    RegisterScriptBuiltins();
    if (!SAIL_compile_sources({{"+bench", source}})) state.SkipWithError("compile failed");
    GameTick = 0;
    SAIL_run_tick();
}

} // namespace korv::bench
