// The script corpus: every source under data/compile compiles to its
// expected listing, every source under data/errors fails with its expected
// error text, and every source under data/run prints its expected output
// when its 'starting' block runs with the test built-ins.
//
// A corpus file may hold several sources, each starting with a line
// "{#source NAME}" (a brace comment, so the file still reads as one source);
// "{#source -NAME}" marks a disabled one, which is skipped.
// Setting KORV_REGENERATE=1 rewrites the expected files from the results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/error.h"
#include "script/builtin_call.h"
#include "script/bytecode.h"
#include "script/compiler.h"
#include "script/game_variable_table.h"
#include "script/interpreter.h"
#include "script/listing.h"
#include "script/thread.h"
#include "script/trigger.h"
#include "script/verifier.h"

using namespace korv;
namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<TSailSource> split_sources(const fs::path& p) {
    std::string text = read_file(p);
    const std::string mark = "{#source ";
    if (text.compare(0, mark.size(), mark) != 0) return {{"+" + p.stem().string(), text}};
    std::vector<TSailSource> sources;
    size_t at = 0;
    while (at < text.size()) {
        size_t close = text.find('}', at);
        std::string name = text.substr(at + mark.size(), close - at - mark.size());
        size_t next = text.find("\n" + mark, close);
        size_t end = next == std::string::npos ? text.size() : next + 1;
        // "{#source -NAME}" is a disabled source of the list.
        sources.push_back({name[0] == '-' ? name : "+" + name, text.substr(close + 1, end - close - 1)});
        at = end;
    }
    return sources;
}

std::vector<fs::path> corpus(const char* folder) {
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(fs::path(KORV_TEST_DATA_DIR) / folder))
        if (e.path().extension() == ".src") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

void check_expected(const fs::path& src, const char* ext, const std::string& actual) {
    fs::path expected = src;
    expected.replace_extension(ext);
    if (std::getenv("KORV_REGENERATE")) {
        std::ofstream(expected, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(fs::exists(expected)) << expected;
    EXPECT_EQ(read_file(expected), actual) << src;
}

std::string output;

void test_debug_log(tvar&, TBuiltinArgs& args) { output += var_to_string(args.Value(1)) + "\n"; }
void test_msg(tvar&, TBuiltinArgs& args) { throw Error(args.Str(1)); }
void test_set_tag(tvar& result, TBuiltinArgs& args) { set_var_int(result, args.Int(1) * 100 + args.Int(2)); }
void test_is_selected(tvar& result, TBuiltinArgs& args) { copy_var(result, args.List(1)); }
void test_fault(const std::string& text) { output += "fault: " + text + "\n"; }

// Game variables kept in a table of their own.
class TestGameVariables : public TGameVariableHooks {
public:
    ~TestGameVariables() override {
        for (tvar& v : values) finalize_var(v);
    }
    void Read(int32_t n, tvar& result) override { copy_var(result, values[n]); }
    void Write(int32_t n, const tvar& value) override { copy_var(values[n], value); }
    tvar values[kGameVariableCount + 1];
};

} // namespace

TEST(SailCorpus, CompilesToExpectedListings) {
    for (const fs::path& src : corpus("compile")) {
        std::string error;
        ASSERT_TRUE(CompileSailProgram(split_sources(src), error)) << src << ": " << error;
        check_expected(src, ".expected", ListSailProgram());
        // What the compiler writes always passes the load-time check.
        tcodetables tables{static_cast<int32_t>(string_table.size()) - 1, static_cast<int32_t>(global_vars.size()) - 1,
                           static_cast<int32_t>(export_vars.size()) - 1, static_cast<int32_t>(module_vars.size()) - 1};
        tverifyresult checked = verify_word_code(code_buffer, code_count, tables);
        EXPECT_TRUE(checked.ok) << src << ": " << checked.message;
    }
    FreeSailProgram();
}

// A compile takes the records (uses, fix-ups, scopes, identifiers) that
// earlier compiles gave back: after other programs and failed compiles, each
// source lists as it did before.
TEST(SailCorpus, CompilesAlikeAfterOtherCompiles) {
    std::vector<fs::path> sources = corpus("compile");
    const std::vector<fs::path> failing = corpus("errors");
    std::vector<std::string> listings;
    for (const fs::path& src : sources) {
        std::string error;
        ASSERT_TRUE(CompileSailProgram(split_sources(src), error)) << src << ": " << error;
        listings.push_back(ListSailProgram());
    }
    for (size_t k = sources.size(); k-- > 0;) {
        std::string error;
        EXPECT_FALSE(CompileSailProgram(split_sources(failing[k % failing.size()]), error));
        ASSERT_TRUE(CompileSailProgram(split_sources(sources[k]), error)) << sources[k] << ": " << error;
        EXPECT_EQ(listings[k], ListSailProgram()) << sources[k];
    }
    FreeSailProgram();
}

TEST(SailCorpus, ReportsExpectedErrors) {
    for (const fs::path& src : corpus("errors")) {
        std::string error;
        EXPECT_FALSE(CompileSailProgram(split_sources(src), error)) << src;
        check_expected(src, ".expected", error + "\n");
        EXPECT_EQ(code_count, 0) << "a failed compile leaves no program";
    }
}

TEST(SailCorpus, RunsWithTestBuiltins) {
    RegisterBuiltin(359, test_debug_log);
    RegisterBuiltin(100, test_msg);
    RegisterBuiltin(109, test_set_tag);
    RegisterBuiltin(306, test_is_selected);
    SetRuntimeFaultSink(test_fault);
    TestGameVariables game_variables;
    SetGameVariableHooks(&game_variables);
    for (const fs::path& src : corpus("run")) {
        output.clear();
        std::string error;
        ASSERT_TRUE(CompileSailProgram(split_sources(src), error)) << src << ": " << error;
        ASSERT_TRUE(starting_block) << src;
        auto thread = std::make_unique<tthread>();
        start_thread(*thread, starting_block.get());
        try {
            run_thread_steps(*thread, 10000000);
            EXPECT_FALSE(thread->active) << src << " did not end";
        } catch (const Error& e) {
            output += std::string("error: ") + e.what() + "\n";
        }
        check_expected(src, ".out", output);
    }
    SetRuntimeFaultSink(nullptr);
    SetGameVariableHooks(nullptr);
    free_game_variable_result();
    UnregisterAllBuiltins();
    FreeSailProgram();
}
