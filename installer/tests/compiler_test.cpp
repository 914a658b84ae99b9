/*
 * Compiles short scripts from text and checks the lines, file groups and setup record that result.
 * The fixture points a TCompiler at temporary source and tool folders; a test fills these first,
 * calls CompileText and then reads the compiler's members. Lines are counted from 0, and so are
 * groups: group 0 holds the language file, and folders named by the script get groups from 1 on.
 */
#include <gtest/gtest.h>

#include "installer/compiler.h"
#include "installer/digitscramble.h"
#include "setup_fixture.h"

namespace korv::setup {
namespace {

using namespace testing;

// Holds one compiler for each test. The error cases create their own instead, because they compile
// several scripts.
class CompilerTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        c_.BaseFolder = temp_ / "src";
        c_.ToolFolder = temp_ / "tool";
    }
    // A group that does not exist gives the same empty list as a group without files, so an empty
    // result alone does not prove that the group is there.
    std::vector<std::string> Names(uint16_t group) const {
        std::vector<std::string> out;
        if (group < c_.Files.Groups.size())
            for (const auto& f : c_.Files.Groups[group].Files)
                out.push_back(f.ArchiveName);
        return out;
    }
    TCompiler c_;
};

TEST_F(CompilerTest, ScriptBecomesLinesGroupsAndRecord) {
    WriteBytes(temp_ / "src/game/top.txt", "t");
    WriteBytes(temp_ / "src/game/a/deep/x.txt", "x");
    WriteBytes(temp_ / "src/game/b.txt", "b");
    WriteBytes(temp_ / "tool/languages/install/english.wri", "w");
    const std::string script = "; comment\n"
                               "name \"Korvath Demo\"\n"
                               "prefix Korv\n"
                               "uninstallpages uninstall\n"
                               "language install\\english\n"
                               "file game \"sub dir\"\n"
                               "label end\n"
                               "messagebox Text Caption end 0\n"
                               "file missing\n";
    ASSERT_TRUE(c_.CompileText(script)) << c_.ErrorText;
    const auto& l = c_.Lines.Lines;
    // Comments and build-time lines keep their place as lines that do nothing. That way a line's
    // index equals its place in the script, and jump targets can be stored as plain indexes.
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[0].Command, -1);
    EXPECT_EQ(l[1].Command, -1); // build-time lines do nothing at run time
    EXPECT_EQ(l[4].Command, 18);
    // The compiler appends the number of the file group, here 1, so the quoted folder stays one
    // parameter and the group comes last.
    EXPECT_EQ(l[5].Params, (std::vector<std::string>{"game", "sub dir", "1"}));
    EXPECT_EQ(l[5].SourceLine, 5);
    EXPECT_EQ(l[6].Command, 0);
    EXPECT_EQ(l[7].Params, (std::vector<std::string>{"Text", "Caption", "6", "-1"}));
    // A source folder that does not exist is no error: the command still gets its own group
    // number, and the group has no files.
    EXPECT_EQ(l[8].Params.back(), "2");
    // Breadth first, names in order within a folder.
    EXPECT_EQ(Names(1), (std::vector<std::string>{"b.txt", "top.txt", "a\\deep\\x.txt"}));
    // The language file is stored under a marked name made from the script's spelling, not from
    // the path of the .wri file.
    EXPECT_EQ(Names(0), (std::vector<std::string>{"LANGUAGE-install\\english"}));
    EXPECT_TRUE(Names(2).empty());
    EXPECT_EQ(c_.SetupInfo.SetupTitle, "Korvath Demo");
    // The prefix gains an underscore and then also begins the name of the uninstaller.
    EXPECT_EQ(c_.SetupInfo.LogPrefix, "Korv_");
    EXPECT_EQ(c_.SetupInfo.UninstallExeName, "Korv_Uninstall.exe");
    EXPECT_EQ(c_.SetupInfo.BuildUninstaller, 1);
    // The result is what the installer loads.
    const std::vector<uint8_t> bytes = c_.Lines.SaveToBuffer();
    TCompLines back;
    std::string why;
    EXPECT_TRUE(back.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), &why)) << why;
}

