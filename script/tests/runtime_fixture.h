#pragma once
// A script machine for the run-time tests: the program compiled from one
// source, the run-time built-ins bound, DebugLog recording its argument with
// the tick, and hooks that answer the sound and AI questions from the test.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "script/builtin_call.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/runtime_builtins.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"
#include "script/script_install.h"

namespace korv::test {

struct TRecordingHooks : TScriptRuntimeHooks {
    std::set<int32_t> playing, alive_tasks;
    std::vector<std::string> errors, queries;
    bool IsSoundPlaying(int32_t h) override { return playing.count(h) != 0; }
    bool IsMcTaskAlive(int32_t t) override { return alive_tasks.count(t) != 0; }
    void ShowScriptError(const std::string& text) override { errors.push_back(text); }
    void ShowQueryDialog(const std::string& text) override { queries.push_back(text); }
};

inline std::vector<std::string>& debug_lines() {
    static std::vector<std::string> lines;
    return lines;
}

class ScriptRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        SAIL_clear_globals();
        InstallScriptHooks();
        RegisterRuntimeBuiltins();
        RegisterBuiltin(359, [](tvar&, TBuiltinArgs& a) {
            debug_lines().push_back(std::to_string(GameTick) + ":" + var_to_string(a.Value(1)));
        });
        SetScriptRuntimeHooks(&hooks);
        debug_lines().clear();
        GameTick = 0;
    }
    void TearDown() override {
        SAIL_free_program();
        SetScriptRuntimeHooks(nullptr);
        UnregisterAllBuiltins();
        SetScriptEventHook(nullptr);
        GameTick = 0;
    }
    void compile(const std::string& source) {
        ASSERT_TRUE(SAIL_compile_sources({{"+test", source}}));
    }
    // Runs the ticks from..to (inclusive), each with its game tick.
    void ticks(int32_t from, int32_t to) {
        for (int32_t t = from; t <= to; ++t) {
            GameTick = t;
            SAIL_run_tick();
        }
    }
    std::string log() const {
        std::string s;
        for (const std::string& l : debug_lines()) s += (s.empty() ? "" : " ") + l;
        return s;
    }
    TRecordingHooks hooks;
};

} // namespace korv::test
