// The script machine against the same algorithms in Lua 5.4, run in the
// same process on the same iterations (the Lua versions are in
// bench/sail_lua/): a counting loop, recursive calls, building and reading a
// list, string concatenation; and the compile time of a generated
// 10,000-line mission. The counter x_lua is the script machine's processor
// time over Lua's, lua_ms Lua's time per iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "script/bytecode.h"
#include "script/code_cache.h"
#include "script/compiler.h"
#include "script/interpreter.h"
#include "script/thread.h"
#include "script/threaded_code.h"
#include "script/trigger.h"
#include "script/verifier.h"

using namespace korv;

namespace {

// Processor time of the process (the benchmark runs on one thread), so that
// the ratio to Lua holds on a machine that other work shares.
struct bench_clock {
    using duration = std::chrono::duration<double, std::micro>;
    static duration now() { return duration(1e6 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC); }
};

// One Lua script, loaded once and run as often as asked with one argument.
class TLuaScript {
public:
    TLuaScript(const std::string& file, std::string arg) : arg_(std::move(arg)) {
        state_ = luaL_newstate();
        luaL_openlibs(state_);
        std::string path = std::string(KORV_SAIL_LUA_DIR) + "/" + file;
        if (luaL_loadfile(state_, path.c_str()) != LUA_OK) {
            error_ = lua_tostring(state_, -1);
            return;
        }
        chunk_ = luaL_ref(state_, LUA_REGISTRYINDEX);
    }
    ~TLuaScript() { lua_close(state_); }
    TLuaScript(const TLuaScript&) = delete;
    TLuaScript& operator=(const TLuaScript&) = delete;

    // Runs the script; false with the error text kept when it fails.
    bool Run() {
        if (!error_.empty()) return false;
        lua_rawgeti(state_, LUA_REGISTRYINDEX, chunk_);
        int args = 0;
        if (!arg_.empty()) {
            lua_pushstring(state_, arg_.c_str());
            args = 1;
        }
        if (lua_pcall(state_, args, 0, 0) != LUA_OK) {
            error_ = lua_tostring(state_, -1);
            return false;
        }
        return true;
    }
    const std::string& Error() const { return error_; }

private:
    lua_State* state_ = nullptr;
    int chunk_ = LUA_NOREF;
    std::string arg_;
    std::string error_;
};

void compile_or_die(const std::string& source, benchmark::State& state) {
    std::string error;
    if (!CompileSailProgram({{"+bench", source}}, error)) state.SkipWithError(error.c_str());
}

// Runs the 'starting' block to its end once per iteration (module variable
// 1 holds the result), and after it, outside the measured time, the Lua
// version of the same algorithm.
void run_program(benchmark::State& state, const std::string& source, int32_t expected, const std::string& lua_file,
                 const std::string& lua_arg = "") {
    compile_or_die(source, state);
    TLuaScript lua(lua_file, lua_arg);
    auto thread = std::make_unique<tthread>();
    int64_t steps = 0;
    bench_clock::duration sail_time{}, lua_time{};
    for (auto _ : state) {
        auto t0 = bench_clock::now();
        start_thread(*thread, starting_block.get());
        steps += run_thread_steps(*thread, INT64_MAX);
        auto t1 = bench_clock::now();
        state.PauseTiming();
        bool ok = lua.Run();
        auto t2 = bench_clock::now();
        state.ResumeTiming();
        sail_time += t1 - t0;
        lua_time += t2 - t1;
        if (!ok) {
            state.SkipWithError(("Lua: " + lua.Error()).c_str());
            break;
        }
    }
    if (var_to_int(module_vars[1]) != expected) state.SkipWithError("wrong result");
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    if (lua_time.count() > 0) {
        state.counters["x_lua"] = static_cast<double>(sail_time.count()) / static_cast<double>(lua_time.count());
        state.counters["lua_ms"] =
            std::chrono::duration<double, std::milli>(lua_time).count() / static_cast<double>(state.iterations());
    }
    thread.reset();
    FreeSailProgram();
}

} // namespace

static void BM_SailCountingLoop(benchmark::State& state) {
    run_program(state, R"(var res;
starting var i, s; begin
  i := 0; s := 0;
  while i < 1000000 do begin s := s + i * 3 mod 7; i := i + 1; end;
  res := s;
end;)", 2999997, "counting_loop.lua");
}
BENCHMARK(BM_SailCountingLoop)->Unit(benchmark::kMillisecond);

static void BM_SailFib27(benchmark::State& state) {
    run_program(state, R"(var res;
function fib(n); begin if n < 2 then result := n else result := fib(n - 1) + fib(n - 2); end;
starting res := fib(27);)", 196418, "fib27.lua");
}
BENCHMARK(BM_SailFib27)->Unit(benchmark::kMillisecond);

