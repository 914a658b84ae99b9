/*
 * Runs the whole start-up of the setup program on small payload files and checks its exit code,
 * the last message shown and the global state it leaves. Payload builds a file from a setup
 * record, a compiled script and extra entries, and Start passes it to SetupMain unattended with a
 * prefix folder, so that installation paths land below the test's temporary folder. Globals
 * persist between runs, which is why a test that starts twice resets them in between. The helpers
 * for copy markers and language choice are tested directly.
 */
#include "installer/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/crc32.h"
#include "installer/binhelpers.h"
#include "installer/setupinfo.h"
#include "installer/setupthread.h"
#include "setup_fixture.h"

namespace korv::setup {
namespace {

using namespace testing;
namespace fs = std::filesystem;

std::string AsText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

TSetupInfoFile Record() {
    TSetupInfoFile r;
    r.SetupTitle = "Korvath";
    // The name check uses the last part of this path, as the message for the renamed file shows:
    // it expects "setup.exe".
    r.SetupExeName = "out\\setup.exe";
    r.InstallDir = "$PROGRAMFILES\\Korvath\\";
    r.LogPrefix = "K_";
    r.BuildUninstaller = 1;
    return r;
}

std::string Script() {
    TCompLines lines;
    // The last parameter of each command is the payload group it covers: group 1 for command 7 and
    // group 2 for command 11. Entries passed to Payload must use these numbers to be counted.
    TCompLine file;
    file.Command = 7;
    file.Params = {"game", "1"};
    file.SourceLine = 0;
    TCompLine update;
    update.Command = 11;
    update.Params = {"upd", "pw", "Data1.kvp", "2"};
    update.SourceLine = 1;
    lines.Lines = {file, update};
    return AsText(lines.SaveToBuffer());
}

class StartupTest : public SetupTest {
protected:
    // Returns SetupMain's exit code, 0 for a start that went through and 1 for a reported fault.
    // The prefix folder is created first, and repeating that on a second start does no harm.
    int Start(const std::string& program, std::vector<std::string> args = {}) {
        TSetupOptions o;
        o.ProgramFile = program;
        o.Args = std::move(args);
        o.Unattended = true;
        o.Prefix = root_;
        fs::create_directories(root_);
        return SetupMain(o);
    }
    std::string Payload(const std::string& name, const TSetupInfoFile& info, const std::string& script,
                        std::vector<TEntry> more = {}) {
        // SetupInfo becomes entry 0 and the script, if there is one, entry 1, both in group 0.
        // Extra entries follow, so with a script the first extra has index 2. An empty script
        // leaves the entry out altogether, which is how the tests get a payload without
        // CompiledLines.
        std::vector<TEntry> entries = {{"SetupInfo", AsText(info.SaveToBuffer()), 0}};
        if (!script.empty())
            entries.push_back({"CompiledLines", script, 0});
        entries.insert(entries.end(), more.begin(), more.end());
        const std::string path = temp_ / name;
        fs::create_directories(fs::path(path).parent_path());
        BuildPayload(path, "FRONT", entries);
        return path;
    }
    void ExpectMessage(const std::string& title, const std::string& text) {
        EXPECT_EQ(LastTitle(), title);
        EXPECT_EQ(LastText(), text);
    }
    const std::string root_ = temp_ / "root";
};

TEST(SetupName, CopyMarkers) {
    // Round and square markers are both dropped, even two in a row or an empty pair. A zero digit
    // spoils a marker: "(12)" passes but "(10)" and "(0)" do not. In "setup (2).exe" the space is
    // not part of the marker, so the name still differs.
    const struct {
        const char* name;
        bool passes;
    } cases[] = {{"setup.exe", true},      {"setup(2).exe", true},    {"setup[3].exe", true},
                 {"setup().exe", true},    {"setup(12).exe", true},   {"setup(2)[3].exe", true},
                 {"setup(10).exe", false}, {"setup(a).exe", false},   {"setup (2).exe", false},
                 {"setup(0).exe", false},  {"setup(2.exe", false},    {"other.exe", false}};
    for (const auto& c : cases)
        EXPECT_EQ(SetupNameMatches(c.name, "setup.exe"), c.passes) << c.name;
    EXPECT_EQ(StripCopyMarker("a(x(2)b"), "a(x(2)b"); // no ")" after the first "(": the rest is kept
    // A bracket that holds no number is passed over and the search goes on behind it.
    EXPECT_EQ(StripCopyMarker("a(b)c(1)"), "a(b)c");
    EXPECT_TRUE(IsNotCopyNumber("10"));
    EXPECT_FALSE(IsNotCopyNumber("12"));
}

TEST(SetupLanguage, FirstLanguageListingTheIdOrTheFirst) {
    const std::vector<std::vector<uint16_t>> langs = {{0x0409, 0x0809}, {0x0407, 0x0C07}};
    // The result is an index into the outer list, not an id: 0x0C07 stands in the second list and
    // gives 1. The id 0x0419 stands in neither and gives 0, which a caller cannot tell from a
    // match in the first list.
    EXPECT_EQ(ChooseLanguage(langs, 0x0C07), 1);
    EXPECT_EQ(ChooseLanguage(langs, 0x0809), 0);
    EXPECT_EQ(ChooseLanguage(langs, 0x0419), 0);
}

TEST_F(StartupTest, InstallsUnattendedBelowThePrefix) {
    // "Setup.exe" passes against the recorded "setup.exe", so the name check ignores case.
    const std::string program = Payload("Setup.exe", Record(), Script(),
                                        {{"readme.txt", std::string(4000, 'r'), 1}, {"upd\\x.bin", std::string(3000, 'u'), 2},
                                         {"stray.bin", "abc", 9}});
    EXPECT_EQ(Start(program), 0);
    const TSetupGlobals& g = Globals();
    // With a prefix set, $PROGRAMFILES stands for the prefix folder itself, and the record's
    // backslashes have become slashes.
    EXPECT_EQ(g.SetupInfo.InstallDir, root_ + "/Korvath/");
    EXPECT_EQ(g.ProgramFilesDir, root_ + "/");
    EXPECT_EQ(g.StartMenuProgramsDir, root_ + "/applications/");
    // Indexed by group number, with true for an update group. Group 2 is the highest one a command
    // names, so the stray group 9 does not lengthen the list.
    EXPECT_EQ(g.GroupKinds, (std::vector<bool>{false, false, true}));
    // A file group counts unpacked bytes, an update group stored bytes; group 9 has no command.
    const TPakFile& upd = g.Payload.Entries()[3];
    // Index 3 follows SetupInfo, CompiledLines and readme.txt. The 3000 equal bytes pack well, so
    // stored and unpacked size differ and a mix-up of the two would change the sum.
    EXPECT_EQ(g.SpaceRequired, 4000 + int64_t(upd.StoredSize));
    EXPECT_EQ(g.SpaceRequiredText, SizeToText(g.SpaceRequired));
    EXPECT_TRUE(fs::is_regular_file(root_ + "/Korvath/K_install.log"));
    EXPECT_FALSE(g.ExternalArchive);
}

TEST_F(StartupTest, OneMessagePerFault) {
    const std::string script = Script();
    TSetupInfoFile uninstall = Record();
    uninstall.UninstallMode = 1;
    // No log exists in this folder. The payload has no script either, yet the expected message is
    // about the log: uninstall mode does not ask for CompiledLines.
    uninstall.InstallDir = root_ + "/nowhere/";
    TSetupInfoFile noDir = Record();
    noDir.InstallDir.clear();
    std::string cutInfo = AsText(Record().SaveToBuffer());
    // Five bytes are the title's two-byte length and the first three letters of "Korvath". The
    // text is cut off, the load fails, and the user sees the same message as for an absent record.
    cutInfo.resize(5);
    TCompLines badLines;
    // Command 40 makes the script unloadable, which is reported just like an absent script.
    badLines.Lines = {TCompLine{40, {}, 0}};
    std::string flipped = Payload("flipped/Setup.exe", Record(), script, {{"b.txt", std::string(500, 'b'), 1}});
    {
        std::string bytes = ReadBytes(flipped);
        // "FRONT" takes 5 bytes, so this is the fourth byte of entry 0. Its CRC no longer matches,
        // and the message names ID 0.
        bytes[5 + 3] ^= 1; // inside the SetupInfo entry's stored bytes
        WriteBytes(flipped, bytes);
    }
    WriteBytes(temp_ / "junk.exe", "this is no payload at all");
    const std::string empty = temp_ / "empty/setup.exe";
    fs::create_directories(temp_ / "empty");
    // Built directly because Payload puts a valid SetupInfo into its files.
    BuildPayload(empty, "FRONT", {});
    const std::string cut = temp_ / "cut/setup.exe";
    fs::create_directories(temp_ / "cut");
    BuildPayload(cut, "FRONT", {{"SetupInfo", cutInfo, 0}});
    const std::string bad = temp_ / "bad/setup.exe";
    fs::create_directories(temp_ / "bad");
    BuildPayload(bad, "FRONT", {{"SetupInfo", AsText(Record().SaveToBuffer()), 0},
                                {"CompiledLines", AsText(badLines.SaveToBuffer()), 0}});

    const std::string header = "Invalid Setup Header. No Contents or Corrupted Contents.";
    const std::string noInfo = "Error: Setup Information Missing. Setup is corrupt";
    const std::string noLines = "Error: Compiled Lines Missing. Setup is corrupt";
    const struct {
        const char* what;
        std::string program;
        const char* title;
        std::string text;
    } cases[] = {
        {"no trailer", temp_ / "junk.exe", "Error", header},
        {"damaged entry", flipped, "Verification Error",
         "Error: Verification Failed. Setup is corrupt.\rID: 0 Filename: SetupInfo"},
        {"no entries", empty, "Verification Error", noInfo},
        {"cut record", cut, "Verification Error", noInfo},
        {"no script", Payload("noscript/Setup.exe", Record(), ""), "Verification Error", noLines},
        {"damaged script", bad, "Verification Error", noLines},
        {"no install log", Payload("nolog/Setup.exe", uninstall, ""), "Setup Error", "Error: install log is missing"},
        {"renamed", Payload("Setup (2).exe", Record(), script), "Error",
         "Error: Setup`s filename has been renamed\r\rExpected: \rsetup.exe\r\rFound: \rSetup (2).exe"},
        {"no install folder", Payload("nodir/Setup.exe", noDir, script), "Error",
         "Error: Registry Key Not Found. Please Install Software"},
    };
    // The payloads were all written while the table was set up. Those called Setup.exe sit in
    // folders of their own so that none overwrites another and the name check still passes.
    for (const auto& c : cases) {
        ResetSetupGlobals();
        EXPECT_EQ(Start(c.program), 1) << c.what;
        EXPECT_EQ(LastTitle(), c.title) << c.what;
        EXPECT_EQ(LastText(), c.text) << c.what;
        // A fault must stop the start before the install folder is made.
        EXPECT_FALSE(fs::exists(root_ + "/Korvath")) << c.what;
    }
}

TEST_F(StartupTest, ExternalArchiveSkipsTheNameCheck) {
    const std::string archive = Payload("renamed.bin", Record(), Script());
    // The program file named here is never created: the archive given as an argument is read in
    // its place.
    EXPECT_EQ(Start(temp_ / "whatever-name", {archive}), 0);
    EXPECT_TRUE(Globals().ExternalArchive);
    // An argument that names no file is ignored: the program file is used.
    ResetSetupGlobals();
    // Without an external archive the name check applies again, and "setup(3).exe" passes it as a
    // copy of setup.exe.
    EXPECT_EQ(Start(Payload("setup(3).exe", Record(), Script()), {temp_ / "missing.bin"}), 0);
    EXPECT_FALSE(Globals().ExternalArchive);
}

TEST_F(StartupTest, InstallFolderFromTheSettingsStore) {
    TSetupInfoFile r = Record();
    // Root 1 selects HKEY_CURRENT_USER, the root of the keys created below.
    r.InstallDirRegRoot = 1;
    r.InstallDirRegKey = "Software\\Quarn\\Korvath";
    r.InstallDirRegValue = "InstallPath";
    const std::u16string key = u"HKEY_CURRENT_USER\\Software\\Quarn\\Korvath";
    platform::TRegistryStore& reg = platform::Registry();
    ASSERT_TRUE(reg.CreateKey(key));
    ASSERT_TRUE(reg.SetValue(key, u"InstallPath", platform::RegStringValue(u"d:\\games\\")));
    const std::u16string setupKey = u"HKEY_CURRENT_USER\\Software\\Quarn\\Korvath\\Setup";
    ASSERT_TRUE(reg.CreateKey(setupKey));
    ASSERT_TRUE(reg.SetValue(setupKey, u"DiscFolder", platform::RegStringValue(u"/media/disc")));
    EXPECT_EQ(Start(Payload("setup.exe", r, Script())), 0);
    // DiscFolder is read from the "Setup" key below the program's own key, and gains a closing
    // slash.
    EXPECT_EQ(Globals().CDDrive, "/media/disc/");
    // The drive "d:" is dropped and the rest of the path is placed below the prefix.
    EXPECT_EQ(Globals().SetupInfo.InstallDir, root_ + "/games/");
    EXPECT_GT(Globals().SpaceAvailable, 0);
    EXPECT_EQ(Globals().SpaceAvailableText, SizeToText(Globals().SpaceAvailable));

    ResetSetupGlobals();
    // The store outlives the reset, so the key is still there. A key with an empty value is a
    // fault and does not fall back to the record's folder, unlike the absent key further down.
    ASSERT_TRUE(reg.SetValue(key, u"InstallPath", platform::RegStringValue(u"")));
    EXPECT_EQ(Start(Payload("setup.exe", r, Script())), 1);
    ExpectMessage("Error", "Error: Registry Key Not Found. Please Install Software");

    // No key: the record's own folder stands, without measuring it.
    ResetSetupGlobals();
    r.InstallDirRegKey = "Software\\Nobody";
    EXPECT_EQ(Start(Payload("setup.exe", r, Script())), 0);
    EXPECT_EQ(Globals().SetupInfo.InstallDir, root_ + "/Korvath/");
    EXPECT_EQ(Globals().SpaceAvailable, 0);
}

TEST_F(StartupTest, UninstallModeLoadsTheLog) {
    EXPECT_EQ(Start(Payload("setup.exe", Record(), Script())), 0);
    const std::vector<std::string> folders = UninstallList().Folders();
    ASSERT_FALSE(folders.empty());
    // The install run filled this list in memory. Unless it is emptied, the comparison below would
    // pass without the log being read.
    UninstallList().Clear();
    ResetSetupGlobals();
    TSetupInfoFile u = Record();
    u.UninstallMode = 1;
    // The folder and the unchanged LogPrefix together lead to K_install.log, written by the first
    // run. The program's name differs from setup.exe, and uninstall mode accepts that.
    u.InstallDir = root_ + "/Korvath/";
    EXPECT_EQ(Start(Payload("Korvath_Uninstall", u, "")), 0);
    EXPECT_EQ(UninstallList().Folders(), folders);
    EXPECT_TRUE(Globals().CompiledLines.Lines.empty());
}

TEST_F(StartupTest, DamagedStreamDuringVerificationIsReportedAndStartUpGoesOn) {
    // An entry whose stored bytes match their CRC but are no zlib stream.
    const std::string path = temp_ / "setup.exe";
    const std::string garbage = "not a zlib stream";
    std::vector<uint8_t> file = Bytes("FRONT");
    const std::string info = AsText(Record().SaveToBuffer());
    const uint32_t infoAt = static_cast<uint32_t>(file.size());
    file.insert(file.end(), info.begin(), info.end());
    const uint32_t badAt = static_cast<uint32_t>(file.size());
    file.insert(file.end(), garbage.begin(), garbage.end());
    const uint32_t dir = static_cast<uint32_t>(file.size());
    // Appends one directory record: name with a two-byte length, CRC, offset, stored size,
    // unpacked size and group. Offsets count from the start of the file, so the first entry lies
    // at 5.
    const auto record = [&](const std::string& name, const std::string& bytes, uint32_t at, uint32_t stored,
                            uint32_t size, uint16_t group) {
        AppendString16(file, name);
        AppendDword(file, BufferCRC32(bytes.data(), bytes.size()));
        AppendDword(file, at);
        AppendDword(file, stored);
        AppendDword(file, size);
        AppendWord(file, group);
    };
    // A stored size of 0 marks raw data. The second entry claims 17 packed bytes that unpack to
    // 100, and since its CRC is right, the failure comes from inflating and not from the checksum.
    record("SetupInfo", info, infoAt, 0, static_cast<uint32_t>(info.size()), 0);
    record("bad", garbage, badAt, static_cast<uint32_t>(garbage.size()), 100, 1);
    // The 16-byte trailer: magic, version 1, two entries, the base offset 5 behind "FRONT", and
    // the place of the directory.
    file.insert(file.end(), {'Z', 'U', 'R', 'A'});
    AppendWord(file, 1);
    AppendWord(file, 2);
    AppendDword(file, 5);
    AppendDword(file, dir);
    WriteBytes(path, AsText(file));
    // Static, so that the lambda can reach it without a capture.
    static std::string reported;
    SetSetupErrorHook([](const std::string& stage, const std::string& text) { reported = stage + ": " + text; });
    EXPECT_EQ(Start(path), 1);
    // Removed at once, so that later tests do not report into this hook.
    SetSetupErrorHook(nullptr);
    EXPECT_EQ(reported.rfind("Verification Stage: ", 0), 0u) << reported;
    // It went on to the next step: the record loads, the script is missing.
    ExpectMessage("Verification Error", "Error: Compiled Lines Missing. Setup is corrupt");
}

} // namespace
} // namespace korv::setup
