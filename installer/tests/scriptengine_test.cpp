/*
 * Runs small compiled scripts through the setup thread and checks which lines ran, where the run
 * stopped and which stored forms are refused. ScriptTest::Load saves the lines and reads them back
 * into Globals().CompiledLines, so a script passes the loader's checks before Run starts it. The
 * delete command is replaced by a recorder that appends its line index to gRan, and the tests
 * compare that list with the expected order. SetUp clears gRan once, so a test with several
 * scripts clears it before each.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "installer/commands.h"
#include "installer/complines.h"
#include "installer/setupthread.h"
#include "installer/startup.h"
#include "setup_fixture.h"

namespace korv::setup {
namespace {

using namespace testing;
namespace fs = std::filesystem;


std::vector<int32_t> gRan;

// Stands for a command: notes the line it ran.
struct TRecordingCommand : TCommandClass {
    explicit TRecordingCommand(int32_t n) : TCommandClass(n) {}
    void Execute(int32_t line) override { gRan.push_back(line); }
};

TCompLine Line(int32_t command, std::vector<std::string> params = {}) {
    TCompLine l;
    l.Command = command;
    l.Params = std::move(params);
    return l;
}

class ScriptTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        gRan.clear();
        // Has to follow the base's SetUp, where RegisterCommands fills the list. The recorder then
        // stands in for the real delete, so the scripts can name files freely.
        CommandList().Replace(kDelete, std::make_unique<TRecordingCommand>(kDelete));
        Globals().SetupInfo.InstallDir = temp_ / "install/";
    }
    // Source lines are the lines' own indexes, as the build writes them.
    void Load(std::vector<TCompLine> lines) {
        // Only commands numbered above 0 get their own index; labels (0) and lines numbered -1 get
        // -1.
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i].SourceLine = lines[i].Command > 0 ? static_cast<int32_t>(i) : -1;
        const std::vector<uint8_t> bytes = TCompLines{lines}.SaveToBuffer();
        std::string why;
        // A badly written test script fails here with the loader's reason. The failed ASSERT
        // returns from Load only, not from the test.
        ASSERT_TRUE(Globals().CompiledLines.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), &why))
            << why;
    }
    static void Run() {
        Globals().ProgramCounter = -1;
        TSetupThread::RunScript();
    }
};

TEST_F(ScriptTest, LinesRoundTripThroughTheStoredForm) {
    const std::vector<TCompLine> lines = {Line(-1), Line(0, {"start"}), Line(kDelete, {"$INSTDIR\\a.txt"}),
                                          Line(kGoto, {"1"})};
    Load(lines);
    ASSERT_EQ(Globals().CompiledLines.Lines.size(), 4u);
    EXPECT_EQ(Globals().CompiledLines.Lines[2].Params, std::vector<std::string>{"$INSTDIR\\a.txt"});
    EXPECT_EQ(Globals().CompiledLines.Lines[2].SourceLine, 2);
    const std::vector<uint8_t> single = TCompLines{{Line(-1)}}.SaveToBuffer();
    // Two bytes of line count come first, then four each for the command and the source line, both
    // -1, and from offset 10 on the parameter count, here zero.
    EXPECT_EQ(single, (std::vector<uint8_t>{1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST_F(ScriptTest, DamagedCompiledLinesAreRefused) {
    const auto stored = [](std::vector<TCompLine> lines) { return TCompLines{lines}.SaveToBuffer(); };
    TCompLine wrongSource = Line(kDelete, {"x"});
    wrongSource.SourceLine = 0; // line 0 holds no delete
    TCompLine sourceOut = Line(kDelete, {"x"});
    sourceOut.SourceLine = 5;
    // Gives a line the source index it really has, so that the damage named in a case is the only
    // one.
    const auto own = [](TCompLine l, int32_t i) {
        l.SourceLine = i;
        return l;
    };
    std::vector<uint8_t> cut = stored({own(Line(kDelete, {"abc"}), 0)});
    cut.pop_back();
    std::vector<uint8_t> extra = stored({Line(-1)});
    extra.push_back(0);
    std::vector<uint8_t> hugeParams = stored({Line(-1)});
    hugeParams[10] = 0xFF; // parameter count 255 with no texts after it
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty block", {}},
        {"line count beyond the block", {5, 0, 1, 2, 3}},
        {"command 33", stored({own(Line(33, {"x"}), 0)})},
        {"command -2", stored({own(Line(-2), 0)})},
        {"source line holding another command", stored({Line(-1), wrongSource})},
        {"source line outside the script", stored({Line(-1), sourceOut})},
        {"too few parameters for writeregstr", stored({own(Line(9, {"HKCU", "k", "v"}), 0)})},
        {"file without its group", stored({own(Line(kFile, {"game"}), 0)})},
        {"goto past the end", stored({own(Line(kGoto, {"2"}), 0), Line(0, {"x"})})},
        {"goto below -1", stored({own(Line(kGoto, {"-2"}), 0)})},
        {"iffileexists target past the end", stored({own(Line(kIfFileExists, {"a", "-1", "9"}), 0)})},
        {"messagebox target past the end", stored({own(Line(kMessageBox, {"t", "c", "3", "-1"}), 0)})},
        {"text cut short", cut},
        {"bytes after the last line", extra},
        {"parameter count beyond the block", hugeParams},
    };
    for (const auto& c : cases) {
        TCompLines lines;
        // A line is put in first to show that a refused block leaves the list empty and not as it
        // was.
        lines.Lines.push_back(Line(-1));
        std::string why;
        EXPECT_FALSE(lines.LoadFromBuffer(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &why)) << c.what;
        EXPECT_TRUE(lines.Lines.empty()) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // An unresolved label name is no jump and loads.
    TCompLines ok;
    const std::vector<uint8_t> unresolved = stored({own(Line(kGoto, {"nowhere"}), 0)});
    EXPECT_TRUE(ok.LoadFromBuffer(unresolved.data(), static_cast<uint32_t>(unresolved.size())));
    TCompLines tooMany;
    // The line count is stored in two bytes, so 65535 is the most it can hold. 65536 would wrap to
    // zero; saving throws instead.
    tooMany.Lines.resize(65536);
    EXPECT_THROW(tooMany.SaveToBuffer(), Error);
}

// A script of one line is not run at all, while the two-line script of the worker thread test runs
// both. The end of the run still makes the install folder and, with BuildUninstaller set, writes
// the log named LogPrefix plus install.log.
TEST_F(ScriptTest, SingleLineScriptRunsNothingButStillFinishes) {
    Globals().SetupInfo.BuildUninstaller = 1;
    Globals().SetupInfo.LogPrefix = "K_";
    Load({Line(kDelete, {"a"})});
    Run();
    EXPECT_TRUE(gRan.empty());
    EXPECT_TRUE(fs::is_directory(temp_ / "install"));
    EXPECT_TRUE(fs::is_regular_file(temp_ / "install/K_install.log"));
}

TEST_F(ScriptTest, FailureOnLineFiveOfTenStopsTheRun) {
    Globals().SetupInfo.BuildUninstaller = 1;
    std::vector<TCompLine> lines;
    for (int i = 0; i < 10; ++i)
        lines.push_back(i == 5 ? Line(kFailure) : Line(kDelete, {"x"}));
    Load(lines);
    Run();
    EXPECT_EQ(gRan, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(Globals().StopFlag);
    EXPECT_EQ(Globals().ProgramCounter, 5);
    EXPECT_TRUE(fs::is_regular_file(temp_ / "install/install.log"));
    TUninstallList saved;
    ASSERT_EQ(saved.LoadFromFile(temp_ / "install", ""), TLogLoad::Loaded);
    EXPECT_EQ(saved.Folders().back(), temp_ / "install/");
}

// For goto and iffileexists the target is the label's own line and the run continues behind it:
// goto 5 runs 6, and a missing file with targets 2 and 3 runs 4. A messagebox target is itself the
// next line, so 5 runs 5 and 6. Goto 3 in a four-line script continues at 4, which is past the
// end.
TEST_F(ScriptTest, Jumps) {
    const struct {
        const char* what;
        std::vector<TCompLine> lines;
        std::vector<int32_t> ran;
    } cases[] = {
        {"goto the last line's label ends the run",
         {Line(kGoto, {"3"}), Line(kDelete, {"x"}), Line(kDelete, {"x"}), Line(0, {"end"})},
         {}},
        {"goto -1 does nothing", {Line(kGoto, {"-1"}), Line(kDelete, {"x"})}, {1}},
        {"numeric goto 5 continues with line 6",
         {Line(kGoto, {"5"}), Line(kDelete, {"x"}), Line(-1), Line(-1), Line(-1), Line(kDelete, {"x"}),
          Line(kDelete, {"x"})},
         {6}},
        {"messagebox OK continues with the label line 5",
         {Line(kMessageBox, {"Go on?", "Setup", "5", "-1"}), Line(kDelete, {"x"}), Line(-1), Line(-1), Line(-1),
          Line(kDelete, {"x"}), Line(kDelete, {"x"})},
         {5, 6}},
        {"iffileexists of a missing file takes the second label",
         {Line(kIfFileExists, {"$INSTDIR\\missing", "2", "3"}), Line(kDelete, {"x"}), Line(kDelete, {"x"}),
          Line(kDelete, {"x"}), Line(kDelete, {"x"})},
         {4}},
        {"iffileexists with -1 labels does not jump",
         {Line(kIfFileExists, {"$INSTDIR\\missing", "-1", "-1"}), Line(kDelete, {"x"})},
         {1}},
    };
    for (const auto& c : cases) {
        gRan.clear();
        Load(c.lines);
        Run();
        EXPECT_EQ(gRan, c.ran) << c.what;
    }
    // The first label when the file exists.
    fs::create_directories(temp_ / "install");
    WriteBytes(temp_ / "install/here", "1");
    gRan.clear();
    Load({Line(kIfFileExists, {"$INSTDIR\\here", "2", "-1"}), Line(kDelete, {"x"}), Line(kDelete, {"x"}),
          Line(kDelete, {"x"})});
    Run();
    EXPECT_EQ(gRan, std::vector<int32_t>{3});
}

TEST_F(ScriptTest, WorkerThreadRunsAndReportsExceptions) {
    Load({Line(kDelete, {"a"}), Line(kDelete, {"b"})});
    {
        TSetupThread thread;
        thread.RunAndWait();
        EXPECT_FALSE(thread.Running());
    }
    EXPECT_EQ(gRan, (std::vector<int32_t>{0, 1}));

    // An exception from a command must not leave the worker thread. It is reported with the stage
    // name Setup Thread in front, and the program is then ended with code 1.
    struct TThrowing : TCommandClass {
        TThrowing() : TCommandClass(kDelete) {}
        void Execute(int32_t) override { throw Error("disk full"); }
    };
    CommandList().Replace(kDelete, std::make_unique<TThrowing>());
    // Static, so that the lambdas can reach them without a capture.
    static std::string reported;
    static int ended = -1;
    SetSetupErrorHook([](const std::string& stage, const std::string& text) { reported = stage + ": " + text; });
    SetEndProgramHook([](int code) { ended = code; });
    {
        TSetupThread thread;
        thread.RunAndWait();
    }
    SetSetupErrorHook(nullptr);
    SetEndProgramHook(nullptr);
    EXPECT_EQ(reported, "Setup Thread: disk full");
    EXPECT_EQ(ended, 1);
}

// The result is indexed by group number and is true where an archive update uses the group, false
// for plain files. Groups 1 to 4 give five entries, since index 0 is there but used by no line.
TEST_F(ScriptTest, GroupKindTable) {
    Load({Line(kFile, {"a", "1"}), Line(-1), Line(kFile, {"b", "2"}), Line(kVfsUpdate, {"c", "x.vfs", "3"}),
          Line(0, {"l"}), Line(kKvpUpdate, {"d", "pw", "Data1.kvp", "4"})});
    EXPECT_EQ(BuildGroupKinds(), (std::vector<bool>{false, false, false, true, true}));
    Load({Line(kFile, {"a", "1"}), Line(kFile, {"b", "2"}), Line(kKvpUpdate, {"d", "pw", "Data1.kvp", "3"})});
    EXPECT_EQ(BuildGroupKinds(), (std::vector<bool>{false, false, false, true}));
}

// Commands run from 1 to 32, so 0 and 33 must give null. Among the rows, kind 1 is the file
// command and kind 2 the two archive updates. There is no fixture here, so the test registers the
// commands itself.
TEST(CommandTable, NumbersKeywordsAndKinds) {
    RegisterCommands();
    ASSERT_EQ(CommandList().Count(), 32u);
    const struct {
        int32_t n;
        const char* keyword;
        uint8_t kind;
        uint8_t build;
    } cases[] = {{1, "goto", 0, 0},       {2, "name", 0, 1},           {7, "file", 1, 0},
                 {11, "kvpupdate", 2, 0}, {19, "failure", 0, 0},       {24, "prefix", 0, 1},
                 {29, "writeregstr_url", 0, 0}, {30, "vfsupdate", 2, 0}, {32, "execute", 0, 0}};
    for (const auto& c : cases) {
        const TCommandClass* cmd = CommandList().ByNumber(c.n);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->Keyword, c.keyword);
        EXPECT_EQ(cmd->GroupKind(), c.kind) << c.keyword;
        EXPECT_EQ(cmd->CompileOnly, c.build) << c.keyword;
    }
    EXPECT_EQ(CommandList().ByNumber(0), nullptr);
    EXPECT_EQ(CommandList().ByNumber(33), nullptr);
}

} // namespace
} // namespace korv::setup
