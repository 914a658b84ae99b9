// The typed join address.
#include "multiplayer/start/dialogs/entered_address.h"

#include "multiplayer/address_text.h"

#include <gtest/gtest.h>

namespace korv::multiplayer {
namespace {

TEST(EnteredAddress, TableOfTypedTexts) {
    const struct {
        const char* text;
        bool valid;
        const char* withPort; // the address read, printed with its port
    } cases[] = {
        {"1.2.3.4:80", true, "1.2.3.4:80"},
        {"10.0.0.5", true, "10.0.0.5:27963"},
        {"10.0.0.5:27963", true, "10.0.0.5:27963"},
        {"127.0.0.1:0", true, "127.0.0.1:0"},
        {"255.255.255.255:65535", true, "255.255.255.255:65535"},
        {"10.0.0.05", false, ""},      // a leading zero does not print back
        {"1.2.3.4:", false, ""},       // a colon without a port
        {" 1.2.3.4", false, ""},       // a leading blank
        {"1.2.3.4:65536", false, ""},  // a port beyond 16 bits
        {"1.2.3.4:-1", false, ""},
        {"1.2.3.256", false, ""},      // the low byte of 256 prints as 0
        {"1.2.3", false, ""},
        {"", false, ""},
        {"a.b.c.d", false, ""},
        {"1.2.3.4:80:81", false, ""},
    };
    for (const auto& c : cases) {
        platform::NetAddress a;
        a.bytes[0] = 9;
        EXPECT_EQ(ParseEnteredAddress(c.text, nullptr, a), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(a.Family(), platform::kFamilyIp) << c.text;
            EXPECT_EQ(AddressText(a, true), c.withPort) << c.text;
        } else {
            EXPECT_TRUE(a.IsNone()) << c.text;
        }
    }
}

TEST(EnteredAddress, TestStandsForTheTestFileLine) {
    platform::NetAddress a;
    EXPECT_TRUE(ParseEnteredAddress("test", [] { return std::string("192.168.0.7:2000"); }, a));
    EXPECT_EQ(AddressText(a, true), "192.168.0.7:2000");
    EXPECT_FALSE(ParseEnteredAddress("test", [] { return std::string(); }, a));
    EXPECT_FALSE(ParseEnteredAddress("test", [] { return std::string("10.0.0.05"); }, a));
}

} // namespace
} // namespace korv::multiplayer