static void BM_SailList(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::string count = std::to_string(n);
    int64_t sum = static_cast<int64_t>(n) * (n + 1) / 2;
    run_program(state, "var res;\nstarting var l, i, x, s; begin\n  l := [];\n  for i := 1 to " + count +
                           " do l := l ^ i;\n  for x in l do s := s + x;\n  res := s;\nend;",
                static_cast<int32_t>(sum), "list.lua", count);
}
// Lists are values, but copies share their storage until one of them
// changes, and an append to the copy that sees every element grows the
// storage in place, so building a list element by element is linear.
BENCHMARK(BM_SailList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_SailListExpression(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::string count = std::to_string(n);
    int64_t sum = 0;
    for (int i = 1; i <= n; ++i) sum += i % 1000;
    run_program(state, "var res;\nstarting var l, i, x, s; begin\n  l := [];\n  for i := 1 to " + count +
                           " do l := l ^ (i mod 1000);\n  for x in l do s := s + x;\n  res := s;\nend;",
                static_cast<int32_t>(sum), "list_expression.lua", count);
}
// The same with an expression appended in place of a local.
BENCHMARK(BM_SailListExpression)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_SailConcat(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::string count = std::to_string(n);
    run_program(state, "var res;\nstarting var i, s; begin\n  s := '';\n  for i := 1 to " + count +
                           " do s := s & 'x';\n  res := s;\nend;",
                n, "concat.lua", count);
}
// Appending to a string that no other value sees grows it in place: the
// time per character stays the same as the string grows (Lua copies the
// string at every step).
BENCHMARK(BM_SailConcat)->Arg(20000)->Arg(80000)->Arg(320000)->Unit(benchmark::kMillisecond);

// A mission of 10,000 lines: 996 functions of ten lines each (comments and
// blank lines included, as missions have them), and triggers, an event
// handler and a 'starting' block that call them.
static std::string generated_mission() {
    std::string s;
    for (int c = 0; c < 30; ++c) s += "// generated mission, line " + std::to_string(c + 1) + "\n";
    s += "var total, names;\nexport shared;\n";
    for (int f = 0; f < 996; ++f) {
        std::string n = std::to_string(f);
        s += "{ helper " + n + " }\nfunction f" + n + "(a, b);\nvar i;\nbegin\n";
        s += "  i := a + b;\n  if i > " + n + " then\n    result := i\n";
        s += "  else result := Rand(1, i);\nend;\n\n";
    }
    s += "every 0$2 trigger total > 1 do\nbegin\n  total := f1(total, 2) + f2(shared, 3);\nend;\n";
    s += "on UnitDestroyed(u) do\n  names := names union [u];\n";
    s += "starting begin\n  total := 1;\n  shared := [1, 'x', 2.5];\nend;\n";
    return s;
}

static void BM_SailCompile10000Lines(benchmark::State& state) {
    std::string source = generated_mission();
    int lines = 0;
    for (char c : source) lines += c == '\n';
    for (auto _ : state) {
        std::string error;
        if (!CompileSailProgram({{"+mission", source}}, error)) state.SkipWithError(error.c_str());
    }
    state.counters["lines"] = lines;
    state.counters["words"] = code_count;
    FreeSailProgram();
}
BENCHMARK(BM_SailCompile10000Lines)->Unit(benchmark::kMillisecond);

// Loading the same mission from its compiled-code cache, against the compile
// above.
static void BM_SailCodeBinLoad10000Lines(benchmark::State& state) {
    std::string error;
    if (!CompileSailProgram({{"+mission", generated_mission()}}, error)) state.SkipWithError(error.c_str());
    int32_t counts[3] = {static_cast<int32_t>(global_vars.size()) - 1, static_cast<int32_t>(export_vars.size()) - 1,
                         static_cast<int32_t>(module_vars.size()) - 1};
    std::string image = SAIL_write_bin_image(counts);
    for (auto _ : state) SAIL_load_bin_image(image, counts);
    state.counters["bytes"] = static_cast<double>(image.size());
    FreeSailProgram();
}
BENCHMARK(BM_SailCodeBinLoad10000Lines)->Unit(benchmark::kMillisecond);

// The load-time check of the same mission's word code.
static void BM_SailVerify10000Lines(benchmark::State& state) {
    std::string error;
    if (!CompileSailProgram({{"+mission", generated_mission()}}, error)) state.SkipWithError(error.c_str());
    tcodetables tables{static_cast<int32_t>(string_table.size()) - 1, static_cast<int32_t>(global_vars.size()) - 1,
                       static_cast<int32_t>(export_vars.size()) - 1, static_cast<int32_t>(module_vars.size()) - 1};
    for (auto _ : state) {
        tverifyresult r = verify_word_code(code_buffer, code_count, tables);
        if (!r.ok) state.SkipWithError(r.message.c_str());
        benchmark::DoNotOptimize(r.ok);
    }
    state.counters["words"] = code_count;
    FreeSailProgram();
}
BENCHMARK(BM_SailVerify10000Lines)->Unit(benchmark::kMillisecond);

// What a load does before the mission runs: the check and the decoding into
// the interpreter's threaded form.
static void BM_SailVerifyAndDecode10000Lines(benchmark::State& state) {
    std::string error;
    if (!CompileSailProgram({{"+mission", generated_mission()}}, error)) state.SkipWithError(error.c_str());
    tcodetables tables{static_cast<int32_t>(string_table.size()) - 1, static_cast<int32_t>(global_vars.size()) - 1,
                       static_cast<int32_t>(export_vars.size()) - 1, static_cast<int32_t>(module_vars.size()) - 1};
    for (auto _ : state) {
        tverifyresult r = verify_word_code(code_buffer, code_count, tables);
        if (!r.ok) state.SkipWithError(r.message.c_str());
        decode_program();
        benchmark::DoNotOptimize(decoded_program_ready());
    }
    state.counters["words"] = code_count;
    FreeSailProgram();
}
BENCHMARK(BM_SailVerifyAndDecode10000Lines)->Unit(benchmark::kMillisecond);