TEST_F(CompilerTest, LabelsFirstForGotoLastForTargets) {
    const std::string script = "goto again\n"             // 0
                               "iffileexists f again 0\n" // 1
                               "label again\n"            // 2
                               "goto 1\n"                 // 3
                               "label AGAIN\n";           // 4
    ASSERT_TRUE(c_.CompileText(script)) << c_.ErrorText;
    EXPECT_EQ(c_.Lines.Lines[0].Params[0], "2");
    EXPECT_EQ(c_.Lines.Lines[1].Params, (std::vector<std::string>{"f", "4", "-1"}));
    EXPECT_EQ(c_.Lines.Lines[3].Params[0], "1"); // a number naming no label stays a line index
}

TEST_F(CompilerTest, ErrorsNameTheLine) {
    const struct {
        const char* script;
        const char* error;
        int32_t line;
    } cases[] = {
        {"label a\n\ngoto nowhere\n", "Label not found - nowhere", 2},
        {"messagebox t c x 0\n", "Label not found - x", 0},
        {"\nfrobnicate x\n", "unknown command \"frobnicate\"", 1},
        {"writeregstr HKCU k v\n", "\"writeregstr\" needs 4 parameters", 0},
        {"kvpupdate src pw\n", "\"kvpupdate\" needs 3 parameters", 0},
        {"label\n", "a label needs a name", 0},
        {"goto 7\n", "", 0},
    };
    for (const auto& c : cases) {
        // A fresh compiler for each script keeps lines and errors of one case out of the next.
        TCompiler compiler;
        EXPECT_FALSE(compiler.CompileText(c.script)) << c.script;
        if (*c.error) {
            EXPECT_EQ(compiler.ErrorText, c.error) << c.script;
            EXPECT_EQ(compiler.ErrorLine, c.line) << c.script;
        } else {
            EXPECT_FALSE(compiler.ErrorText.empty()) << c.script;
        }
    }
}

TEST_F(CompilerTest, UpdateGroupsOfOnePakMergeAndPasswordsAreScrambled) {
    WriteBytes(temp_ / "src/u1/textures.kvp", "first");
    WriteBytes(temp_ / "src/u1/only1.txt", "1");
    WriteBytes(temp_ / "src/u2/TEXTURES.kvp", "second");
    WriteBytes(temp_ / "src/u2/only2.txt", "2");
    const std::string script = "kvpupdate u1 secret Data1.KVP\n"
                               "kvpupdate u2 secret data1.kvp\n"
                               "vfsupdate u1 game.vfs\n"
                               "file u1\n"
                               "file u1\n"
                               "kvpofficial Data1.KVP word 1\n";
    ASSERT_TRUE(c_.CompileText(script)) << c_.ErrorText;
    // Both commands name the same pak apart from case, so their files share group 1. TEXTURES.kvp
    // from u2 replaces textures.kvp from u1 at its old position, and only2.txt is added at the
    // end.
    EXPECT_EQ(Names(1), (std::vector<std::string>{"only1.txt", "TEXTURES.kvp", "only2.txt"}));
    EXPECT_EQ(c_.Files.Groups[1].Files[1].SourcePath, temp_ / "src/u2/TEXTURES.kvp");
    // The merged group leaves its number behind without files, so the groups after it are still 3,
    // 4 and 5.
    EXPECT_TRUE(Names(2).empty());
    EXPECT_EQ(c_.Files.Groups[1].Name, "data1.kvp");
    EXPECT_EQ(Names(3).size(), 2u);
    EXPECT_EQ(Names(4).size(), 2u); // file groups are never merged
    EXPECT_EQ(Names(5).size(), 2u);
    const auto& l = c_.Lines.Lines;
    // The password is scrambled at build time with the key the installer uses to undo it, so the
    // compiled line does not hold the plain word.
    EXPECT_EQ(l[0].Params[1], DigitScramble(PasswordKey(), "secret"));
    EXPECT_NE(l[0].Params[1], "secret");
    EXPECT_EQ(l[0].Params.back(), "1");
    EXPECT_EQ(l[5].Params[1], DigitScramble(PasswordKey(), "word"));
}

} // namespace
} // namespace korv::setup
