/*
 * Runs the mod switch against a temporary game folder holding a folder mod, "German", and a packed
 * one, "Packed". A recording set of hooks writes down the calls ActivateMod makes, so the tests
 * can compare their order as one string, while the global mod values and the data lookup show the
 * result. The fixture builds the folder and installs the recorder before each test, then returns
 * to no mod before deleting the files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/pak.h"
#include "core/pakbuilder.h"
#include "core/widestr.h"
#include "platform/error.h"
#include "session/mods/mod_select.h"
#include "session/tests/file_helpers.h"

namespace korv::session {
namespace {

namespace fs = std::filesystem;
using testio::WriteAll;

// Each call adds a word and a space, except "resume", which ends a switch without one; two
// switches in a row therefore read "resumepause". ReleaseSoundPaks and SetFormsRebuilding keep
// their empty defaults and leave no trace in the log.
struct TModRecorder : TModActivationHooks {
    std::string log;
    int32_t waits = 0;
    bool form_busy = false;
    bool PauseSound(int32_t) override { return log += "pause ", true; }
    void ResumeSound() override { log += "resume"; }
    void OpenSoundPaks(const std::string& path, bool is_pak) override {
        // A path without "sound" counts as the base folder, so the temporary folder's own path
        // must not contain that word.
        log += is_pak ? "sound-pak " : (path.find("sound") != std::string::npos ? "sound-folder " : "sound-base ");
    }
    void ReloadTexts() override { log += "texts "; }
    void ReloadProfile() override { log += "profile "; }
    void ReloadInterface() override { log += "interface "; }
    bool NetworkFormInUse() override { return form_busy; }
    // Counts instead of sleeping, so a wait that runs to its limit costs the test no real time.
    void WaitOneMillisecond() override { ++waits; }
};

class Mods : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korv_mods_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        old_folder_ = GameFolder();
        // The closing slash is needed because ModsFolder appends "mods/" directly.
        SetGameFolder(dir_.string() + "/");
        // Title and folder name differ on purpose in effect: "Deutsch" works only by name and
        // "German" only by folder, so a mix-up of the two shows.
        WriteAll(dir_ / "mods/German.ini", "[Main]\r\nMod=Deutsch\r\nMod_Ver=1.5\r\n");
        WriteAll(dir_ / "mods/German/allowlist.txt", "");
        WriteAll(dir_ / "mods/German/disallowlist.txt", "Duel\r\nRiver\r\n");
        WriteAll(dir_ / "mods/German/sound/x.wav", "w");
        WriteAll(dir_ / "mods/Packed.ini", "[Main]\r\nMod=Packed Mod\r\n");
        WriteAll(dir_ / "src/Texts/readme.txt", "from the pak");
        fs::create_directories(dir_ / "mods/Packed");
        BuildPakArchive((dir_ / "src").string(), (dir_ / "mods/Packed/mod").string());
        // The archive is built as mod.KVP, while ModKvp asks for mod.kvp; on a case-sensitive disk
        // these are two names.
        fs::rename(dir_ / "mods/Packed/mod.KVP", dir_ / "mods/Packed/mod.kvp");
        SetModActivationHooks(&hooks_);
    }
    void TearDown() override {
        // The recorder is taken out first, so the switch back to no mod runs on the default hooks.
        // That switch drops the mod pak before its files are deleted.
        SetModActivationHooks(nullptr);
        SelectModByDir("");
        SetDataSources({}, {});
        SetGameFolder(old_folder_);
        fs::remove_all(dir_);
    }
    TModRecorder hooks_;
    fs::path dir_;
    std::string old_folder_;
};

// The menus' hooks answer the texts, the profile and the interface and pass
// the sound's and the network's questions on to the hooks installed before
// them; installing them twice keeps the chain.
TEST_F(Mods, HooksOverOthersPassOnWhatTheyDoNotAnswer) {
    struct TMenus : TModActivationHooksOver {
        // Shares the recorder's string, so calls answered here and calls passed down appear in one
        // sequence.
        std::string* log = nullptr;
        void ReloadTexts() override { *log += "menu-texts "; }
        void ReloadProfile() override { *log += "menu-profile "; }
        void ReloadInterface() override { *log += "menu-interface "; }
    } menus;
    menus.log = &hooks_.log;
    menus.Install();
    // Had this replaced next_ with the object itself, "pause", "sound-base" and "resume" would be
    // missing from the log below.
    menus.Install();
    EXPECT_TRUE(SelectModByName("Default"));
    EXPECT_EQ(hooks_.log, "pause sound-base menu-texts menu-profile menu-interface resume");
    hooks_.form_busy = true;
    hooks_.log.clear();
    SelectModByDir("German");
    // The busy answer comes from the recorder through Next(), and the wait calls go back the same
    // way.
    EXPECT_EQ(hooks_.waits, kNetworkFormWaitMs);
    EXPECT_EQ(hooks_.log, "pause sound-folder menu-texts menu-profile menu-interface resume");
    // menus is local to this test, so the hook pointer must leave it before it goes out of scope.
    SetModActivationHooks(&hooks_);
}

TEST_F(Mods, DefaultTwiceThenByNameAndByFolder) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(SelectModByName("Default"));
        EXPECT_FALSE(ModActive);
        EXPECT_TRUE(ModCBMode);
        EXPECT_EQ(ModPakCRC, 0u);
    }
    EXPECT_EQ(hooks_.log, "pause sound-base texts profile interface resume"
                          "pause sound-base texts profile interface resume");
    hooks_.log.clear();
    ASSERT_TRUE(SelectModByName("Deutsch"));
    EXPECT_TRUE(ModActive);
    EXPECT_EQ(ModName, "German");
    EXPECT_EQ(CurrentModVersion, "1.5");
    EXPECT_EQ(hooks_.log, "pause sound-folder texts profile interface resume");
    EXPECT_EQ(ComputeModPakCrc(), 0u); // a folder mod
    EXPECT_FALSE(AllowList.has_value()); // an empty list is no list
    ASSERT_TRUE(DisallowList.has_value());
    EXPECT_EQ(DisallowList->size(), 2u);
    EXPECT_FALSE(ModCBMode); // not official, no developer switch
    // Found through the folder mod's source, from mods/German/sound/x.wav.
    EXPECT_TRUE(DataFileExists("sound\\x.wav"));

    EXPECT_FALSE(SelectModByName("Nobody"));
    SelectModByDir("Packed");
    EXPECT_EQ(ModTitle, "Packed Mod");
    EXPECT_TRUE(DataFileExists("Texts\\readme.txt"));
    // The file belongs to German alone, so finding it now would mean the old mod's source was
    // still in the lookup.
    EXPECT_FALSE(DataFileExists("sound\\x.wav"));
    EXPECT_NE(ModPakCRC, 0u);
    EXPECT_THROW(SelectModByDir("..\\German"), Error);
}

TEST_F(Mods, TheChecksumIsTheCrcOfModKvp) {
    SelectModByDir("Packed");
    // Python's zlib computes the expected value independently of FileCRC32.
    const std::string cmd = "python3 -c \"import zlib,sys;print(zlib.crc32(open(sys.argv[1],'rb').read()))\" '" +
                            (dir_ / "mods/Packed/mod.kvp").string() + "' 2>/dev/null";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    unsigned long expected = 0;
    const int got = std::fscanf(p, "%lu", &expected);
    ::pclose(p);
    // popen starts a shell, so it succeeds even without python3; the missing program shows only as
    // no number read.
    if (got != 1) GTEST_SKIP() << "python3 is not available";
    EXPECT_EQ(ComputeModPakCrc(), static_cast<uint32_t>(expected));
}

TEST_F(Mods, TheLobbyTakesOnlyAnInstalledMod) {
    // Only the ini files count: the folders beside them add no second entries.
    EXPECT_EQ(LocalMods(), (std::vector<std::string>{"German", "Packed"}));
    for (const char* name : {"../German", "Other", "German/.."}) {
        hooks_.log.clear();
        EXPECT_FALSE(SelectModForLobby(name)) << name;
        // PauseSound is the first hook ActivateMod calls, so an empty log shows that no switch was
        // begun.
        EXPECT_EQ(hooks_.log, "") << name;
    }
    EXPECT_TRUE(SelectModForLobby("german"));
    EXPECT_EQ(ModName, "German");
    // A server without a mod: the lobby leaves the mod.
    EXPECT_TRUE(SelectModForLobby(""));
    EXPECT_FALSE(ModActive);
}

TEST_F(Mods, TheWaitForTheNetworkFormIsBounded) {
    hooks_.form_busy = true;
    SelectModByDir("German");
    EXPECT_EQ(hooks_.waits, kNetworkFormWaitMs);
    // "interface resume" is 16 characters long: the switch still finishes after the wait runs out.
    EXPECT_EQ(hooks_.log.substr(hooks_.log.size() - 16), "interface resume");
}

} // namespace
} // namespace korv::session
