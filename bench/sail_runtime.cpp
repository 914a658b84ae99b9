// The script machine's per-tick run against the tick of the fastest game
// speed (96 ticks per second, 10.4 ms), the saved state of a large mission,
// and a program run through the per-tick run (with its instruction budget)
// against the same program stepped directly.
#include <benchmark/benchmark.h>

#include <string>

#include "script/builtin_call.h"
#include "script/bytecode.h"
#include "script/interpreter.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/runtime_builtins.h"
#include "script/saved_state.h"
#include "script/thread.h"
#include "script/trigger.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"
#include "script/script_install.h"

using namespace korv;

namespace {

constexpr double kFastestTickMs = 1000.0 / 96.0;

void compile_or_skip(const std::string& source, benchmark::State& state) {
    SAIL_clear_globals();
    InstallScriptHooks();
    RegisterRuntimeBuiltins();
    if (!SAIL_compile_sources({{"+bench", source}})) state.SkipWithError("compile failed");
    GameTick = 0;
    SAIL_run_tick();
}

// 200 threads that wait (one of them for good), created through an event.
void start_waiting_threads(int32_t count) {
    for (int32_t i = 0; i < count; ++i) raise_event1(2, i);
}

} // namespace

static void BM_SailRunTick200Waiting50Events(benchmark::State& state) {
    compile_or_skip(R"(var total, seen;
on UnitDestroyed(u) do begin Wait(1000000000); end;
on SailEvent(n) do begin total := total + n; seen := seen ^ n; if seen > 0 then seen := []; end;
every 1 do begin total := total mod 1000; enable; end;)", state);
    start_waiting_threads(200);
    int32_t tick = 1;
    for (auto _ : state) {
        GameTick = tick++;
        SAIL_run_tick();
        for (int32_t i = 0; i < 50; ++i) raise_event1(23, i);
    }
    state.counters["threads"] = thread_count();
    state.counters["tick_budget_ms"] = kFastestTickMs;
    SAIL_free_program();
}
BENCHMARK(BM_SailRunTick200Waiting50Events)->Unit(benchmark::kMicrosecond);

namespace {
// A mission of 10,000 variables and 100 waiting threads with a few stack
// entries each.
std::string large_state_mission() {
    std::string s = "var ";
    for (int i = 1; i <= 10000; ++i) s += (i > 1 ? ", v" : "v") + std::to_string(i);
    s += ";\non UnitDestroyed(u) do var a, b; begin a := [u, 'x', 2.5]; b := u * 2; Wait(1000000); end;\n";
    return s;
}
void fill_large_state() {
    for (size_t i = 1; i < module_vars.size(); ++i) {
        if (i % 3 == 0) set_var_text(module_vars[i], "text " + std::to_string(i));
        else if (i % 3 == 1) set_var_int(module_vars[i], static_cast<int32_t>(i));
        else set_var_real(module_vars[i], static_cast<double>(i) / 7.0);
    }
    start_waiting_threads(100);
}
} // namespace

static void BM_SailStateSave100Threads10000Variables(benchmark::State& state) {
    compile_or_skip(large_state_mission(), state);
    fill_large_state();
    size_t bytes = 0;
    for (auto _ : state) bytes = SAIL_save_state_text().size();
    state.counters["bytes"] = static_cast<double>(bytes);
    SAIL_free_program();
}
BENCHMARK(BM_SailStateSave100Threads10000Variables)->Unit(benchmark::kMillisecond);

static void BM_SailStateLoad100Threads10000Variables(benchmark::State& state) {
    compile_or_skip(large_state_mission(), state);
    fill_large_state();
    std::string text = SAIL_save_state_text();
    for (auto _ : state) SAIL_load_state_text(text);
    state.counters["threads"] = thread_count();
    SAIL_free_program();
}
BENCHMARK(BM_SailStateLoad100Threads10000Variables)->Unit(benchmark::kMillisecond);

namespace {
const char* const kFib = R"(var res;
function fib(n); begin if n < 2 then result := n else result := fib(n - 1) + fib(n - 2); end;
on SailEvent(n) do res := fib(n);)";
} // namespace

// The reference: the handler's code stepped directly, without the run time.
static void BM_SailFib22Direct(benchmark::State& state) {
    compile_or_skip(kFib, state);
    auto thread = std::make_unique<tthread>();
    for (auto _ : state) {
        start_thread(*thread, event_triggers[23].get());
        set_var_int(thread->param_stack[0], 22);
        thread->param_count = 1;
        run_thread_steps(*thread, INT64_MAX);
    }
    if (var_to_int(module_vars[1]) != 17711) state.SkipWithError("wrong result");
    thread.reset();
    SAIL_free_program();
}
BENCHMARK(BM_SailFib22Direct)->Unit(benchmark::kMillisecond);

// The same through an event raise and the budgeted run of the run time.
static void BM_SailFib22ThroughRunTime(benchmark::State& state) {
    compile_or_skip(kFib, state);
    int32_t tick = 1;
    for (auto _ : state) {
        raise_event1(23, 22);
        GameTick = tick++;
        SAIL_run_tick();
    }
    if (var_to_int(module_vars[1]) != 17711) state.SkipWithError("wrong result");
    SAIL_free_program();
}
BENCHMARK(BM_SailFib22ThroughRunTime)->Unit(benchmark::kMillisecond);
