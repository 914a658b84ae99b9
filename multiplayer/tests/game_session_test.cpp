/*
 * Covers what a multiplayer game takes from its surroundings: network settings from an ini text
 * and the identity of the active mod. The ProgramMod fixture builds a temporary game folder with
 * mod paks, and the tests select mods in it through global state. Sessions created by NewSession
 * share one loopback net and may be given different hooks, so two sessions in one process can
 * claim different mods. The destructor closes the sessions before it undoes the global selection
 * and removes the folder.
 */
#include "multiplayer/game_session.h"

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/inifile.h"
#include "core/lang.h"
#include "core/pak.h"
#include "core/pakbuilder.h"
#include "multiplayer/tests/loopback.h"
#include "session/mods/mod_select.h"
#include "session/tests/file_helpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <unistd.h>

namespace korv::multiplayer {
namespace {

namespace fs = std::filesystem;

TEST(NetSettingsFile, ValuesAndTheirDefaults) {
    struct Case {
        const char* text;
        uint32_t bind;
        uint16_t port;
        uint32_t broadcast;
    } cases[] = {
        {"", 0, 27963, 0xFFFFFFFF},
        {"[Network]\nBindAddress=127.0.0.1\nServerPort=4000\nBroadcastAddress=192.168.1.255\n", 0x7F000001, 4000,
         0xC0A801FF},
        {"[Network]\nBindAddress=localhost\nServerPort=70000\nBroadcastAddress=1.2.3\n", 0, 27963, 0xFFFFFFFF},
        {"[Network]\nServerPort=0\n", 0, 27963, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        NetSettings s = ReadNetSettings(TIniFile::FromText(c.text));
        EXPECT_EQ(s.bindIpv4, c.bind) << c.text;
        EXPECT_EQ(s.serverPort, c.port) << c.text;
        EXPECT_EQ(s.broadcastIpv4, c.broadcast) << c.text;
    }
}

// A game folder with two mods of one name and version whose paks differ
// ("Packed" and, kept for the other machine, "Other"), and texts "T<n>".
class ProgramMod : public ::testing::Test {
protected:
    ProgramMod() {
        platform::SetLoopbackOnly(true);
        // The process id keeps test programs running at the same time out of each other's folder;
        // the removal clears what an earlier run with the same id left behind.
        dir_ = fs::temp_directory_path() / ("korv_program_mod_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        oldFolder_ = GameFolder();
        SetGameFolder(dir_.string() + "/");
        for (const char* mod : {"Packed", "Other"}) {
            session::testio::WriteAll(dir_ / "mods" / (std::string(mod) + ".ini"), "[Main]\r\nMod=M\r\nMod_Ver=2\r\n");
            // The differing file content is what gives the two paks different checksums, as both
            // ini files are the same.
            session::testio::WriteAll(dir_ / "src" / mod / "readme.txt", std::string("pak of ") + mod);
            fs::create_directories(dir_ / "mods" / mod);
            BuildPakArchive((dir_ / "src" / mod).string(), (dir_ / "mods" / mod / "mod").string());
            // The archive is written with an upper-case extension; the rename matters where file
            // names are case-sensitive.
            fs::rename(dir_ / "mods" / mod / "mod.KVP", dir_ / "mods" / mod / "mod.kvp");
        }
        session::testio::WriteAll(dir_ / "mods/Folder.ini", "[Main]\r\nMod=F\r\n");
        // This mod has loose files and no pak, which is the case with checksum 0.
        session::testio::WriteAll(dir_ / "mods/Folder/readme.txt", "loose");
        std::vector<std::u16string> texts;
        for (int i = 1; i <= 1040; ++i) {
            std::string t = "T" + std::to_string(i);
            texts.emplace_back(t.begin(), t.end());
        }
        LoadTextsBinBytes(MakeTextsBin(texts), "test texts");
    }
    ~ProgramMod() override {
        // Closes the newest session first, so guests go before the host they joined.
        for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it) {
            (*it)->CloseNetwork();
        }
        ClearTexts();
        session::SelectModByDir("");
        SetDataSources({}, {});
        SetGameFolder(oldFolder_);
        fs::remove_all(dir_);
    }
    TMulti& NewSession(const std::string& name, SessionHooks* hooks) {
        sessions_.push_back(std::make_unique<TMulti>(net_.clock, testing::LoopbackSettings(), hooks));
        TMulti& s = *sessions_.back();
        s.SetPlayerName(name);
        s.OpenNetwork();
        net_.threads.push_back(s.Client());
        return s;
    }

    // Hooks a test's sessions call; they outlive the sessions, whose
    // threads may still call them until the fixture closes the network.
    template <class H>
    H& KeepHooks(std::unique_ptr<H> hooks) {
        H& h = *hooks;
        hooks_.push_back(std::move(hooks));
        return h;
    }

    fs::path dir_;
    std::string oldFolder_;
    testing::LoopbackNet net_;
    // Declared before the sessions, so the hooks are destroyed after them.
    std::vector<std::unique_ptr<SessionHooks>> hooks_;
    std::vector<std::unique_ptr<TMulti>> sessions_;
};

TEST_F(ProgramMod, TheHooksPassTheActiveModPaksChecksum) {
    struct Case {
        const char* dir;
        bool packed;
    } cases[] = {{"Packed", true}, {"Other", true}, {"Folder", false}, {"", false}};
    ProgramHooks hooks;
    std::vector<int32_t> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        session::SelectModByDir(c.dir);
        ModIdentity m = hooks.ActiveMod();
        // The name passed on is the mod's folder, not the Mod value of its ini, which is M for
        // both packed mods.
        EXPECT_EQ(m.name, c.dir);
        // bit_cast keeps all 32 bits of the checksum when it becomes signed, so a large value may
        // turn negative but stays comparable.
        EXPECT_EQ(m.checksum, std::bit_cast<int32_t>(session::ComputeModPakCrc()));
        EXPECT_EQ(m.checksum != 0, c.packed);
        seen.push_back(m.checksum);
    }
    EXPECT_NE(seen[0], seen[1]);
}

// The host runs the "Packed" pak; a guest whose pak of the same mod name and
// version has another checksum is refused with result 8 and its text, a guest
// with the same pak joins.
TEST_F(ProgramMod, AGuestWithAnotherModPakIsRefused) {
    session::SelectModByDir("Other");
    struct Fixed final : SessionHooks {
        ModIdentity mod;
        ModIdentity ActiveMod() override { return mod; }
    };
    Fixed& other = KeepHooks(std::make_unique<Fixed>());
    // The process has one active mod at a time, so the other machine's identity is copied while
    // that mod is selected. The program's hooks are asked only after the switch to "Packed".
    other.mod = ProgramHooks().ActiveMod();
    session::SelectModByDir("Packed");
    ProgramHooks& program = KeepHooks(std::make_unique<ProgramHooks>());
    ASSERT_NE(other.mod.checksum, program.ActiveMod().checksum);
    ASSERT_EQ(other.mod.name, "Other");
    // With the folder names made equal, the checksum is what sets the two identities apart.
    other.mod.name = "Packed";

    TMulti& host = NewSession("Host", &program);
    host.HostGame();
    ASSERT_TRUE(host.Joined());
    ASSERT_NE(host.HostedServer(), nullptr);
    // The server exists only after HostGame, so its thread and address are fetched here, before a
    // guest tries to join.
    net_.threads.push_back(&host.HostedServer()->Thread());
    NetAddress server = host.HostedServer()->OwnAddress();

    TMulti& stranger = NewSession("Stranger", &other);
    EXPECT_FALSE(stranger.Join(server));
    EXPECT_FALSE(stranger.Joined());
    // Each text is its own number with a T in front, so this shows that text 1023 was chosen.
    EXPECT_EQ(stranger.StatusText(), u"T1023");

    TMulti& friendly = NewSession("Friend", &program);
    friendly.Join(server);
    ASSERT_TRUE(friendly.Joined());
    // The host learns of the guest over the network, so the net is driven until its count changes.
    // The count of 2 is the host and the friend; the refused guest takes no place.
    ASSERT_TRUE(net_.Drive([&] { return host.Game().playerCount == 2; }));
}

} // namespace
} // namespace korv::multiplayer
