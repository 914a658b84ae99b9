/*
 * Runs the program's start-up from its entry function inside the test process and checks what it
 * leaves behind: exit codes, log files, a registry key, pak settings and message boxes. The full
 * runs work on a temporary game folder filled with sample archives, with the user and registry
 * folders redirected there too. Folder overrides, pak settings and the headless flag are
 * process-wide, so tests set them before the call under test and put them back afterwards. The
 * missing-archive cases end the process, so they run as death tests in a child.
 */
#include "frontend/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>

#include "core/log.h"
#include "core/pak.h"
#include "core/paksettings.h"
#include "frontend/datastartup.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"

namespace korv {
namespace {

using korv::testing::ReadBytes;
using korv::testing::TempFolder;

TEST(Startup, LogSwitchSettingsAndChannelOne) {
    TempFolder tmp;
    platform::OverrideFolders(tmp.Path() + "game", tmp.Path() + "user");
    // The folder must exist before the copies below, because copy_file does not create parent
    // directories.
    std::filesystem::create_directories(tmp.Path() + "game");
    // The data set-up needs the sample game's archives and texts.
    for (const char* f : {"Data1.KVP", "Data3.KVP", "data5.KVP", "korv.ini"})
        std::filesystem::copy_file(std::string(KORV_BINARY_DIR) + "/game/" + f, tmp.Path() + "game/" + f);
    SetGameFolder(tmp.Path() + "game/");
    platform::OverrideRegistryFolder(tmp.Path() + "config");
    // The arguments are writable arrays because argv takes char*, not string literals. The count
    // passed to the run, 2, leaves out the closing null.
    char prog[] = "KorvFull", logArg[] = "Log";
    char* argv[] = {prog, logArg, nullptr};
    // The window closes itself after two frames.
    ::setenv("KORV_QUIT_AFTER_FRAMES", "2", 1);
    EXPECT_EQ(RunKorvFull(2, argv), 0);
    ::unsetenv("KORV_QUIT_AFTER_FRAMES");
    const std::string channel1 = tmp.Path() + "game/LOG_" + platform::ComputerName() + "_UsedFiles.txt";
    const std::string log = ReadBytes(channel1);
    EXPECT_NE(log.find("DataSetup: language: English"), std::string::npos) << log;
    EXPECT_NE(log.find("KorvFull start-up: core services ready\r\n"), std::string::npos) << log;
    // The pak unit's shut-down report closes the log: the bytes read, the
    // archives still open at that point, the last word.
    const size_t total = log.find("Total: ");
    // An assertion, not an expectation: the searches below start at this position, and from npos
    // each would fail too and hide the real cause.
    ASSERT_NE(total, std::string::npos) << log;
    EXPECT_NE(log.find(" bytes read.\r\n", total), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: PAK file not closed:", total), std::string::npos) << log;
    EXPECT_NE(log.find("PPAK shutdown.\r\n", total), std::string::npos) << log;
    // The window was made and closed through the quit path.
    const std::string display = ReadBytes(tmp.Path() + "game/LOG_" + platform::ComputerName() + "_DX.txt");
    EXPECT_NE(display.find("Finished DirectDrawCreate"), std::string::npos) << display;
    EXPECT_NE(display.find("wm_close"), std::string::npos) << display;
    EXPECT_NE(display.find("wm_destroy"), std::string::npos) << display;
    EXPECT_TRUE(platform::Registry().KeyExists(u"HKEY_CURRENT_USER\\Software\\Quarn\\Korvath"));
    LogSwitch = 0;
    platform::OverrideRegistryFolder("");
    platform::OverrideFolders("", "");
}

TEST(Startup, PakSettingsFromTheIniFile) {
    TempFolder tmp;
    SetGameFolder(tmp.Path());
    // In the first case the root gains a closing slash, the empty entry between the two semicolons
    // is dropped, "cdrom" is placed under the game folder and "/mnt/b/" keeps its single slash.
    // The second case has neither key, so the root falls back to the game folder and the list must
    // be empty, although the case before it filled both.
    struct Case {
        const char* lines;
        std::string root;
        std::vector<std::string> discs;
    } cases[] = {
        {"[Main]\nDeveloperRoot=/dev/data\nDiscFolders=/media/disc;cdrom;;/mnt/b/\n", "/dev/data/",
         {"/media/disc/", tmp.Path() + "cdrom/", "/mnt/b/"}},
        {"[Main]\nLanguage=GER\n", tmp.Path(), {}},
        {"[Main]\nDeveloperRoot=dev\nDiscFolders=;\n", tmp.Path() + "dev/", {}},
    };
    for (const auto& c : cases) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is read. Opening it also truncates the previous case's text.
        std::ofstream(tmp.Path() + "korv.ini") << c.lines;
        ReadPakSettings(tmp.Path() + "korv.ini");
        EXPECT_EQ(PakDeveloperRoot(), c.root) << c.lines;
        EXPECT_EQ(PakMountFolders(), c.discs) << c.lines;
    }
    SetPakDeveloperRoot("");
    SetPakMountFolders({});
}

// A bad join address ends the program before anything is set up, in a box
// of the system as well as on standard error.
TEST(Startup, ABadJoinAddressIsShownInTheSystemsBox) {
    // Without a display the box is recorded and written to standard error,
    // so the test never waits for an answer.
    const char* display = std::getenv("DISPLAY");
    // Copied because the pointer from getenv may no longer be valid once the variable is unset.
    const std::string kept = display != nullptr ? display : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    platform::SetHeadless(false);
    char prog[] = "KorvFull", join[] = "/J", x[] = "x", address[] = "192.168.000.5";
    char* argv[] = {prog, join, x, address, nullptr};
    // The count runs on across the process, so the test compares the difference and not an
    // absolute number.
    const int before = platform::LastMessageBox().count;
    EXPECT_EQ(RunKorvFull(4, argv), 2);
    const platform::TMsgRecord box = platform::LastMessageBox();
    EXPECT_EQ(box.count, before + 1);
    EXPECT_EQ(box.title, "Fatal Application Exit");
    EXPECT_EQ(box.text, "192.168.000.5 is not valid IP address");
    if (display != nullptr) ::setenv("DISPLAY", kept.c_str(), 1);
}

TEST(StartupDeathTest, MissingArchivePromptEndsTheProgramWhenNobodyAnswers) {
    // The threadsafe style starts the test binary again and reruns this test up to the exit
    // statement, so the set-up before that statement also takes effect in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::SetHeadless(true);
    EXPECT_EXIT(PromptMissingPak("am01"), ::testing::ExitedWithCode(1), "The data archive am01.KVP was not found");
    platform::SetHeadless(false);
}

TEST(StartupDeathTest, AMissingArchiveIsAskedForAtStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder tmp;
    platform::OverrideFolders(tmp.Path() + "game", tmp.Path() + "user");
    std::filesystem::create_directories(tmp.Path() + "game");
    for (const char* f : {"Data1.KVP", "Data3.KVP", "korv.ini"}) // no data5
        std::filesystem::copy_file(std::string(KORV_BINARY_DIR) + "/game/" + f, tmp.Path() + "game/" + f);
    SetGameFolder(tmp.Path() + "game/");
    platform::OverrideRegistryFolder(tmp.Path() + "config");
    platform::SetHeadless(true);
    char prog[] = "KorvFull";
    char* argv[] = {prog, nullptr};
    // Here the prompt is reached through the whole start-up instead of by a direct call. The run
    // happens in the child only, so the parent still has to undo its own overrides below.
    EXPECT_EXIT(RunKorvFull(1, argv), ::testing::ExitedWithCode(1), "The data archive data5.KVP was not found");
    platform::SetHeadless(false);
    platform::OverrideRegistryFolder("");
    platform::OverrideFolders("", "");
}

} // namespace
} // namespace korv
