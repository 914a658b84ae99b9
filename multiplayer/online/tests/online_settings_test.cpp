#include "multiplayer/online/online_services.h"
#include "multiplayer/online/online_settings.h"

#include "core/datasetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace korv::multiplayer {
namespace {

// Without korv.ini keys the program's services make no connection at all.
TEST(OnlineSettings, TheDefaultsSwitchEveryServiceOff) {
    const auto dir = std::filesystem::temp_directory_path() / ("korv_online_ini_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "korv.ini") << "[Main]\r\nWebTimeout=-5\r\nWebConnectTimeout=800\r\n";
    ReadIniSettingsFrom((dir / "korv.ini").string());
    EXPECT_EQ(ProgramHttpSettings().connectTimeoutMs, 800);
    EXPECT_EQ(ProgramHttpSettings().totalTimeoutMs, 15000); // never without limit

    platform::HttpClient http(ProgramHttpSettings());
    platform::ManualMsClock clock;
    TLadderClient ladder(http, clock);
    ladder.SetSettings(ProgramLadderSettings());
    ladder.LadderStatus();
    std::string sid, result;
    uint32_t uid = 0;
    ladder.LadderLogin("ann", "secret", sid, result, uid);
    EXPECT_EQ(result, kServiceOffText);
    TMasterServerThread master(http, clock, ProgramMasterSettings(), [](const NetAddress&) { FAIL(); });
    EXPECT_FALSE(master.Running());
    master.StartRefresh();
    EXPECT_EQ(master.GetMyIP(), "ERROR");
    AnnounceGame(http, ProgramAnnounceSettings("ann", false), false, '0', result);
    EXPECT_EQ(result, kServiceOffText);
    EXPECT_EQ(http.RequestsSent(), 0u);

    TIRCThread irc(ProgramIrcSettings(dir.string()), {});
    irc.ConnectAs("Ann", IRCHostName);
    EXPECT_FALSE(irc.IsConnected());
    EXPECT_EQ(irc.LinesQueued(), 0u);

    // The program's set of services, as a start-up builds it.
    TOnlineServices services(dir.string(), clock, {});
    EXPECT_FALSE(services.Master().Running());
    services.Chat().ConnectAs("Ann", IRCHostName);
    services.Chat().SendText("/myip", "");
    EXPECT_EQ(services.Chat().ChatLines().back().text, "Error recieving IP from MasterServer");
    services.Ladder().LadderStatus();
    EXPECT_EQ(services.Http().RequestsSent(), 0u);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace korv::multiplayer
