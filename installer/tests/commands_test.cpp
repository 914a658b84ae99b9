/*
 * Runs script commands mostly one at a time and checks what they leave behind: files, registry
 * values, desktop entries, captions, message boxes and the uninstall list. CommandTest prepares
 * the global state; its Run puts a single line into the compiled script, executes it and hands the
 * line back. Commands within one test share that global state, so a later call often relies on
 * what an earlier one created. The token test at the end needs no fixture, since it only splits
 * text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "installer/archiveupdater.h"
#include "installer/digitscramble.h"
#include "installer/setupregistry.h"
#include "installer/shelllink.h"
#include "installer/splittoken.h"
#include "platform/codepage.h"
#include "setup_fixture.h"

namespace korv::setup {
namespace {

using namespace testing;
namespace fs = std::filesystem;


// Stands in for the language file: text 21 is simply "S21", so a caption shows which id was used.
// Text 17 alone carries a placeholder, which the copy command has to fill with the file name.
std::string Texts(int32_t id) { return "S" + std::to_string(id) + (id == 17 ? " <%FILENAME%>" : ""); }

// Turns each call into one line of text, so a test can compare the order, the arguments and the
// number of calls in a single check.
struct TRecordingUpdater : TArchiveUpdater {
    std::vector<std::string> Calls;
    // The answer UpdateVfs gives. A test sets it to false to play an archive that was not found.
    bool VfsFound = true;
    void UpdateGamePak(const std::string& pak, const std::string& password, uint16_t group) override {
        Calls.push_back("pak " + pak + " " + password + " " + std::to_string(group));
    }
    void SetOfficial(const std::string& pak, const std::string& word, bool official) override {
        Calls.push_back("official " + pak + " " + word + " " + (official ? "1" : "0"));
    }
    void DuplicateEntry(const std::string& pak, const std::string& a, const std::string& b) override {
        Calls.push_back("dup " + pak + " " + a + " " + b);
    }
    bool UpdateVfs(const std::string& archive, uint16_t group, bool close) override {
        Calls.push_back("vfs " + archive + " " + std::to_string(group) + (close ? " close" : ""));
        return VfsFound;
    }
    void EndOfScript() override { Calls.push_back("end"); }
};

// Supplies the language hook, the folders and the labels that commands reach through Globals, and
// takes the hooks away again afterwards.
class CommandTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        SetLanguageStringHook(Texts);
        Globals().SetupInfo.InstallDir = temp_ / "inst/";
        Globals().ProgramsOverride = temp_ / "apps/";
        // Globals holds pointers to the fixture's own labels, so the tests can read from Captions
        // what a command showed.
        Globals().StatusLabel = &status_;
        Globals().FinishText = &finish_;
    }
    void TearDown() override {
        // The updater is a local object of the test body and no longer exists here, so the pointer
        // to it must go before anything can call it.
        SetArchiveUpdater(nullptr);
        SetLanguageStringHook(nullptr);
        SetupTest::TearDown();
    }
    // Runs one command as line 0 of a script; returns the line afterwards.
    TCompLine Run(int32_t command, std::vector<std::string> params) {
        TCompLine l;
        l.Command = command;
        l.Params = std::move(params);
        l.SourceLine = 0;
        // Replaces the whole script, so nothing of an earlier line remains; what carries over
        // between runs is the global state, the registry and the disk.
        Globals().CompiledLines.Lines = {l};
        CommandList().ByNumber(command)->Execute(0);
        // Returned as a copy after execution, because a command may change its own parameters, as
        // rmdir does.
        return Globals().CompiledLines.Lines[0];
    }
    static std::string Setting(const std::u16string& key, const std::u16string& name) {
        const auto v = platform::Registry().QueryValue(key, name);
        return v ? platform::Utf16ToCp1252(platform::RegValueUnits(*v)) : "<none>";
    }
    // The number in each entry is its file group, which the file command names in its last
    // parameter. A failed ASSERT leaves only this helper, not the calling test.
    void OpenPayload(const std::vector<TEntry>& entries) {
        BuildPayload(temp_ / "payload.bin", "", entries);
        ASSERT_TRUE(Globals().Payload.OpenPayload(temp_ / "payload.bin", false, false));
    }

    // The list keeps paths with macros put back in, so the path is contracted the same way before
    // the search.
    static bool Recorded(const std::string& path) {
        const auto& f = UninstallList().Files();
        return std::find(f.begin(), f.end(), ContractMacros(path)) != f.end();
    }

    TRecordingLabel status_, finish_;
};

TEST_F(CommandTest, FileCommandExtractsByParameterCountAndCondition) {
    OpenPayload({{"a.txt", "A", 1}, {"data/b.txt", "B", 1}});
    ASSERT_TRUE(WriteRegistryString("HKCU", "Software\\T", "Lang", "de"));
    // The parameter count selects the form: two are source and group, three add a sub-folder, and
    // eight add a registry condition made of root, key, value name, expected text and sense. Lang
    // holds "de", so asking for "en" with sense False extracts, while asking for "de" with sense f
    // does not.
    const struct {
        const char* what;
        std::vector<std::string> params;
        const char* expectFile; // nullptr: nothing extracted
    } cases[] = {
        {"source and group", {"src", "1"}, "inst/a.txt"},
        {"sub-folder", {"src", "game", "1"}, "inst/game/data/b.txt"},
        {"condition holds", {"src", "eq", "hkcu", "Software\\T", "Lang", "de", "1", "1"}, "inst/eq/a.txt"},
        {"case of the value matters", {"src", "cs", "HKCU", "Software\\T", "Lang", "DE", "1", "1"}, nullptr},
        {"inverted by false", {"src", "inv", "HKCU", "Software\\T", "Lang", "en", "False", "1"}, "inst/inv/a.txt"},
        {"inverted by f", {"src", "invf", "HKCU", "Software\\T", "Lang", "de", "f", "1"}, nullptr},
        {"missing key reads empty", {"src", "mk", "HKCU", "Software\\New", "V", "x", "false", "1"}, "inst/mk/a.txt"},
        {"other root name is HKLM", {"src", "lm", "HKEY_CURRENT_USER", "Software\\T", "Lang", "de", "1", "1"},
         nullptr},
    };
    for (const auto& c : cases) {
        Run(kFile, c.params);
        // Index 5 is the first character after "inst/". Only the row for inst/game/ has a 'g'
        // there, and it looks at b.txt with content B; the other rows look at a.txt with content
        // A.
        if (c.expectFile)
            EXPECT_EQ(ReadBytes(temp_ / c.expectFile), c.expectFile[5] == 'g' ? "B" : "A") << c.what;
        else
            EXPECT_FALSE(fs::exists(temp_ / ("inst/" + c.params[1]))) << c.what;
    }
    // Testing the condition creates a key that was missing, and the key stays.
    EXPECT_TRUE(platform::Registry().KeyExists(u"HKEY_CURRENT_USER\\Software\\New"));
    EXPECT_TRUE(Recorded(temp_ / "inst/a.txt"));

    // Four parameters fit none of the forms, so the command shows one box and extracts nothing.
    // The count is taken first because earlier boxes are included in it.
    const int before = platform::LastMessageBox().count;
    Run(kFile, {"src", "x", "HKCU", "1"});
    EXPECT_EQ(platform::LastMessageBox().count, before + 1);
    EXPECT_EQ(LastText(), "TFileCommand.SFXProcess - Param Count Invalid!!!");
    EXPECT_EQ(LastTitle(), "Error");
    EXPECT_FALSE(fs::exists(temp_ / "inst/x"));
}

// The second call repeats the first exactly and must add no second record. The third uses a long
// root name, which is not recognised and therefore ends up under HKEY_LOCAL_MACHINE.
TEST_F(CommandTest, WriteRegStrWritesExpandedAndRecordsOnce) {
    Run(kWriteRegStr, {"hkcu", "Software\\K", "Path", "$INSTDIR"});
    Run(kWriteRegStr, {"hkcu", "Software\\K", "Path", "$INSTDIR"});
    Run(kWriteRegStr, {"HKEY_CURRENT_USER", "Software\\K", "Other", "v"});
    EXPECT_EQ(Setting(u"HKEY_CURRENT_USER\\Software\\K", u"Path"), temp_ / "inst/");
    EXPECT_EQ(Setting(u"HKEY_LOCAL_MACHINE\\Software\\K", u"Other"), "v");
    EXPECT_EQ(Setting(u"HKEY_CURRENT_USER\\Software\\K", u"Other"), "<none>");
    // Records hold the parameters as the script wrote them: $INSTDIR is not expanded here,
    // although the registry value is, and the root keeps its spelling.
    EXPECT_EQ(UninstallList().Registry(),
              (std::vector<std::string>{"\"hkcu\" \"Software\\K\" \"Path\" \"$INSTDIR\"",
                                        "\"HKEY_CURRENT_USER\" \"Software\\K\" \"Other\" \"v\""}));
}

TEST_F(CommandTest, UrlProtocolWritesFourValuesAndAHandler) {
    // $INSTDIR expands with its closing slash and takes the place of the backslash after it, so
    // the icon path is inst/game.png with a single separator.
    Run(kWriteRegStrUrl, {"korvgame", "$INSTDIR\\game.png", "$INSTDIR\\KorvFull", "%1"});
    const std::string inst = temp_ / "inst/";
    EXPECT_EQ(Setting(u"HKEY_CLASSES_ROOT\\korvgame", u""), "URL:korvgame Protocol");
    EXPECT_EQ(Setting(u"HKEY_CLASSES_ROOT\\korvgame", u"URL Protocol"), "");
    EXPECT_EQ(Setting(u"HKEY_CLASSES_ROOT\\korvgame\\DefaultIcon", u""), inst + "game.png");
    EXPECT_EQ(Setting(u"HKEY_CLASSES_ROOT\\korvgame\\shell\\open\\command", u""),
              "\"" + inst + "KorvFull\" \"%1\"");
    // Each record names root, key and value but leaves the data empty. An empty third field stands
    // for the default value of the key.
    EXPECT_EQ(UninstallList().Registry(),
              (std::vector<std::string>{"\"HKCR\" \"korvgame\" \"\" \"\"", "\"HKCR\" \"korvgame\" \"URL Protocol\" \"\"",
                                        "\"HKCR\" \"korvgame\\DefaultIcon\\\" \"\" \"\"",
                                        "\"HKCR\" \"korvgame\\shell\\open\\command\\\" \"\" \"\""}));
    const std::string handler = ReadBytes(temp_ / "apps/korvgame-url.desktop");
    EXPECT_NE(handler.find("MimeType=x-scheme-handler/korvgame;\n"), std::string::npos) << handler;
    // The registry command keeps the script's %1, while the desktop entry needs %u, the field code
    // for a URL.
    EXPECT_NE(handler.find("Exec=" + DesktopExecQuote(inst + "KorvFull") + " %u\n"), std::string::npos) << handler;

    // A protocol name that is no scheme gets its values but no handler file.
    Run(kWriteRegStrUrl, {"../evil", "i", "p"});
    // Joined to the programs folder, this name would lead one level up; both checks look at that
    // place.
    EXPECT_FALSE(fs::exists(temp_ / "evil-url.desktop"));
    EXPECT_FALSE(fs::exists(temp_ / "apps/../evil-url.desktop"));
}

// A shortcut to X.lnk is written as X.desktop. The program is quoted for the Exec line, and the
// script's arguments follow it unchanged, with their own quotes.
TEST_F(CommandTest, ShortcutsBecomeDesktopEntries) {
    const std::string inst = temp_ / "inst/";
    Run(kCreateShortcut, {"$SMPROGRAMS\\Korv\\Play.lnk", "$INSTDIR\\KorvFull", "mod \"my mod\""});
    Globals().StartMenuProgramsDir = temp_ / "apps/";
    Run(kCreateShortcut, {temp_ / "apps/Korv/Play.lnk", "$INSTDIR\\KorvFull", "mod \"my mod\""});
    Run(kCreateShortcut, {temp_ / "apps/Korv/Edit.lnk", "$INSTDIR\\Edit", "", "$INSTDIR\\edit.png"});
    const std::string play = ReadBytes(temp_ / "apps/Korv/Play.desktop");
    EXPECT_NE(play.find("Exec=" + DesktopExecQuote(inst + "KorvFull") + " mod \"my mod\"\n"), std::string::npos)
        << play;
    EXPECT_NE(play.find("Path=" + inst + "\n"), std::string::npos) << play;
    // Play was created without a fourth parameter, so it must have no Icon line at all; Edit
    // passes one and gets it.
    EXPECT_EQ(play.find("Icon="), std::string::npos) << play;
    EXPECT_NE(ReadBytes(temp_ / "apps/Korv/Edit.desktop").find("Icon=" + inst + "edit.png\n"), std::string::npos);
    EXPECT_TRUE(Recorded(temp_ / "apps/Korv/Play.desktop"));
    EXPECT_FALSE(UninstallList().Folders().empty());
}

TEST_F(CommandTest, FolderCommands) {
    const std::string inst = temp_ / "inst/";
    // The install folder does not exist yet, so this one call creates three levels.
    Run(kCreateDirectory, {"$INSTDIR\\a\\b"});
    // The install folder itself, both new levels, and the last once more.
    EXPECT_EQ(UninstallList().Folders(), (std::vector<std::string>{inst, inst + "a/", inst + "a/b/", inst + "a/b/"}));
    UninstallList().Clear();
    Run(kCreateDirectory, {"$INSTDIR\\a"});
    // The folder exists by now, so no level is new and only the record for the named folder itself
    // remains.
    EXPECT_EQ(UninstallList().Folders(), (std::vector<std::string>{inst + "a/"}));

    // rmdir stores the expanded folder back (what it removes: folderremoval_test).
    const TCompLine after = Run(kRmDir, {"$INSTDIR\\a", "0"});
    EXPECT_EQ(after.Params[0], inst + "a");
    // The folder still held the empty sub-folder b, which goes along with it.
    EXPECT_FALSE(fs::exists(inst + "a"));

    WriteBytes(inst + "old.txt", "o");
    Run(kRename, {"$INSTDIR\\old.txt", "$INSTDIR\\new.txt"});
    EXPECT_EQ(ReadBytes(inst + "new.txt"), "o");
    Run(kDelete, {"$INSTDIR\\new.txt"});
    Run(kDelete, {"$INSTDIR"}); // a folder is no file
    EXPECT_FALSE(fs::exists(inst + "new.txt"));
    EXPECT_TRUE(fs::is_directory(inst));
}

TEST_F(CommandTest, CopyFileSearchesTheDiscFolders) {
    // The disc folders form one list separated by semicolons. Only disc2 is given the file, so the
    // command has to go on after disc1 fails.
    Globals().DiscFolder = (temp_ / "disc1") + ";" + (temp_ / "disc2");
    Globals().CDDrive = FirstCDDrive();
    WriteBytes(temp_ / "disc2/setup/readme.txt", "second");
    Run(kCopyFile, {"$CDDRIVE\\setup\\readme.txt", "$INSTDIR\\docs\\readme.txt"});
    EXPECT_EQ(ReadBytes(temp_ / "inst/docs/readme.txt"), "second");
    // The placeholder is filled with the bare file name, without the folders of source or target.
    EXPECT_EQ(status_.Captions.back(), "S17 readme.txt");
    EXPECT_TRUE(Recorded(temp_ / "inst/docs/readme.txt"));
    // Neither disc holds it: recorded all the same, nothing copied.
    Run(kCopyFile, {"$CDDRIVE\\none.txt", "$INSTDIR\\none.txt"});
    EXPECT_FALSE(fs::exists(temp_ / "inst/none.txt"));
    EXPECT_TRUE(Recorded(temp_ / "inst/none.txt"));
}

TEST_F(CommandTest, MessagesFailureAndUninstallLog) {
    // Only <LANG with digits and a closing bracket is replaced: <LANG21> becomes S21, while <LANG>
    // and <LANGx> stay as they are.
    Run(kMessage, {"<LANG21> and <LANG> <LANGx>"});
    EXPECT_EQ(status_.Captions.back(), "S21 and <LANG> <LANGx>");
    Run(kFailure, {});
    EXPECT_EQ(finish_.Captions.back(), "S23");
    EXPECT_TRUE(Globals().StopFlag);

    // The list takes a path without needing the file to exist; a.txt is never written here.
    UninstallList().AddFile(temp_ / "inst/a.txt");
    fs::create_directories(temp_ / "inst");
    Run(kLogSave, {"$INSTDIR", "K_"});
    // Emptied between saving and loading, so that the entry found afterwards can only come from
    // the log.
    UninstallList().Clear();
    Run(kLogLoad, {"$INSTDIR", "K_"});
    EXPECT_TRUE(Recorded(temp_ / "inst/a.txt"));
    // The prefix D_ selects D_install.log. Loading this one-byte log must not throw, and the list
    // still has one entry afterwards.
    WriteBytes(temp_ / "inst/D_install.log", "\x05");
    Run(kLogLoad, {"$INSTDIR", "D_"});
    EXPECT_EQ(UninstallList().Files().size(), 1u);
}

TEST_F(CommandTest, ArchiveCommandsUnscrambleAndCallTheUpdater) {
    TRecordingUpdater updater;
    SetArchiveUpdater(&updater);
    const std::string inst = temp_ / "inst/";
    // The script carries passwords in scrambled form, so the test prepares them with the same key
    // the command uses to undo it.
    const std::string scrambled = DigitScramble(PasswordKey(), "secret");
    // Run twice, as after a jump back: the password both times.
    Run(kKvpUpdate, {"src", scrambled, "Data1.KVP", "3"});
    // Executes the same stored line again. If the first run had written the plain password back
    // into the parameters, this one would unscramble it a second time and pass on garbage.
    CommandList().ByNumber(kKvpUpdate)->Execute(0);
    Run(kKvpOfficial, {"Data1.KVP", DigitScramble(PasswordKey(), "word"), "True"});
    // With four parameters the third says whether to close the archive, and 0 means no. The
    // three-parameter form below closes it.
    Run(kVfsUpdate, {"src", "game.vfs", "0", "4"});
    Run(kVfsUpdate, {"src", "game.vfs", "5"});
    EXPECT_FALSE(Globals().StopFlag);
    // A missing archive stops the installation, but only after the updater has been asked, so the
    // call still appears in the list.
    updater.VfsFound = false;
    Run(kVfsUpdate, {"src", "missing.vfs", "6"});
    EXPECT_TRUE(Globals().StopFlag);
    EXPECT_EQ(updater.Calls, (std::vector<std::string>{"pak " + inst + "Data1.KVP secret 3",
                                                       "pak " + inst + "Data1.KVP secret 3",
                                                       "official " + inst + "Data1.KVP word 1",
                                                       "vfs " + inst + "game.vfs 4", "vfs " + inst + "game.vfs 5 close",
                                                       "vfs " + inst + "missing.vfs 6 close"}));
}

TEST_F(CommandTest, MessageBoxShowsItsTextsWithTheMacrosExpanded) {
    const std::string inst = temp_ / "inst/";
    // Text and title are both expanded, and the lower-case $instdir works too.
    Run(kMessageBox, {"Install into $INSTDIR\\data?", "$instdir", "0", "0"});
    EXPECT_EQ(LastText(), "Install into " + inst + "data?");
    EXPECT_EQ(LastTitle(), inst);
}

TEST_F(CommandTest, ExecuteOpensADocumentWithTheDesktopsHandler) {
    // The desktop's opener stands in as a script that notes its arguments.
    const std::string bin = temp_ / "bin";
    WriteBytes(bin + "/xdg-open", "#!/bin/sh\necho \"$@\" >> " + (temp_ / "opened.txt") + "\n");
    // The script must be executable, or the search through PATH would not run it.
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    // The file is plain text with a space in its name, so it cannot be started as a program and
    // its path must reach the opener as one argument.
    WriteBytes(temp_ / "inst/read me.txt", "text");
    Run(kExecute, {"$INSTDIR\\read me.txt"});
    // A program still starts directly, not through the opener.
    Run(kExecute, {"/bin/true"});
    ::setenv("PATH", savedPath.c_str(), 1);
    // The script appends one line per call, so a single line also proves that /bin/true did not
    // pass through it.
    EXPECT_EQ(ReadBytes(temp_ / "opened.txt"), (temp_ / "inst/read me.txt") + "\n");
}

TEST_F(CommandTest, ExecuteRunsWithoutShellAndWaits) {
    const std::string out = temp_ / "made.txt";
    // A quoted phrase reaches the program as one argument, and the command
    // returns only once the program has ended.
    Run(kExecute, {"/bin/sh", "-c \"sleep 0.2; echo $0 > $1\" \"zero  one\" " + out});
    // The inner shell gets "zero  one" as $0 and the output path as $1. Its unquoted echo joins
    // the words with one space; had the phrase been split earlier, $1 would be "one" and this file
    // would not exist.
    EXPECT_EQ(ReadBytes(out), "zero one\n");
    Run(kExecute, {"/bin/true"});
    // A program that cannot be started must not throw out of the command.
    Run(kExecute, {temp_ / "missing-program"});
    // A set stop flag ends the wait at once, long before the program would
    // end (a busy machine may take seconds to start it).
    Globals().StopFlag = true;
    const auto start = std::chrono::steady_clock::now();
    Run(kExecute, {"/bin/sleep", "30"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(SplitFirstToken, Cases) {
    // The rest starts directly behind the token or its closing quote, so leading blanks stay in
    // it, while blanks at the end of the line are dropped. An unclosed quote takes everything up
    // to the end.
    const struct {
        const char* text;
        const char* first;
        const char* rest;
    } cases[] = {
        {"12 \"a phrase\"", "12", " \"a phrase\""},
        {"  \"a b\"\tc  ", "a b", "\tc"},
        {"one", "one", ""},
        {"\"unclosed a b", "unclosed a b", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string first, rest;
        SplitFirstToken(c.text, first, rest);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
    EXPECT_EQ(SplitTokens(" -c \"x y\"  z "), (std::vector<std::string>{"-c", "x y", "z"}));
    // A line's tokens are those that SplitFirstToken cuts off one after another.
    for (const char* text : {"a \"b  ", "\"\" x", "x\"y z\"w  q", "\t\t", "\"open  tail \t", "a\t\"\"\tb\"", "\"\"\"", ""}) {
        // The expected list is built by repeated cutting, so both functions must agree on odd
        // quoting without the results being spelled out.
        std::vector<std::string> want;
        std::string rest = TrimBlanks(text), first;
        // The loop ends on an empty rest, not on an empty token, so a token that comes out empty
        // is still counted.
        while (!rest.empty()) {
            // rest is input and output of the same call, so SplitFirstToken must give the right
            // result when both are one string.
            SplitFirstToken(rest, first, rest);
            want.push_back(first);
            rest = TrimBlanks(rest);
        }
        EXPECT_EQ(SplitTokens(text), want) << text;
    }
}

} // namespace
} // namespace korv::setup
