#include "multiplayer/game_session.h"

#include "core/inifile.h"

#include <gtest/gtest.h>

namespace korv::multiplayer {
namespace {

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

} // namespace
} // namespace korv::multiplayer
