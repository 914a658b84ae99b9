#pragma once
// The commander's test world with the script machine: every built-in of the
// script library and of the commander bound, DebugLog recording what it is
// given and the run-time faults collected.
#include <string>
#include <vector>

#include "ai/mc_steering.h"
#include "ai/mc_task_builtins.h"
#include "ai/tests/mc_world.h"
#include "script/builtin_call.h"
#include "script/builtin_library.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/value.h"
#include "script/script_install.h"

namespace korv {

inline std::vector<std::string>& mc_script_log() {
    static std::vector<std::string> lines;
    return lines;
}
inline std::vector<std::string>& mc_script_faults() {
    static std::vector<std::string> lines;
    return lines;
}

class McScriptWorld : public McWorld {
protected:
    void SetUp() override {
        McWorld::SetUp();
        SAIL_clear_globals();
        InstallScriptHooks();
        RegisterScriptBuiltins();
        RegisterMcSteeringBuiltins();
        RegisterMcTaskBuiltins();
        RegisterBuiltin(359, [](tvar&, TBuiltinArgs& a) { mc_script_log().push_back(var_to_string(a.Value(1))); });
        SetRuntimeFaultSink([](const std::string& text) { mc_script_faults().push_back(text); });
    }
    void TearDown() override {
        SetRuntimeFaultSink(nullptr);
        SAIL_free_program();
        UnregisterAllBuiltins();
        McWorld::TearDown();
    }
    // Compiles the declarations and a starting block of the statements and
    // runs one tick; what DebugLog wrote, space-separated. The run-time
    // faults of the run are in mc_script_faults().
    std::string Run(const std::string& statements, const std::string& declarations = "") {
        mc_script_log().clear();
        mc_script_faults().clear();
        SAIL_free_program();
        SAIL_clear_globals();
        InstallScriptHooks();
        EXPECT_TRUE(SAIL_compile_sources({{"+test", declarations + " starting begin " + statements + " end;"}}));
        GameTick = 5;
        SAIL_run_tick();
        std::string s;
        for (const std::string& l : mc_script_log()) s += (s.empty() ? "" : " ") + l;
        return s;
    }
};

} // namespace korv
