#pragma once
// A script machine over the command tests' world: the sample rules, a small
// map with objects under fixed numbers, the built-in families bound, DebugLog
// recording its argument, run-time faults recorded, and the lines the script
// queued read back in order.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "behaviour/tests/command_world.h"
#include "script/builtin_call.h"
#include "script/builtin_library.h"
#include "script/game_state.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/script_install.h"

namespace korv::test {

inline std::vector<std::string>& script_log() {
    static std::vector<std::string> lines;
    return lines;
}
inline std::vector<std::string>& script_faults() {
    static std::vector<std::string> faults;
    return faults;
}

class ScriptWorld : public CommandWorld {
protected:
    void SetUp() override {
        CommandWorld::SetUp();
        SAIL_clear_globals();
        InstallScriptHooks();
        ResetScriptGameState();
        RegisterScriptBuiltins();
        RegisterBuiltin(359, [](tvar&, TBuiltinArgs& a) { script_log().push_back(var_to_string(a.Value(1))); });
        SetRuntimeFaultSink([](const std::string& text) { script_faults().push_back(text); });
        script_log().clear();
        script_faults().clear();
    }
    void TearDown() override {
        SAIL_free_program();
        UnregisterAllBuiltins();
        SetRuntimeFaultSink(nullptr);
        ResetScriptGameState();
        CommandWorld::TearDown();
    }

    // Runs the statements once at the game tick, after the declarations.
    void Run(const std::string& statements, int32_t tick = 5, const std::string& declarations = "") {
        SAIL_free_program();
        SAIL_clear_globals();
        InstallScriptHooks();
        ASSERT_TRUE(SAIL_compile_sources({{"+test", declarations + " starting begin " + statements + " end;"}})) << statements;
        GameTick = tick;
        SAIL_run_tick();
    }
    // The lines queued since the last call, in posting order.
    static std::vector<std::string> Posted() {
        std::vector<std::string> out;
        tcommandstring line;
        while (PopDueCommand(line, kCommandLineMax)) out.push_back(line.Str());
        return out;
    }
    // The text DebugLog gives for one expression, run on its own.
    std::string Eval(const std::string& expr) {
        script_log().clear();
        Run("DebugLog(" + expr + ");");
        return Log();
    }
    struct TEvalCase {
        const char* expr;
        const char* result;
    };
    // Every expression of the table in order, each against its text.
    void CheckEvals(std::initializer_list<TEvalCase> cases) {
        for (const TEvalCase& c : cases) EXPECT_EQ(Eval(c.expr), c.result) << c.expr;
    }
    static std::string Log() {
        std::string s;
        for (const std::string& l : script_log()) s += (s.empty() ? "" : " ") + l;
        return s;
    }
    // A line of the command interpreter's own fixture set by name.
    static std::string InterpreterFixture(const std::string& name) {
        static const std::map<std::string, std::string> lines = [] {
            std::map<std::string, std::string> m;
            std::ifstream in(std::string(KORV_SOURCE_DIR) + "/behaviour/tests/data/command_lines.txt",
                             std::ios::binary);
            std::string row;
            while (std::getline(in, row)) {
                const size_t tab = row.find('\t');
                if (tab != std::string::npos) m[row.substr(0, tab)] = row.substr(tab + 1);
            }
            return m;
        }();
        const auto it = lines.find(name);
        return it != lines.end() ? it->second : "<no fixture " + name + ">";
    }
};

} // namespace korv::test
