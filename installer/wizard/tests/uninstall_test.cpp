/*
 * Runs the uninstaller on real files in a temporary folder and builds one from a setup payload.
 * The removal tests first create files, links and registry values, then fill the uninstall list,
 * then run, and finally look at what is left. The fixture points the install folder and the
 * programs folder into the temporary folder, and those two are the roots within which files may be
 * deleted. The last test takes the opposite direction and checks what a built uninstaller carries
 * and registers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "installer/setupregistry.h"
#include "installer/tests/setup_fixture.h"
#include "installer/wizard/languages.h"
#include "installer/wizard/tests/wizard_fixture.h"
#include "installer/wizard/uninstallerbuild.h"
#include "installer/wizard/uninstallrun.h"
#include "platform/codepage.h"

namespace korv::setup {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

class Uninstall : public testing::SetupTest {
protected:
    // The base class goes first, because the temporary folder and the globals used below come from
    // it. String 19 is the progress line, and strings 24 and 25 are the names put into it for
    // values and folders.
    void SetUp() override {
        SetupTest::SetUp();
        SetupLanguages().Clear();
        const auto bytes = test::Utf16File(u"English\r0409;\r19 Uninstalling <%KVPNAME%>: <%FNUM%> of <%FTOTAL%> items\r"
                                           u"24 values\r25 folders\r");
        SetupLanguages().LoadLanguage(bytes.data(), bytes.size());
        SetupLanguages().Current = 0;
        // The closing slash matters, since the tests append file names directly to this string.
        install = temp_ / "game/";
        menu = temp_ / "menu/";
        // Sends the menu folder into the temporary folder, so that the real one of the user is not
        // touched.
        Globals().ProgramsOverride = menu;
        TSetupInfoFile& info = Globals().SetupInfo;
        info.InstallDir = install;
        info.SetupShortTitle = "Korvath";
        info.LogPrefix = "Korvath_";
        info.UninstallExeName = "Korvath_Uninstall.exe";
    }
    void TearDown() override {
        SetupLanguages().Clear();
        SetupTest::TearDown();
    }
    std::string install, menu;
};

TEST_F(Uninstall, RemovesWhatTheListHoldsInsideItsFoldersOnly) {
    WriteBytes(install + "a.txt", "a");
    WriteBytes(install + "sub/b.txt", "b");
    WriteBytes(menu + "Korvath.desktop", "d");
    WriteBytes(temp_ / "outside/keep.txt", "keep");
    WriteBytes(temp_ / "outside/c.txt", "c");
    // The link sits inside the install folder but leads out of it, so deleting through it would
    // remove a file elsewhere.
    fs::create_symlink(temp_ / "outside", install + "link");
    // Not entered in the list; it is removed because it is a log carrying the LogPrefix of the
    // setup info.
    WriteBytes(install + "Korvath_install.log", "log");
    TUninstallList& list = UninstallList();
    list.AddDirectory(install);
    list.AddDirectory(install + "sub/");
    list.AddFile(install + "a.txt");
    list.AddFile(install + "sub/b.txt");
    list.AddFile(menu + "Korvath.desktop");
    list.AddFile(temp_ / "outside/keep.txt");   // outside both folders
    list.AddFile(install + "link/c.txt");       // through a link
    // Begins with the install folder as text, yet climbs out twice and ends at the outside file.
    list.AddFile(install + "sub/../../outside/keep.txt");
    list.AddRegistry(RegistryEntryText("HKCU", "Software\\Quarn\\Korvath", "InstallDir", ""));
    ASSERT_TRUE(WriteRegistryString("HKCU", "Software\\Quarn\\Korvath", "InstallDir", install));
    ASSERT_TRUE(WriteRegistryString("HKCU", "Software\\Quarn\\Korvath", "Other", "stays"));
    ASSERT_TRUE(WriteRegistryString("HKLM", UninstallKeyPath("Korvath"), "DisplayName", "Korvath"));
    std::vector<std::u16string> status;
    std::vector<std::pair<int32_t, int32_t>> gauge;
    RunUninstall({[&](const std::u16string& t) { status.push_back(t); },
                  [&](int32_t p, int32_t m) { gauge.push_back({p, m}); }});
    ASSERT_FALSE(status.empty());
    // Nine items are two folders, six files and one registry value. Refused files count too, so
    // the gauge still ends at 9 of 9.
    EXPECT_EQ(status.front(), u"Status: 0 of 9 items remaining");
    // No name is set while files are being removed, so the placeholder leaves a gap before the
    // colon. The last line carries string 24, which shows that registry values come last.
    EXPECT_EQ(status[1], u"Uninstalling : 1 of 6 items");
    EXPECT_EQ(status.back(), u"Uninstalling values: 1 of 1 items");
    EXPECT_EQ(gauge.back(), (std::pair<int32_t, int32_t>{9, 9}));
    EXPECT_FALSE(fs::exists(install + "a.txt"));
    EXPECT_FALSE(fs::exists(install + "sub"));
    EXPECT_FALSE(fs::exists(menu + "Korvath.desktop"));
    EXPECT_FALSE(fs::exists(install + "Korvath_install.log"));
    EXPECT_EQ(ReadBytes(temp_ / "outside/keep.txt"), "keep");
    EXPECT_EQ(ReadBytes(temp_ / "outside/c.txt"), "c");
    EXPECT_TRUE(fs::is_symlink(install + "link")); // not in the list: the folder stays
    // A removed value reads back as an empty string. Its neighbour "Other" was not listed, so the
    // key itself has to stay.
    EXPECT_EQ(ReadRegistryString("HKCU", "Software\\Quarn\\Korvath", "InstallDir"), std::string());
    EXPECT_EQ(ReadRegistryString("HKCU", "Software\\Quarn\\Korvath", "Other"), std::string("stays"));
    // The uninstall key goes without an entry in the list, as its path follows from the short
    // title.
    EXPECT_FALSE(platform::Registry().KeyExists(
        platform::Cp1252ToUtf16(RegistryKeyPath("HKLM", UninstallKeyPath("Korvath")))));
}

TEST_F(Uninstall, TheHomeFolderStaysAndPartFilesGo) {
    // Installed into the home folder itself, cut short once: the files and
    // the part files go, the emptied home folder stays.
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", install.c_str(), 1);
    WriteBytes(install + "a.txt", "a");
    WriteBytes(install + "a.txt.part", "cut");
    // Part files are found by adding ".part" to known names: a.txt is in the list, and this one
    // comes from UninstallExeName.
    WriteBytes(install + "Korvath_Uninstall.exe.part", "cut");
    UninstallList().AddDirectory(install);
    UninstallList().AddFile(install + "a.txt");
    // Both callbacks are left empty, so the run must not depend on having anyone to report to.
    RunUninstall({});
    ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_TRUE(fs::is_directory(install));
    EXPECT_TRUE(fs::is_empty(install));
}

TEST_F(Uninstall, Roots) {
    const std::vector<std::string> roots{install, menu};
    fs::create_directories(install + "real");
    fs::create_symlink(install + "real", install + "alias");
    // A link may itself be removed, so "alias" is inside, but a path leading through it is refused
    // even though its target lies in the same root. Folders are compared as whole names: "gamex"
    // begins with "game" and is still outside. Relative paths are refused.
    struct Case {
        std::string path;
        bool inside;
    } cases[] = {
        {install + "x", true},           {install, true},
        {install + "real/x", true},      {install + "alias/x", false},
        {install + "alias", true},       {install + "../x", false},
        {menu + "Korvath/a.desktop", true}, {temp_ / "gamex/y", false},
        {"relative/x", false},           {"/etc/passwd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsideUninstallRoots(c.path, roots), c.inside) << c.path;
    // The file system root is not accepted as a root, since every absolute path would lie inside
    // it.
    EXPECT_FALSE(InsideUninstallRoots("/etc/passwd", {"/"}));
}

TEST_F(Uninstall, TheBuiltUninstallerCarriesItsMaterial) {
    const std::string setup = temp_ / "Setup";
    // Entries with the UNINSTALL_ prefix, in either case, move on without it, so the uninstall
    // pages take the place of the install pages. The icon goes to a file of its own and not into
    // the payload, and the entry in group 1 is left behind.
    testing::BuildPayload(setup, "PROGRAM",
                          {{"SetupInfo", "x"},
                           {"Pages.txt", "install pages"},
                           {"UNINSTALL_Pages.txt", "uninstall pages"},
                           {"UNINSTALL_ICON.ICO", "icon"},
                           {"uninstall_FINALISE.EXE", "finaliser"},
                           {"UNINSTALL_data", "in group 1", 1}});
    ASSERT_TRUE(Globals().Payload.OpenPayload(setup, false, false));
    // The new program is made from this file, so its leading program bytes must turn up again at
    // the start of the result.
    SetOwnProgramFile(setup);
    RegisterUninstallAndBuild();
    Globals().Payload.ClosePayload();
    const std::string built = install + "Korvath_Uninstall.exe";
    EXPECT_EQ(ReadBytes(built).substr(0, 7), "PROGRAM");
    TPak pak;
    ASSERT_TRUE(pak.OpenPayload(built, false, false));
    std::vector<std::string> names;
    for (const TPakFile& e : pak.Entries())
        names.push_back(e.Name + "/" + std::to_string(e.Group));
    // SetupInfo comes last and is written anew from the globals; the "x" of the setup payload is
    // not copied.
    EXPECT_EQ(names, (std::vector<std::string>{"Pages.txt/0", "FINALISE.EXE/0", "SetupInfo/0"}));
    std::vector<uint8_t> content;
    ASSERT_TRUE(pak.FindEntry("Pages.txt", 0, content));
    EXPECT_EQ(std::string(content.begin(), content.end()), "uninstall pages");
    ASSERT_TRUE(pak.FindEntry("SetupInfo", 0, content));
    TSetupInfoFile info;
    ASSERT_TRUE(info.LoadFromBuffer(content.data(), static_cast<uint32_t>(content.size())));
    EXPECT_EQ(info.UninstallMode, 1);
    EXPECT_EQ(info.InstallDir, install);
    // Uninstall mode is set in the carried copy alone; the running setup must not change into an
    // uninstaller itself.
    EXPECT_EQ(Globals().SetupInfo.UninstallMode, 0);
    EXPECT_EQ(ReadBytes(UninstallerIconPath()), "icon");
    EXPECT_NE(ReadBytes(UninstallerDesktopEntryPath()).find("Icon=" + UninstallerIconPath()), std::string::npos);
    // The registered command is the full path of the built file, so moving the file would break
    // the entry.
    EXPECT_EQ(ReadRegistryString("HKLM", UninstallKeyPath("Korvath"), "UninstallString"), built);
}

} // namespace
} // namespace korv::setup
